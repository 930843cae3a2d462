/*
 * Reads and changes a rigid body's motion, working on its Bullet body when there is one and
 * otherwise on values kept in the component or on the transform. Motion calls get the body through
 * world(), which flushes pending registrations first, and then BodyFor; a null from either selects
 * the fallback. Vectors and numbers handed in are checked for NaN and infinity before they reach
 * Bullet. MovePosition and MoveRotation are the exception to immediate effect: they leave a target
 * in the world's body slot for the next step.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/facades.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

namespace {
// Bullet applies its axis factors to forces and impulses but not to velocities set directly, so
// those are masked here. With factor (1, 0, 1), a velocity of (3, 2, 0) becomes (3, 0, 0).
Vector3 Masked(Vector3 v, const btVector3& factor) {
  return {v.x * factor.x(), v.y * factor.y(), v.z * factor.z()};
}
// A NaN or infinity handed to a body would spread through Bullet's world: refused, logged.
bool Finite(const Rigidbody& rb, const char* what, Vector3 v, float extra = 0) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(extra))
    return true;
  Debug::LogError(std::string("Rigidbody.") + what + " on \"" + rb.name() +
                  "\": the value is not a finite number; ignored");
  return false;
}
}  // namespace

void Rigidbody::Bind(MethodTable<Rigidbody>& m) {
  m.Add("Sleep", &Rigidbody::Sleep);
  m.Add("WakeUp", &Rigidbody::WakeUp);
  m.Field("mass", &Rigidbody::mass, {Unit::Kilograms, 0, 100000});
  m.Field("drag", &Rigidbody::drag);
  m.Field("angularDrag", &Rigidbody::angularDrag);
  m.Field("useGravity", &Rigidbody::useGravity);
  m.Field("isKinematic", &Rigidbody::isKinematic);
  m.Field("constraints", &Rigidbody::constraints);
  m.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
  m.Field("centerOfMass", &Rigidbody::centerOfMass);
}

Rigidbody::~Rigidbody() {
  // OnDisable has normally taken it out; this is for one that never got it.
  if (slot_ >= 0)
    if (PhysicsWorld* w = runtime().FindService<PhysicsWorld>()) w->RemoveBody(*this);
}

void Rigidbody::OnEnable() { runtime().Service<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = runtime().FindService<PhysicsWorld>()) w->RemoveBody(*this);
}

// A negative slot_ means the body is not registered, and callers then use their fallback. The
// flush comes before the return so that a body added a moment ago can already be found by BodyOf.
PhysicsWorld* Rigidbody::world() const {
  if (slot_ < 0) return nullptr;
  PhysicsWorld* w = runtime().FindService<PhysicsWorld>();
  if (w) w->Flush();
  return w;
}

namespace {
btRigidBody* BodyFor(const Rigidbody& rb, PhysicsWorld* w) { return w ? w->BodyOf(rb) : nullptr; }
}  // namespace

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = BodyFor(*this, world())) return FromBt(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!Finite(*this, "SetVelocity", v)) return;
  if (btRigidBody* b = BodyFor(*this, world())) {
    if (isKinematic) return;  // a kinematic body's speed is how it is moved
    b->setLinearVelocity(ToBt(Masked(v, b->getLinearFactor())));
    // A zero velocity does not wake the body, so a sleeping one can be set to zero and stay
    // asleep.
    if (v.sqrMagnitude() > 0) b->activate(true);
  } else {
    velocity_ = v;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BodyFor(*this, world())) return FromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!Finite(*this, "SetAngularVelocity", w)) return;
  if (btRigidBody* b = BodyFor(*this, world())) {
    if (isKinematic) return;
    b->setAngularVelocity(ToBt(Masked(w, b->getAngularFactor())));
    if (w.sqrMagnitude() > 0) b->activate(true);
  } else {
    angularVelocity_ = w;
  }
}

// Bullet's body origin is the centre of mass, so the rotated offset is taken off to get the
// object's position. With centerOfMass (0, 1, 0), no rotation and a body origin of (0, 5, 0), the
// result is (0, 4, 0).
Vector3 Rigidbody::position() const {
  if (btRigidBody* b = BodyFor(*this, world())) {
    const btTransform& t = b->getWorldTransform();
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * centerOfMass;
  }
  return transform().position();
}

Quaternion Rigidbody::rotation() const {
  if (btRigidBody* b = BodyFor(*this, world())) return FromBt(b->getWorldTransform().getRotation());
  return transform().rotation();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = BodyFor(*this, world())) return FromBt(b->getWorldTransform().getOrigin());
  return transform().position() + transform().rotation() * centerOfMass;
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  if (btRigidBody* b = BodyFor(*this, world()))
    return FromBt(
        b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getWorldTransform().getOrigin()));
  // Linear velocity plus spin crossed with the arm from the centre of mass: a spin of (0, 2, 0) at
  // an arm of (1, 0, 0) adds (0, 0, -2).
  return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
  if (!Finite(*this, "AddForce", f)) return;
  if (isKinematic) return;  // forces do not move kinematic bodies
  btRigidBody* b = BodyFor(*this, world());
  if (!b) {
    // Not in the world yet (its object is being built, or inactive): it starts with these.
    const float m = std::max(mass, 1e-4f);
    // Forces wait in pendingForce_ because they need a time step to act, while impulses turn into
    // velocity at once: an impulse of 10 on mass 2 adds 5. The floor on m keeps a zero mass from
    // dividing by zero.
    if (mode == ForceMode::Force)
      pendingForce_ += f;
    else if (mode == ForceMode::Acceleration)
      pendingForce_ += f * m;
    else if (mode == ForceMode::Impulse)
      velocity_ += f / m;
    else
      velocity_ += f;
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      // Bullet divides force by mass, so multiplying first cancels it: 3 on mass 2 is applied as 6
      // and accelerates by 3.
      b->applyCentralForce(ToBt(f * std::max(mass, 1e-4f)));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + ToBt(Masked(f, b->getLinearFactor())));
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
  if (!Finite(*this, "AddTorque", t)) return;
  btRigidBody* b = BodyFor(*this, world());
  if (!b || isKinematic) return;
  // Turns a wanted angular acceleration into the torque that gives it, dividing by the inverse
  // inertia along the body's own axes. An inverse of 0.5 turns 3 into 6; an inverse of 0 marks an
  // axis that cannot turn and yields 0 instead of a division by zero.
  auto inertiaTimes = [b](Vector3 a) {
    // I·a in world space, from the body's principal inertia.
    const btMatrix3x3& r = b->getWorldTransform().getBasis();
    btVector3 inv = b->getInvInertiaDiagLocal();
    btVector3 local = r.transpose() * ToBt(a);
    local = btVector3(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                      inv.z() > 0 ? local.z() / inv.z() : 0);
    return r * local;
  };
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(ToBt(t));
      break;
    case ForceMode::Acceleration:
      b->applyTorque(inertiaTimes(t));
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(ToBt(t));
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + ToBt(Masked(t, b->getAngularFactor())));
      break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
  if (!Finite(*this, "AddForceAtPosition", f) || !Finite(*this, "AddForceAtPosition", p)) return;
  btRigidBody* b = BodyFor(*this, world());
  if (!b || isKinematic) return;
  // Bullet expects the arm from the centre of mass, not a world point.
  btVector3 rel = ToBt(p) - b->getWorldTransform().getOrigin();
  float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(ToBt(f), rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(ToBt(f * m), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(ToBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(ToBt(f * m), rel);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 at, float radius, float upwardsModifier,
                                  ForceMode mode) {
  // The three numbers share one test, since a NaN or infinity in any of them leaves the sum
  // non-finite.
  if (!Finite(*this, "AddExplosionForce", at, force + radius + upwardsModifier)) return;
  btRigidBody* b = BodyFor(*this, world());
  if (!b || isKinematic) return;
  Vector3 center = worldCenterOfMass();
  float distance = Vector3::Distance(center, at);
  if (radius > 0 && distance >= radius) return;
  // Falloff uses the distance to the real blast point, not the lowered one: force 100 at distance
  // 4 of radius 10 pushes with 60.
  float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // Lowering the blast point lifts what it throws.
  Vector3 from = at - Vector3::up() * upwardsModifier;
  Vector3 dir = (center - from).normalized();
  // A centre exactly on the lowered point gives no direction, so the push goes straight up.
  if (dir.sqrMagnitude() == 0) dir = Vector3::up();
  AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(Vector3 p) {
  if (!Finite(*this, "MovePosition", p)) return;
  PhysicsWorld* w = world();
  if (!w || !BodyFor(*this, w)) {
    transform().SetPosition(p);
    return;
  }
  auto& slot = w->bodies_[static_cast<size_t>(slot_)];
  // Only recorded here; a second call before the step replaces the first target.
  slot.hasMovePosition = true;
  slot.movePosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!Finite(*this, "MoveRotation", {q.x, q.y, q.z}, q.w)) return;
  PhysicsWorld* w = world();
  if (!w || !BodyFor(*this, w)) {
    transform().SetRotation(q);
    return;
  }
  auto& slot = w->bodies_[static_cast<size_t>(slot_)];
  slot.hasMoveRotation = true;
  slot.moveRotation = q.Normalized();
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = BodyFor(*this, world())) {
    if (isKinematic) return;
    // Speeds are cleared first so the body does not resume its old motion when woken. The state is
    // forced because Bullet's plain setter ignores the change on a body whose deactivation is
    // disabled.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
  } else {
    sleeping_ = true;
  }
}

void Rigidbody::WakeUp() {
  // Cleared before the lookup, so it also takes effect while the body is out of the world.
  sleeping_ = false;
  if (btRigidBody* b = BodyFor(*this, world()); b && !isKinematic) {
    b->forceActivationState(ACTIVE_TAG);
    // Besides the state, this resets Bullet's deactivation timer, so the body does not drop off
    // again at once.
    b->activate(true);
  }
}

bool Rigidbody::IsSleeping() const {
  if (btRigidBody* b = BodyFor(*this, world()))
    return !isKinematic && b->getActivationState() == ISLAND_SLEEPING;
  return sleeping_;
}
