#include "platform/physics/character_controller.h"

#include <cmath>

#include "platform/engine/facades.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

void CharacterController::Bind(MethodTable<CharacterController>& m) {
  m.Inherit<Collider>();
  m.Field("height", &CharacterController::height);
  m.Field("radius", &CharacterController::radius);
  m.Field("slopeLimit", &CharacterController::slopeLimit);
  m.Field("stepOffset", &CharacterController::stepOffset);
  m.Field("skinWidth", &CharacterController::skinWidth);
  m.Field("minMoveDistance", &CharacterController::minMoveDistance);
  m.Field("center", &CharacterController::center);
  m.Field("detectCollisions", &CharacterController::detectCollisions);
}

ColliderShape CharacterController::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = std::max(height, 2 * radius);
  s.direction = 1;
  s.upright = true;
  return s;
}

namespace {
enum class Pass { Up, Side, Down };

// One Move: the capsule swept up (step offset and any rise), across (sliding along what it
// meets) and down again, the way character controllers of game engines do it.
struct Mover {
  PhysicsWorld& world;
  btCollisionObject& self;
  const Transform& tree;
  btCapsuleShape& shape;
  int mask;
  float gap;       // kept between the capsule and what it touches
  float cosLimit;  // of the slope limit
  float stepTop;   // contacts higher than this (a step offset above the feet) are walls
  CollisionFlags flags;
  bool landedSteep = false;
  bool landed = false;

  bool Walkable(Vector3 n) const { return n.y >= cosLimit - 1e-4f; }

  // The rounded bottom touching an edge reports a tilted normal; what counts is the face
  // beyond the edge (the top of a step, no higher than a step offset above the feet), found
  // by a short ray just past the contact.
  bool StandsOn(const RaycastHit& hit) const {
    if (Walkable(hit.normal)) return true;
    Vector3 away{hit.normal.x, 0, hit.normal.z};
    if (away.sqrMagnitude() < 1e-8f || !hit.collider) return false;
    Vector3 origin = hit.point - away.normalized() * 0.02f + Vector3{0, 0.1f, 0};
    RaycastHit face;
    return world.RaycastCollider(*hit.collider, origin, Vector3::down(), 0.2f, &face) &&
           Walkable(face.normal) && face.point.y <= stepTop;
  }

  // Sweeps from `p` by `move`, sliding along up to four surfaces. Returns where it ends.
  Vector3 Slide(Vector3 p, Vector3 move, Pass pass) {
    const Vector3 wanted = move.normalized();
    Vector3 remaining = move;
    for (int i = 0; i < 4; ++i) {
      float dist = remaining.magnitude();
      if (dist < 1e-5f) break;
      Vector3 dir = remaining / dist;
      RaycastHit hit;
      if (!world.ConvexCast(shape, p, {}, dir, dist + gap, mask, false, &hit, &self, false,
                            &tree)) {
        p += remaining;
        break;
      }
      float travel = std::clamp(hit.distance - gap, 0.0f, dist);
      p += dir * travel;
      remaining = dir * (dist - travel);
      Vector3 n = hit.normal;
      if (pass == Pass::Up) break;  // no sliding up along a ceiling
      if (pass == Pass::Down) {
        flags = flags | CollisionFlags::Below;
        landed = true;
        if (StandsOn(hit)) break;  // stands on it
        landedSteep = true;        // too steep to stand on: slides down it
      } else {
        flags = flags | (n.y < -0.7f ? CollisionFlags::Above : CollisionFlags::Sides);
        if ((!Walkable(n) || hit.point.y > stepTop) && n.y > -0.7f) {
          // Too steep to walk up: it is a wall, whatever its tilt.
          Vector3 flat{n.x, 0, n.z};
          if (flat.sqrMagnitude() > 1e-8f) n = flat.normalized();
        }
      }
      remaining -= n * Vector3::Dot(remaining, n);
      if (pass == Pass::Side && Vector3::Dot(remaining, wanted) <= 0) break;  // no bouncing back
    }
    return p;
  }
};
}  // namespace

CollisionFlags CharacterController::Move(Vector3 motion) {
  PhysicsWorld* w = slot_ >= 0 ? runtime().FindService<PhysicsWorld>() : nullptr;
  // Settings changed since the last step may rebuild the capsule: pick them up first.
  if (w) w->PrepareQuery();
  btCollisionObject* self = w ? w->ObjectOf(*this) : nullptr;
  if (!self) {
    Debug::LogError("CharacterController.Move called on inactive controller");
    return CollisionFlags::None;
  }
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
    Debug::LogError("CharacterController.Move: the motion is not a finite vector");
    return flags_;
  }
  const float dt = Time::deltaTime();
  if (motion.magnitude() < minMoveDistance) {
    velocity_ = Vector3{};
    return flags_;
  }
  Transform& t = transform();
  // The capsule as the world has it, in world units (it stays upright).
  const btTransform pose = self->getWorldTransform();
  const Vector3 offset = t.rotation() * Vector3::Scale(center, t.lossyScale());
  const Vector3 start = t.position() + offset;
  auto* capsule = static_cast<btCapsuleShape*>(self->getCollisionShape());
  const int mask = w->layerMaskFor(gameObject().layer);
  const float gap = std::clamp(skinWidth * 0.25f, 0.002f, 0.05f);

  // Out of anything it was put into (a door closed on it, it was placed in a wall).
  Vector3 from = start;
  std::vector<PhysicsWorld::Penetration> pens;
  for (int i = 0; i < 4; ++i) {
    self->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(from)));
    w->Penetrations(*self, mask, pens, &t);
    Vector3 push;
    for (auto& p : pens)
      if (p.depth > 1e-4f) push += p.normal * (p.depth + gap * 0.5f);
    if (push.sqrMagnitude() == 0) break;
    from += push;
  }

  const Vector3 horizontal{motion.x, 0, motion.z};
  const float up = std::max(0.0f, motion.y), down = std::max(0.0f, -motion.y);
  const float cosLimit = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
  auto attempt = [&](float lift, bool& rejected) {
    const float feet = from.y - capsule->getHalfHeight() - capsule->getRadius();
    Mover m{
        *w, *self, t, *capsule, mask, gap, cosLimit, feet + stepOffset + gap, CollisionFlags::None};
    Vector3 p = from;
    float rise = up + lift;
    float climbed = 0;
    if (rise > 0) {
      Vector3 q = m.Slide(p, Vector3{0, rise, 0}, Pass::Up);
      climbed = q.y - p.y;
      p = q;
      // Only a rise that was asked for and cut short hits something above; the lift for
      // steps may simply not fit under a low ceiling.
      if (climbed + 1e-4f < up) m.flags = m.flags | CollisionFlags::Above;
    }
    p = m.Slide(p, horizontal, Pass::Side);
    const float stepped = std::max(0.0f, climbed - up);
    p = m.Slide(p, Vector3{0, -(down + stepped), 0}, Pass::Down);
    // A step that landed on a slope too steep to stand on, or lifted it higher than a step
    // and the slope limit allow, is not taken.
    const float moved = Vector3{p.x - from.x, 0, p.z - from.z}.magnitude();
    const float allowed = up + stepOffset + moved * std::tan(std::acos(cosLimit)) + gap;
    rejected = lift > 0 && (m.landedSteep || p.y - from.y > allowed);
    flags_ = m.flags;
    return p;
  };
  bool rejected = false;
  Vector3 end =
      attempt(horizontal.sqrMagnitude() > 0 ? std::max(0.0f, stepOffset) : 0.0f, rejected);
  if (rejected) end = attempt(0.0f, rejected);

  self->setWorldTransform(pose);
  t.SetPosition(end - offset);
  w->ControllerMoved(*this);
  velocity_ = dt > 0 ? (end - start) / dt : Vector3{};
  return flags_;
}

bool CharacterController::SimpleMove(Vector3 speed) {
  const float dt = Time::deltaTime();
  if (isGrounded()) fallSpeed_ = 0;
  fallSpeed_ += Physics::gravity().y * dt;
  Move(Vector3{speed.x * dt, fallSpeed_ * dt, speed.z * dt});
  return isGrounded();
}
