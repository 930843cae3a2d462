#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/facades.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/character_controller.h"

namespace {
// Rays longer than this are cut: Bullet works in floats and a hit's distance is a fraction
// of the ray, so a longer ray would blur it.
constexpr float kMaxRay = 10000.0f;
// Resting contacts hover within this of each other and still count as touching.
constexpr float kContactOffset = 0.01f;
// Bullet keeps a body asleep below these speeds (m/s, rad/s).
constexpr float kSleepLinear = 0.1f, kSleepAngular = 0.1f;
// Bullet multiplies the two sides' friction: each side gets the root of the engine's default
// 0.6, so a contact has 0.6.
const float kFriction = std::sqrt(0.6f);

// The current runtime's world, remembered between queries: a query costs about half a
// microsecond and the service lookup would be a tenth of that.
Runtime* g_cachedRuntime = nullptr;
PhysicsWorld* g_cachedWorld = nullptr;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Finite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
         std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
Vector3 FiniteOr(Vector3 v, Vector3 fallback) {
  return {FiniteOr(v.x, fallback.x), FiniteOr(v.y, fallback.y), FiniteOr(v.z, fallback.z)};
}
float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

// Which pairs Bullet looks at: the layer matrix (group and mask bits), never two colliders
// of one body, never two colliders that cannot move; a trigger meets anything that moves;
// solid contacts need a dynamic body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int oa = a->getUserIndex3(), ob = b->getUserIndex3();
    if (oa >= 0 && oa == ob) return false;
    int roles = a->getUserIndex2() | b->getUserIndex2();
    if (!(roles & PhysicsWorld::kMoving)) return false;
    if (roles & PhysicsWorld::kTrigger) return true;
    if (roles & PhysicsWorld::kNoSolid) return false;
    return (roles & PhysicsWorld::kDynamic) != 0;
  }
};

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld() : runtime_(Runtime::Current()) {
  matrix_.fill(~0);
  layerNames_[0] = "Default";
  layerNames_[1] = "TransparentFX";
  layerNames_[2] = "Ignore Raycast";
  layerNames_[4] = "Water";
  layerNames_[5] = "UI";
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  // Sleeping and static objects keep their boxes; we update them when they move.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
  if (g_cachedWorld == this) g_cachedWorld = nullptr, g_cachedRuntime = nullptr;
  for (auto& s : colliders_) {
    if (s.collider) s.collider->slot_ = -1;
    if (s.object) world_->removeCollisionObject(s.object.get());
  }
  for (auto& b : bodies_) {
    if (b.rb) b.rb->slot_ = -1;
    if (b.body && b.body->getBroadphaseHandle()) world_->removeRigidBody(b.body.get());
  }
  bodies_.clear();
  colliders_.clear();
  world_.reset();
}

PhysicsWorld* PhysicsWorld::Find() {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  if (rt == g_cachedRuntime && g_cachedWorld) return g_cachedWorld;
  PhysicsWorld* w = rt->FindService<PhysicsWorld>();
  if (w) g_cachedRuntime = rt, g_cachedWorld = w;
  return w;
}

PhysicsWorld& PhysicsWorld::Get() {
  if (PhysicsWorld* w = Find()) return *w;
  return CurrentRuntime().Service<PhysicsWorld>();
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.slot_ >= 0) return;
  int slot;
  if (!freeColliders_.empty()) {
    slot = freeColliders_.back();
    freeColliders_.pop_back();
  } else {
    slot = static_cast<int>(colliders_.size());
    colliders_.emplace_back();
  }
  ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  uint32_t gen = s.generation + 1;
  s = ColliderSlot{};
  s.generation = gen;
  s.collider = &c;
  s.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
  c.slot_ = slot;
  pendingColliders_.push_back(slot);
  structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c, bool quietly) {
  const int slot = c.slot_;
  if (slot < 0) return;
  // Exits first, while both sides are whole.
  if (quietly) {
    for (Pair& p : pairs_)
      if (p.a == slot || p.b == slot) p.a = -1;
  } else {
    DeliverExitsOf(slot);
  }
  if (c.slot_ != slot) return;  // a callback already took it out
  Detach(slot);
  ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  uint32_t gen = s.generation + 1;
  s = ColliderSlot{};
  s.generation = gen;
  c.slot_ = -1;
  freeColliders_.push_back(slot);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.slot_ >= 0) return;
  int slot;
  if (!freeBodies_.empty()) {
    slot = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    slot = static_cast<int>(bodies_.size());
    bodies_.emplace_back();
  }
  BodySlot& b = bodies_[static_cast<size_t>(slot)];
  uint32_t gen = b.generation + 1;
  b = BodySlot{};
  b.generation = gen;
  b.rb = &rb;
  rb.slot_ = slot;
  pendingBodies_.push_back(slot);
  structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  const int slot = rb.slot_;
  if (slot < 0) return;
  BodySlot& b = bodies_[static_cast<size_t>(slot)];
  if (b.body) {
    rb.velocity_ = FromBt(b.body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
    if (b.body->getBroadphaseHandle()) world_->removeRigidBody(b.body.get());
  }
  // Its colliders stay; they find their new place (static, or a parent's body) at the flush.
  for (int k : b.attached) {
    ColliderSlot& s = colliders_[static_cast<size_t>(k)];
    if (s.object) {
      RemoveObject(s.object.get());
      s.object.reset();
    }
    s.body = -1;
    s.child = false;
    s.childIndex = -1;
    s.pending = true;
    pendingColliders_.push_back(k);
  }
  uint32_t gen = b.generation + 1;
  b = BodySlot{};
  b.generation = gen;
  rb.slot_ = -1;
  freeBodies_.push_back(slot);
  structureDirty_ = true;
}

PhysicsWorld::ColliderSlot* PhysicsWorld::SlotOf(const Collider& c) {
  return c.slot_ >= 0 ? &colliders_[static_cast<size_t>(c.slot_)] : nullptr;
}

int PhysicsWorld::FindBodySlot(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_ >= 0) return rb->slot_;
  return -1;
}

void PhysicsWorld::Flush() {
  if (!structureDirty_) return;
  structureDirty_ = false;
  // New bodies take over the colliders below them.
  for (int bi : pendingBodies_) {
    BodySlot& b = bodies_[static_cast<size_t>(bi)];
    if (!b.rb || !b.pending) continue;
    b.pending = false;
    b.shapeDirty = true;
    for (Collider* c : b.rb->GetComponentsInChildren<Collider>(true)) {
      ColliderSlot* s = SlotOf(*c);
      if (!s || s->pending || s->controller) continue;
      Detach(c->slot_);
      s->pending = true;
      pendingColliders_.push_back(c->slot_);
    }
  }
  pendingBodies_.clear();
  for (size_t i = 0; i < pendingColliders_.size(); ++i) {
    int ci = pendingColliders_[i];
    ColliderSlot& s = colliders_[static_cast<size_t>(ci)];
    if (s.collider && s.pending) Attach(ci);
  }
  pendingColliders_.clear();
  for (size_t bi = 0; bi < bodies_.size(); ++bi)
    if (bodies_[bi].rb && bodies_[bi].shapeDirty) RebuildBody(static_cast<int>(bi));
  structureDirty_ = !pendingColliders_.empty() || !pendingBodies_.empty();
}

// ---------------------------------------------------------------- shapes and objects

btTransform PhysicsWorld::PoseOf(const Collider& c, const ColliderShape& p) const {
  const Transform& t = c.transform();
  Quaternion rot = t.rotation();
  Vector3 pos = t.position() + rot * Vector3::Scale(p.center, t.lossyScale());
  return ToBt(pos, p.upright ? Quaternion{} : rot);
}

btTransform PhysicsWorld::BodyPose(const BodySlot& b) const {
  const Transform& t = b.rb->transform();
  Quaternion rot = t.rotation();
  return ToBt(t.position() + rot * b.rb->centerOfMass, rot);
}

int PhysicsWorld::RoleOf(const ColliderSlot& s) const {
  int role = s.isTrigger ? kTrigger : 0;
  if (s.controller) {
    role |= kMoving | kController;
    auto* cc = static_cast<CharacterController*>(s.collider);
    if (!cc->detectCollisions) role |= kNoSolid;  // bodies pass through; triggers still see it
  } else if (s.body >= 0) {
    role |= kMoving;
    if (!bodies_[static_cast<size_t>(s.body)].rb->isKinematic) role |= kDynamic;
  }
  return role;
}

void PhysicsWorld::AddObject(btCollisionObject* o, int layer) {
  world_->addCollisionObject(o, 1 << (layer & 31), matrix_[static_cast<size_t>(layer & 31)]);
}

void PhysicsWorld::RemoveObject(btCollisionObject* o) {
  if (o->getBroadphaseHandle()) world_->removeCollisionObject(o);
}

PhysicsWorld::ShapeBuild PhysicsWorld::BuildShape(const ColliderSlot& s) const {
  // Sizes that are not numbers take the defaults: Bullet must never see a NaN.
  ColliderShape p = s.params;
  p.size = FiniteOr(p.size, Vector3::one());
  p.radius = FiniteOr(p.radius, 0.5f);
  p.height = FiniteOr(p.height, 2);
  Vector3 sc = Abs(FiniteOr(s.scale, Vector3::one()));
  ShapeBuild out;
  switch (p.kind) {
    case ColliderShape::Kind::Box: {
      Vector3 h = Vector3::Scale(Abs(p.size), sc) * 0.5f;
      h = {std::max(h.x, 0.005f), std::max(h.y, 0.005f), std::max(h.z, 0.005f)};
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // Bullet keeps its margin inside the box: thin boxes need a thinner one, set before
      // the box takes its size.
      float margin = std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z}));
      if (margin < 0.04f) {
        box->setMargin(margin);
        box->setImplicitShapeDimensions(ToBt(h) - btVector3(margin, margin, margin));
      }
      out.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere:
      out.shape = std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(p.radius) * MaxAbs(sc)));
      break;
    case ColliderShape::Kind::Capsule: {
      int axis = std::clamp(p.direction, 0, 2);
      float along = axis == 0 ? sc.x : axis == 1 ? sc.y : sc.z;
      float across = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z)
                                                                  : std::max(sc.x, sc.y);
      float r = std::max(1e-3f, std::fabs(p.radius) * across);
      float mid = std::max(0.0f, std::fabs(p.height) * along - 2 * r);
      if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, mid);
      else if (axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, mid);
      else out.shape = std::make_unique<btCapsuleShape>(r, mid);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      auto& m = static_cast<const MeshCollider&>(*s.collider);
      const auto& v = m.vertices();
      // Bodies cannot move triangle soups: they get the convex hull.
      if (p.convex || s.body >= 0) {
        if (v.empty()) {
          out.shape = std::make_unique<btEmptyShape>();
          break;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& x : v) hull->addPoint(ToBt(Vector3::Scale(x, s.scale)), false);
        hull->recalcLocalAabb();
        out.shape = std::move(hull);
        break;
      }
      out.meshIndices = m.triangles();  // SetTriangles has dropped bad indices
      if (out.meshIndices.size() < 3) {
        out.shape = std::make_unique<btEmptyShape>();
        break;
      }
      out.meshVertices.reserve(v.size() * 3);
      for (const Vector3& x : v) {
        Vector3 w = Vector3::Scale(x, s.scale);
        out.meshVertices.insert(out.meshVertices.end(), {w.x, w.y, w.z});
      }
      out.meshData = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(),
          3 * static_cast<int>(sizeof(int)), static_cast<int>(v.size()), out.meshVertices.data(),
          3 * static_cast<int>(sizeof(btScalar)));
      out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshData.get(), true);
      break;
    }
  }
  return out;
}

void PhysicsWorld::Install(ColliderSlot& s, ShapeBuild& b) {
  s.shape.swap(b.shape);
  s.meshData.swap(b.meshData);
  s.meshIndices.swap(b.meshIndices);
  s.meshVertices.swap(b.meshVertices);
}

void PhysicsWorld::Attach(int slot) {
  ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  Collider& c = *s.collider;
  const Transform& t = c.transform();
  s.id = c.GetInstanceID();
  s.isTrigger = c.isTrigger;
  s.params = c.shape();
  s.layer = c.gameObject().layer & 31;
  s.scale = t.lossyScale();
  s.seenChange = t.changeCount();
  s.body = s.controller ? -1 : FindBodySlot(c);
  s.child = s.body >= 0 && !s.isTrigger;
  ShapeBuild build = BuildShape(s);
  Install(s, build);
  if (s.body >= 0) {
    BodySlot& b = bodies_[static_cast<size_t>(s.body)];
    b.attached.push_back(slot);
    if (s.child) {
      b.shapeDirty = true;
      structureDirty_ = true;
    }
  }
  if (!s.child) MakeOwnObject(slot);
  s.pending = false;
}

void PhysicsWorld::Detach(int slot) {
  ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  if (s.object) {
    RemoveObject(s.object.get());
    s.object.reset();
  }
  if (s.body >= 0) {
    int bi = s.body;
    bool child = s.child;
    std::erase(bodies_[static_cast<size_t>(bi)].attached, slot);
    s.body = -1;
    s.child = false;
    s.childIndex = -1;
    // The body's shape may point at this collider's: rebuild it now, before the shape goes.
    if (child) RebuildBody(bi);
  }
}

void PhysicsWorld::MakeOwnObject(int slot) {
  ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(s.shape.get());
  o->setFriction(kFriction);
  int flags = 0;
  if (s.controller || s.body >= 0) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else flags |= btCollisionObject::CF_STATIC_OBJECT;
  int role = RoleOf(s);
  if (role & (kTrigger | kNoSolid)) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  btTransform pose = PoseOf(*s.collider, s.params);
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  o->setUserIndex(slot);
  o->setUserIndex2(role);
  o->setUserIndex3(s.body);
  AddObject(o.get(), s.layer);
  // Static objects sleep (Bullet then skips them against sleeping bodies); what moves with a
  // body or a character stays awake.
  if (flags & btCollisionObject::CF_STATIC_OBJECT) o->setActivationState(ISLAND_SLEEPING);
  else o->forceActivationState(DISABLE_DEACTIVATION);
  s.object = std::move(o);
}

void PhysicsWorld::RebuildBody(int bi) {
  BodySlot& b = bodies_[static_cast<size_t>(bi)];
  Rigidbody& rb = *b.rb;
  b.shapeDirty = false;
  if (b.body && b.body->getBroadphaseHandle()) world_->removeRigidBody(b.body.get());
  b.children.clear();
  for (int k : b.attached)
    if (colliders_[static_cast<size_t>(k)].child) b.children.push_back(k);
  const btTransform pose = BodyPose(b);
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> old = std::move(b.compound);  // Bullet may still point at it
  b.single = -1;
  if (b.children.size() == 1) {
    ColliderSlot& s = colliders_[static_cast<size_t>(b.children[0])];
    if (&s.collider->gameObject() == &rb.gameObject() && s.params.center == Vector3{} &&
        rb.centerOfMass == Vector3{}) {
      b.single = b.children[0];
      s.childIndex = 0;
      shape = s.shape.get();
    }
  }
  if (!shape && b.children.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
  } else if (!shape) {
    b.compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    const btTransform inv = pose.inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderSlot& s = colliders_[static_cast<size_t>(b.children[i])];
      s.local = inv * PoseOf(*s.collider, s.params);
      s.childIndex = static_cast<int>(i);
      b.compound->addChildShape(s.local, s.shape.get());
    }
    shape = b.compound.get();
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, shape);
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    info.m_friction = kFriction;
    info.m_rollingFriction = 0.0f;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  } else {
    b.body->setCollisionShape(shape);
  }
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.body->setUserIndex(-2 - bi);
  b.body->setUserIndex3(bi);
  b.seenChange = rb.transform().changeCount();
  b.layer = rb.gameObject().layer & 31;
  b.centerOfMass = rb.centerOfMass;
  ApplyBodySettings(b, true);
  world_->addRigidBody(b.body.get(), 1 << b.layer, matrix_[static_cast<size_t>(b.layer)]);
  if (b.isKinematic) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->forceActivationState(rb.sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
    b.body->setDeactivationTime(0);
  }
  // The triggers riding on the body follow it at once; their role changes with the body's.
  for (int k : b.attached) {
    ColliderSlot& s = colliders_[static_cast<size_t>(k)];
    if (!s.object) continue;
    s.object->setUserIndex2(RoleOf(s));
    RemoveObject(s.object.get());
    AddObject(s.object.get(), s.layer);
  }
}

void PhysicsWorld::ApplyBodySettings(BodySlot& b, bool force) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const float dt = runtime_ ? runtime_->fixedDeltaTime() : 0.02f;
  if (force || rb.isKinematic != b.isKinematic || rb.mass != b.mass) {
    b.isKinematic = rb.isKinematic;
    b.mass = rb.mass;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
      float m = std::max(rb.mass, 1e-4f);
      btVector3 inertia(0, 0, 0);
      if (body.getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
        inertia = btVector3(0.1f, 0.1f, 0.1f) * m;  // a body without colliders still turns
      else
        body.getCollisionShape()->calculateLocalInertia(m, inertia);
      body.setMassProps(m, inertia);
      flags &= ~btCollisionObject::CF_STATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setUserIndex2(kMoving | (rb.isKinematic ? 0 : kDynamic));
    force = true;  // factors and gravity follow the mass
  }
  if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dragStep) {
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.dragStep = dt;
    // The engine's drag divides speed by (1 + drag dt) each step; Bullet multiplies by
    // (1 - damping)^dt.
    auto damping = [dt](float drag) {
      if (drag <= 0) return 0.0f;
      return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    body.setDamping(damping(rb.drag), damping(rb.angularDrag));
  }
  if (force || rb.constraints != b.constraints) {
    b.constraints = rb.constraints;
    int c = rb.constraints;
    body.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                   c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                   c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                    c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                    c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
  }
  if (force || rb.useGravity != b.useGravity) {
    b.useGravity = rb.useGravity;
    body.setGravity(rb.useGravity && !rb.isKinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
  }
  if (force || rb.collisionDetectionMode != b.ccd) {
    b.ccd = rb.collisionDetectionMode;
    if (b.ccd == CollisionDetectionMode::Discrete) {
      body.setCcdMotionThreshold(0);
      body.setCcdSweptSphereRadius(0);
    } else {
      // Sweep a sphere a little smaller than the body's thinnest side whenever it moves more
      // than that side in one step.
      btVector3 lo, hi;
      body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 half = (hi - lo) * 0.5f;
      float r = std::max(0.001f, std::min({half.x(), half.y(), half.z()}));
      body.setCcdMotionThreshold(r * 0.5f);
      body.setCcdSweptSphereRadius(r * 0.9f);
    }
  }
}

// ---------------------------------------------------------------- per step

void PhysicsWorld::TeleportBody(BodySlot& b, bool keepPushing) {
  btTransform pose = BodyPose(b);
  if (!Finite(pose)) {
    Debug::LogError("Rigidbody \"" + b.rb->name() +
                    "\": its transform is not a finite pose; the body stays where it was");
    return;
  }
  b.body->setWorldTransform(pose);
  if (!keepPushing) b.body->setInterpolationWorldTransform(pose);
  if (b.body->getBroadphaseHandle()) world_->updateSingleAabb(b.body.get());
  if (!b.isKinematic) b.body->activate(true);
}

void PhysicsWorld::SyncBody(int bi, float) {
  BodySlot& b = bodies_[static_cast<size_t>(bi)];
  Rigidbody& rb = *b.rb;
  if (rb.isKinematic != b.isKinematic) {
    RebuildBody(bi);  // Bullet keeps kinematic and dynamic bodies in different lists
  } else if (rb.mass != b.mass || rb.drag != b.drag || rb.angularDrag != b.angularDrag ||
             rb.constraints != b.constraints || rb.useGravity != b.useGravity ||
             rb.collisionDetectionMode != b.ccd ||
             (runtime_ && runtime_->fixedDeltaTime() != b.dragStep)) {
    ApplyBodySettings(b, false);
  }
  if (!(rb.centerOfMass == b.centerOfMass)) {
    b.centerOfMass = rb.centerOfMass;
    RebuildBody(bi);
  }
  int layer = rb.gameObject().layer & 31;
  if (layer != b.layer) {
    b.layer = layer;
    world_->removeRigidBody(b.body.get());
    world_->addRigidBody(b.body.get(), 1 << layer, matrix_[static_cast<size_t>(layer)]);
    if (b.isKinematic) b.body->forceActivationState(DISABLE_DEACTIVATION);
  }
  const Transform& t = rb.transform();
  if (t.changeCount() != b.seenChange) {
    b.seenChange = t.changeCount();
    TeleportBody(b, false);
  }
  if (b.hasMovePosition || b.hasMoveRotation) {
    btTransform pose = b.body->getWorldTransform();
    Quaternion rot = b.hasMoveRotation ? b.moveRotation : FromBt(pose.getRotation());
    Vector3 pos = b.hasMovePosition ? b.movePosition : FromBt(pose.getOrigin()) - rot * rb.centerOfMass;
    pose = ToBt(pos + rot * rb.centerOfMass, rot);
    b.body->setWorldTransform(pose);
    if (!b.isKinematic) {
      b.body->setInterpolationWorldTransform(pose);
      b.body->activate(true);
      b.hasMovePosition = b.hasMoveRotation = false;
    }
    world_->updateSingleAabb(b.body.get());
  }
  b.preVelocity = FromBt(b.body->getLinearVelocity());
}

void PhysicsWorld::SyncCollider(int slot) {
  ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  Collider& c = *s.collider;
  if (c.isTrigger != s.isTrigger) {
    // Trigger or solid decides where it lives: look again at the next flush.
    Detach(slot);
    s.pending = true;
    pendingColliders_.push_back(slot);
    structureDirty_ = true;
    return;
  }
  const Transform& t = c.transform();
  bool moved = t.changeCount() != s.seenChange;
  const ColliderShape params = c.shape();
  Vector3 scale = moved ? t.lossyScale() : s.scale;
  if (!(params == s.params) || !(scale == s.scale)) {
    s.params = params;
    s.scale = scale;
    moved = true;  // a new centre is a new pose
    ShapeBuild build = BuildShape(s);
    if (s.object) {
      RemoveObject(s.object.get());
      Install(s, build);
      s.object->setCollisionShape(s.shape.get());
      AddObject(s.object.get(), s.layer);
    } else {
      Install(s, build);
      if (s.child) RebuildBody(s.body);
    }
  }
  int layer = c.gameObject().layer & 31;
  if (s.controller && s.object && RoleOf(s) != s.object->getUserIndex2()) {
    // detectCollisions changed: bodies now bump into it, or pass through.
    Detach(slot);
    MakeOwnObject(slot);
  }
  if (layer != s.layer) {
    s.layer = layer;
    if (s.object) {
      RemoveObject(s.object.get());
      AddObject(s.object.get(), layer);
    }
  }
  if (moved) {
    s.seenChange = t.changeCount();
    if (s.object) {
      btTransform pose = PoseOf(c, s.params);
      if (!Finite(pose)) {
        Debug::LogError("Collider \"" + c.name() +
                        "\": its transform is not a finite pose; it stays where it was");
        return;
      }
      s.object->setWorldTransform(pose);
      s.object->setInterpolationWorldTransform(pose);
      world_->updateSingleAabb(s.object.get());
    } else if (s.child && s.body >= 0) {
      BodySlot& b = bodies_[static_cast<size_t>(s.body)];
      if (b.compound) {
        // Moved within its body (the body's own moves are the body's business).
        btTransform local = BodyPose(b).inverse() * PoseOf(c, s.params);
        if (!(local.getOrigin() - s.local.getOrigin()).fuzzyZero() ||
            !(local.getBasis()[0] - s.local.getBasis()[0]).fuzzyZero() ||
            !(local.getBasis()[1] - s.local.getBasis()[1]).fuzzyZero()) {
          s.local = local;
          b.compound->updateChildTransform(s.childIndex, local, true);
          world_->updateSingleAabb(b.body.get());
        }
      }
    }
  }
}

void PhysicsWorld::SyncAll() {
  Flush();
  const float dt = runtime_ ? runtime_->fixedDeltaTime() : 0.02f;
  for (size_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i].rb && bodies_[i].body) SyncBody(static_cast<int>(i), dt);
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i].collider && !colliders_[i].pending) SyncCollider(static_cast<int>(i));
  Flush();
}

void PhysicsWorld::PrepareQuery() {
  // Once a frame queries see what game code moved; within the frame they are cheap.
  long long frame = runtime_ ? runtime_->frameCount() : 0;
  if (frame != querySyncFrame_) {
    querySyncFrame_ = frame;
    SyncAll();
  } else {
    Flush();
  }
}

void PhysicsWorld::WriteBack(BodySlot& b) {
  Rigidbody& rb = *b.rb;
  if (!Finite(b.body->getWorldTransform()) || !std::isfinite(b.body->getLinearVelocity().length2())) {
    // Blown up (forces past what floats hold): back where its transform says, at rest.
    Debug::LogError("Rigidbody \"" + rb.name() + "\": its motion stopped being a number; reset");
    btTransform back = BodyPose(b);
    if (!Finite(back)) back = btTransform::getIdentity();
    b.body->setWorldTransform(back);
    b.body->setInterpolationWorldTransform(back);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    // Bullet took it out of the simulation when its box overflowed: back in.
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
    world_->updateSingleAabb(b.body.get());
  }
  const btTransform& pose = b.body->getWorldTransform();
  Quaternion rot = FromBt(pose.getRotation());
  Transform& t = rb.transform();
  t.SetPositionAndRotation(FromBt(pose.getOrigin()) - rot * rb.centerOfMass, rot);
  b.seenChange = t.changeCount();
  for (int k : b.attached) {
    ColliderSlot& s = colliders_[static_cast<size_t>(k)];
    const Transform& ct = s.collider->transform();
    s.seenChange = ct.changeCount();
    if (s.object) {  // a trigger riding on the body
      btTransform p = PoseOf(*s.collider, s.params);
      s.object->setWorldTransform(p);
      s.object->setInterpolationWorldTransform(p);
      world_->updateSingleAabb(s.object.get());
    }
  }
}

void PhysicsWorld::Step(float dt) {
  SyncAll();
  querySyncFrame_ = runtime_ ? runtime_->frameCount() : 0;
  if (!bodies_.empty() || !colliders_.empty()) world_->stepSimulation(dt, 0, dt);
  ++steps_;
  for (auto& b : bodies_) {
    if (!b.rb || !b.body) continue;
    bool active = b.body->isActive();
    if (b.isKinematic) {
      if (b.hasMovePosition || b.hasMoveRotation) WriteBack(b);
      b.hasMovePosition = b.hasMoveRotation = false;
    } else if (active || b.wasActive) {
      WriteBack(b);
    }
    b.wasActive = active;
  }
  DeliverContacts();
}

void PhysicsWorld::DeliverContacts() {
  CollectPairs();
  DiffAndDeliver();
}

void PhysicsWorld::SetGravity(Vector3 g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (auto& b : bodies_)
    if (b.rb && b.body)
      b.body->setGravity(b.useGravity && !b.isKinematic ? ToBt(g) : btVector3(0, 0, 0));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Debug::LogError("IgnoreLayerCollision: layer numbers must be between 0 and 31, not " +
                    std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  auto set = [&](int x, int y) {
    if (ignore) matrix_[static_cast<size_t>(x)] &= ~(1 << y);
    else matrix_[static_cast<size_t>(x)] |= (1 << y);
  };
  set(a, b);
  set(b, a);
  RefreshLayers(a, b);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (matrix_[static_cast<size_t>(a)] & (1 << b)) == 0;
}

void PhysicsWorld::RefreshLayers(int a, int b) {
  // Bullet filters pairs when they form: objects on these layers join again.
  for (auto& s : colliders_)
    if (s.collider && s.object && (s.layer == a || s.layer == b)) {
      RemoveObject(s.object.get());
      AddObject(s.object.get(), s.layer);
    }
  for (auto& bd : bodies_)
    if (bd.rb && bd.body && (bd.layer == a || bd.layer == b)) {
      world_->removeRigidBody(bd.body.get());
      world_->addRigidBody(bd.body.get(), 1 << bd.layer, matrix_[static_cast<size_t>(bd.layer)]);
      if (bd.isKinematic) bd.body->forceActivationState(DISABLE_DEACTIVATION);
    }
}

// ---------------------------------------------------------------- contacts

int PhysicsWorld::ColliderIndexAt(const btCollisionObject* o, int childIndex) const {
  int idx = o->getUserIndex();
  if (idx >= 0) return idx;
  if (idx > -2) return -1;
  const BodySlot& b = bodies_[static_cast<size_t>(-2 - idx)];
  if (b.single >= 0) return b.single;
  if (childIndex >= 0 && childIndex < static_cast<int>(b.children.size()))
    return b.children[static_cast<size_t>(childIndex)];
  return -1;
}

Collider* PhysicsWorld::ColliderAt(const btCollisionObject* o, int childIndex) const {
  int i = ColliderIndexAt(o, childIndex);
  return i >= 0 ? colliders_[static_cast<size_t>(i)].collider : nullptr;
}

void PhysicsWorld::CollectPairs() {
  // This step's pairs replace the last step's, which become old_ for the diff.
  pairs_.swap(old_);
  contacts_.swap(oldContacts_);
  pairs_.clear();
  contacts_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    int ia = ColliderIndexAt(m->getBody0(), first.m_index0);
    int ib = ColliderIndexAt(m->getBody1(), first.m_index1);
    if (ia < 0 || ib < 0 || ia == ib) continue;
    const ColliderSlot& A = colliders_[static_cast<size_t>(ia)];
    const ColliderSlot& B = colliders_[static_cast<size_t>(ib)];
    const bool trigger = A.isTrigger || B.isTrigger;
    float closest = BT_LARGE_FLOAT;
    for (int k = 0; k < np; ++k) closest = std::min(closest, m->getContactPoint(k).getDistance());
    if (trigger) {
      if (closest > 0) continue;  // a trigger needs a real overlap
    } else {
      if (closest > kContactOffset) continue;
      if (A.controller || B.controller) continue;  // characters report no solid contacts
    }
    const bool swap = A.id > B.id;
    Pair p;
    p.a = swap ? ib : ia;
    p.b = swap ? ia : ib;
    const ColliderSlot& first0 = colliders_[static_cast<size_t>(p.a)];
    const ColliderSlot& first1 = colliders_[static_cast<size_t>(p.b)];
    p.key = (first0.id << 32) | (first1.id & 0xffffffffull);
    colliders_[static_cast<size_t>(p.a)].pairStep = colliders_[static_cast<size_t>(p.b)].pairStep = steps_;
    p.genA = first0.generation;
    p.genB = first1.generation;
    p.trigger = trigger;
    p.entered = 0;
    p.contactBegin = static_cast<int>(contacts_.size());
    p.contactCount = 0;
    p.impulse = Vector3{};
    if (!trigger) {
      const float sign = swap ? -1.0f : 1.0f;
      for (int k = 0; k < np; ++k) {
        const btManifoldPoint& cp = m->getContactPoint(k);
        Vector3 normal = FromBt(cp.m_normalWorldOnB) * sign;  // towards a
        p.impulse += normal * cp.getAppliedImpulse();
        ContactPoint c;
        c.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
        c.normal = normal;
        c.separation = cp.getDistance();
        c.thisCollider = first0.collider;
        c.otherCollider = first1.collider;
        contacts_.push_back(c);
        ++p.contactCount;
      }
    }
    pairs_.push_back(p);
  }
  std::sort(pairs_.begin(), pairs_.end(),
            [](const Pair& x, const Pair& y) { return x.key < y.key; });
  // Two manifolds for one pair (a compound's parts): keep one, add up the impulse.
  if (pairs_.size() > 1) {
    size_t w = 0;
    for (size_t r = 1; r < pairs_.size(); ++r) {
      if (pairs_[r].key == pairs_[w].key) pairs_[w].impulse += pairs_[r].impulse;
      else pairs_[++w] = pairs_[r];
    }
    pairs_.resize(w + 1);
  }
}

void PhysicsWorld::DiffAndDeliver() {
  events_.clear();
  size_t i = 0, j = 0;
  while (i < old_.size() || j < pairs_.size()) {
    if (j == pairs_.size() || (i < old_.size() && old_[i].key < pairs_[j].key)) {
      if (old_[i].a >= 0) events_.push_back({Event::Exit, false, static_cast<int>(i)});
      ++i;
    } else if (i == old_.size() || pairs_[j].key < old_[i].key) {
      events_.push_back({Event::Enter, true, static_cast<int>(j)});
      ++j;
    } else {
      // Same pair: a stay, unless its exits went out when a side left (then it enters anew).
      if (old_[i].a >= 0) {
        pairs_[j].entered = old_[i].entered;
        events_.push_back({Event::Stay, true, static_cast<int>(j)});
      } else {
        events_.push_back({Event::Enter, true, static_cast<int>(j)});
      }
      ++i;
      ++j;
    }
  }
  if (events_.empty()) return;
  delivering_ = true;
  for (deliverIndex_ = 0; deliverIndex_ < events_.size(); ++deliverIndex_) {
    const Event e = events_[deliverIndex_];
    if (e.kind == Event::Done) continue;
    Pair& p = e.fromCurrent ? pairs_[static_cast<size_t>(e.pair)] : old_[static_cast<size_t>(e.pair)];
    if (p.a < 0) continue;
    Deliver(p, e.kind, e.fromCurrent ? &contacts_ : nullptr);
  }
  delivering_ = false;
}

const std::vector<Behaviour*>& PhysicsWorld::ReceiversOf(Receivers& r, const GameObject& g) {
  const auto& comps = g.components();
  bool valid = r.object == &g && r.count == comps.size();
  for (size_t i = 0; valid && i < r.alive.size(); ++i) valid = r.alive[i]->ptr != nullptr;
  if (!valid) {
    r.object = &g;
    r.count = comps.size();
    r.alive.clear();
    r.behaviours.clear();
    for (auto& c : comps) {
      r.alive.push_back(c->aliveBlock());
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && !dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b)) r.behaviours.push_back(b);
    }
  }
  return r.behaviours;
}

template <class F>
void PhysicsWorld::CallReceivers(int slot, F&& call) {
  Collider& self = *colliders_[static_cast<size_t>(slot)].collider;
  const uint32_t gen = colliders_[static_cast<size_t>(slot)].generation;
  const GameObject* bodyObject = nullptr;
  if (int body = colliders_[static_cast<size_t>(slot)].body; body >= 0)
    if (Rigidbody* rb = bodies_[static_cast<size_t>(body)].rb; rb && &rb->gameObject() != &self.gameObject())
      bodyObject = &rb->gameObject();
  for (int side = 0; side < 2; ++side) {
    const GameObject* g = side == 0 ? &self.gameObject() : bodyObject;
    if (!g || !Live(slot, gen)) break;  // a callback took the collider out
    // A copy: callbacks may add components, and slots may move as colliders come and go.
    Receivers& r = colliders_[static_cast<size_t>(slot)].receivers[side];
    const std::vector<Behaviour*>& list = ReceiversOf(r, *g);
    if (list.empty()) continue;
    receiverScratch_.assign(list.begin(), list.end());
    std::vector<Behaviour*> calls;
    calls.swap(receiverScratch_);
    for (Behaviour* b : calls) {
      if (b->destroyed() || !b->isActiveAndEnabled()) continue;
      try {
        call(*b);
      } catch (const std::exception& ex) {
        if (runtime_) runtime_->ReportGameError(b->type().name.c_str(), ex.what());
      }
    }
    calls.swap(receiverScratch_);
  }
}

void PhysicsWorld::FillCollision(Collision& c, const Pair& p, bool selfIsA,
                                 const std::vector<ContactPoint>* contacts) {
  const int self = selfIsA ? p.a : p.b, other = selfIsA ? p.b : p.a;
  const ColliderSlot& os = colliders_[static_cast<size_t>(other)];
  const ColliderSlot& ss = colliders_[static_cast<size_t>(self)];
  c.collider = os.collider;
  c.rigidbody = os.body >= 0 ? bodies_[static_cast<size_t>(os.body)].rb : nullptr;
  c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &os.collider->gameObject();
  c.transform = &c.gameObject->transform();
  Vector3 vOther = os.body >= 0 ? bodies_[static_cast<size_t>(os.body)].preVelocity : Vector3{};
  Vector3 vSelf = ss.body >= 0 ? bodies_[static_cast<size_t>(ss.body)].preVelocity : Vector3{};
  c.relativeVelocity = vOther - vSelf;
  c.impulse = selfIsA ? p.impulse : -p.impulse;
  c.contacts.clear();
  if (contacts) {
    for (int k = 0; k < p.contactCount; ++k) {
      ContactPoint cp = (*contacts)[static_cast<size_t>(p.contactBegin + k)];
      if (!selfIsA) {
        cp.normal = -cp.normal;
        std::swap(cp.thisCollider, cp.otherCollider);
      }
      c.contacts.push_back(cp);
    }
  }
  c.contactCount = static_cast<int>(c.contacts.size());
}

void PhysicsWorld::Deliver(Pair& p, Event::Kind kind, const std::vector<ContactPoint>* contacts) {
  for (int side = 0; side < 2; ++side) {
    if (!Live(p.a, p.genA) || !Live(p.b, p.genB)) return;
    const bool selfIsA = side == 0;
    const uint8_t bit = selfIsA ? 1 : 2;
    if (kind == Event::Enter) p.entered |= bit;
    if (kind == Event::Exit) {
      if (!(p.entered & bit)) continue;
      p.entered &= static_cast<uint8_t>(~bit);
    }
    if (kind == Event::Stay && !(p.entered & bit)) continue;
    Collider* other = colliders_[static_cast<size_t>(selfIsA ? p.b : p.a)].collider;
    if (p.trigger) {
      CallReceivers(selfIsA ? p.a : p.b, [&](Behaviour& r) {
        if (kind == Event::Enter) r.OnTriggerEnter(*other);
        else if (kind == Event::Stay) r.OnTriggerStay(*other);
        else r.OnTriggerExit(*other);
      });
    } else {
      // A delivery inside another (an exit while a side leaves) gets its own Collision.
      Collision local;
      Collision& c = delivering_ && contacts ? collision_ : local;
      FillCollision(c, p, selfIsA, contacts);
      CallReceivers(selfIsA ? p.a : p.b, [&](Behaviour& r) {
        if (kind == Event::Enter) r.OnCollisionEnter(c);
        else if (kind == Event::Stay) r.OnCollisionStay(c);
        else r.OnCollisionExit(c);
      });
    }
  }
}

void PhysicsWorld::DeliverExitsOf(int slot) {
  // Most colliders that go touch nothing: no need to look through every pair.
  if (!delivering_ && colliders_[static_cast<size_t>(slot)].pairStep != steps_) return;
  std::vector<Pair> exits;
  for (Pair& p : pairs_)
    if (p.a >= 0 && (p.a == slot || p.b == slot)) {
      if (p.entered) exits.push_back(p);
      p.a = -1;
    }
  // Exits of this step not delivered yet go now, before the slot is gone.
  if (delivering_)
    for (size_t k = deliverIndex_ + 1; k < events_.size(); ++k) {
      Event& e = events_[k];
      if (e.kind != Event::Exit || e.fromCurrent) continue;
      Pair& p = old_[static_cast<size_t>(e.pair)];
      if (p.a >= 0 && (p.a == slot || p.b == slot)) {
        exits.push_back(p);
        e.kind = Event::Done;
      }
    }
  for (Pair& p : exits) {
    p.contactCount = 0;
    Deliver(p, Event::Exit, nullptr);
  }
}

// ---------------------------------------------------------------- for the components

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) {
  Flush();
  const ColliderSlot* s = SlotOf(c);
  if (!s || s->body < 0) return nullptr;
  return bodies_[static_cast<size_t>(s->body)].rb;
}

btRigidBody* PhysicsWorld::BodyOf(const Rigidbody& rb) {
  Flush();
  if (rb.slot_ < 0) return nullptr;
  return bodies_[static_cast<size_t>(rb.slot_)].body.get();
}

btCollisionObject* PhysicsWorld::ObjectOf(const Collider& c) {
  Flush();
  const ColliderSlot* s = SlotOf(c);
  return s ? s->object.get() : nullptr;
}

void PhysicsWorld::ControllerMoved(CharacterController& cc) {
  ColliderSlot* s = SlotOf(cc);
  if (!s || s->pending || !s->object) return;
  btTransform pose = PoseOf(cc, s->params);
  s->object->setWorldTransform(pose);
  s->object->setInterpolationWorldTransform(pose);
  world_->updateSingleAabb(s->object.get());
  s->seenChange = cc.transform().changeCount();
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::AcceptSlot(int slot, int mask, bool triggers) const {
  if (slot < 0) return false;
  const ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  if (!s.collider) return false;
  // The object's layer as it is now: game code often moves an object to another layer and
  // queries at once.
  if (!((1u << (s.collider->gameObject().layer & 31)) & static_cast<unsigned>(mask))) return false;
  return triggers || !s.isTrigger;
}

bool PhysicsWorld::AcceptObject(const btCollisionObject* o, int mask, bool triggers) const {
  int idx = o->getUserIndex();
  if (idx >= 0) return AcceptSlot(idx, mask, triggers);
  if (idx > -2) return false;
  const BodySlot& b = bodies_[static_cast<size_t>(-2 - idx)];
  if (b.single >= 0) return AcceptSlot(b.single, mask, triggers);
  return !b.children.empty();  // each part is looked at when hit
}

// Ray, sweep and overlap callbacks: the layer mask and trigger choice at the broadphase,
// then per collider (a compound body's parts may differ).
struct QueryFilter {
  const PhysicsWorld* world;
  int mask;
  bool triggers;
  const btCollisionObject* ignore;
  const Transform* ignoreTree = nullptr;  // colliders on this object or below it
  bool Object(const btCollisionObject* o) const {
    return o != ignore && world->AcceptObject(o, mask, triggers);
  }
  int Slot(const btCollisionObject* o, int child) const {
    int s = world->ColliderIndexAt(o, child);
    if (!world->AcceptSlot(s, mask, triggers)) return -1;
    if (ignoreTree && world->colliders_[static_cast<size_t>(s)].collider->transform().IsChildOf(*ignoreTree))
      return -1;
    return s;
  }
};

struct ClosestRayCallback : btCollisionWorld::RayResultCallback {
  explicit ClosestRayCallback(QueryFilter f) : filter(f) {}
  QueryFilter filter;
  int slot = -1;
  btVector3 normal;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int s = filter.Slot(r.m_collisionObject, child);
    if (s < 0) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    slot = s;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct AllRayCallback : btCollisionWorld::RayResultCallback {
  explicit AllRayCallback(QueryFilter f) : filter(f) {}
  QueryFilter filter;
  struct Hit {
    float fraction;
    int slot;
    btVector3 normal;
  };
  std::vector<Hit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int s = filter.Slot(r.m_collisionObject, child);
    if (s < 0) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A mesh reports each triangle: keep the nearest hit per collider.
    for (auto& h : hits)
      if (h.slot == s) {
        if (r.m_hitFraction < h.fraction) h = {r.m_hitFraction, s, n};
        return m_closestHitFraction;
      }
    hits.push_back({r.m_hitFraction, s, n});
    return m_closestHitFraction;  // 1: keep going
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(QueryFilter f, btVector3 d, bool skipStart) : filter(f), dir(d), skipStartOverlaps(skipStart) {}
  QueryFilter filter;
  btVector3 dir;
  bool skipStartOverlaps;
  int slot = -1;
  btVector3 normal, point;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int s = filter.Slot(r.m_hitCollisionObject, child);
    if (s < 0) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the motion leaves or slides along do not stop it.
    if (n.dot(dir) >= 0) return m_closestHitFraction;
    if (skipStartOverlaps && r.m_hitFraction <= 0) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    slot = s;
    normal = n;
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(QueryFilter f, const btCollisionObject* q) : filter(f), query(q) {}
  QueryFilter filter;
  const btCollisionObject* query;
  std::vector<int>* slots = nullptr;
  std::vector<PhysicsWorld::Penetration>* penetrations = nullptr;
  std::vector<uint32_t>* stamps = nullptr;
  uint32_t stamp = 0;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;  // near is not touching
    const bool queryIs0 = w0->getCollisionObject() == query;
    const btCollisionObject* other = queryIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    int s = filter.Slot(other, queryIs0 ? index1 : index0);
    if (s < 0) return 0;
    if (penetrations) {
      // The normal points from the second object to the first.
      btVector3 n = queryIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      penetrations->push_back({FromBt(n), -cp.getDistance()});
    }
    if (slots && (*stamps)[static_cast<size_t>(s)] != stamp) {
      (*stamps)[static_cast<size_t>(s)] = stamp;
      slots->push_back(s);
    }
    return 0;
  }
};

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask,
                           bool triggers, RaycastHit* hit) {
  PrepareQuery();
  const float len = dir.magnitude();
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  const Vector3 d = dir / len;
  const float dist = std::min(maxDistance, kMaxRay);
  ClosestRayCallback cb({this, mask, triggers, nullptr});
  world_->rayTest(ToBt(origin), ToBt(origin + d * dist), cb);
  if (cb.slot < 0) return false;
  if (hit) {
    const ColliderSlot& s = colliders_[static_cast<size_t>(cb.slot)];
    hit->distance = cb.m_closestHitFraction * dist;
    hit->point = origin + d * hit->distance;
    hit->normal = FromBt(cb.normal.fuzzyZero() ? btVector3(0, 1, 0) : cb.normal.normalized());
    hit->collider = s.collider;
    hit->rigidbody = s.body >= 0 ? bodies_[static_cast<size_t>(s.body)].rb : nullptr;
    hit->transform = hit->rigidbody ? &hit->rigidbody->transform() : &s.collider->transform();
  }
  return true;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, int mask,
                              bool triggers, std::vector<RaycastHit>& out) {
  out.clear();
  PrepareQuery();
  const float len = dir.magnitude();
  if (!(len > 1e-12f) || !(maxDistance > 0)) return;
  const Vector3 d = dir / len;
  const float dist = std::min(maxDistance, kMaxRay);
  AllRayCallback cb({this, mask, triggers, nullptr});
  world_->rayTest(ToBt(origin), ToBt(origin + d * dist), cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
  for (auto& h : cb.hits) {
    const ColliderSlot& s = colliders_[static_cast<size_t>(h.slot)];
    RaycastHit r;
    r.distance = h.fraction * dist;
    r.point = origin + d * r.distance;
    r.normal = FromBt(h.normal.fuzzyZero() ? btVector3(0, 1, 0) : h.normal.normalized());
    r.collider = s.collider;
    r.rigidbody = s.body >= 0 ? bodies_[static_cast<size_t>(s.body)].rb : nullptr;
    r.transform = r.rigidbody ? &r.rigidbody->transform() : &s.collider->transform();
    out.push_back(r);
  }
}

bool PhysicsWorld::ConvexCast(const btConvexShape& shape, Vector3 from, Quaternion rot,
                              Vector3 dir, float maxDistance, int mask, bool triggers,
                              RaycastHit* hit, const btCollisionObject* ignore,
                              bool skipStartOverlaps, const Transform* ignoreTree) {
  PrepareQuery();
  const float len = dir.magnitude();
  if (!(len > 1e-12f) || !(maxDistance >= 0)) return false;
  const Vector3 d = dir / len;
  const float dist = std::min(maxDistance, kMaxRay);
  SweepCallback cb({this, mask, triggers, ignore, ignoreTree}, ToBt(d), skipStartOverlaps);
  btTransform a = ToBt(from, rot), b = ToBt(from + d * dist, rot);
  world_->convexSweepTest(&shape, a, b, cb, 0.0f);
  if (cb.slot < 0) return false;
  if (hit) {
    const ColliderSlot& s = colliders_[static_cast<size_t>(cb.slot)];
    hit->distance = cb.m_closestHitFraction * dist;
    hit->point = FromBt(cb.point);
    hit->normal = FromBt(cb.normal.fuzzyZero() ? btVector3(0, 1, 0) : cb.normal.normalized());
    hit->collider = s.collider;
    hit->rigidbody = s.body >= 0 ? bodies_[static_cast<size_t>(s.body)].rb : nullptr;
    hit->transform = hit->rigidbody ? &hit->rigidbody->transform() : &s.collider->transform();
  }
  return true;
}

void PhysicsWorld::Overlap(const btCollisionShape& shape, Vector3 pos, Quaternion rot, int mask,
                           bool triggers, std::vector<Collider*>& out,
                           const btCollisionObject* ignore) {
  out.clear();
  PrepareQuery();
  btCollisionObject query;
  query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  query.setWorldTransform(ToBt(pos, rot));
  std::vector<int> slots;
  queryStamp_.resize(colliders_.size(), 0);
  if (++stamp_ == 0) {
    std::fill(queryStamp_.begin(), queryStamp_.end(), 0);
    stamp_ = 1;
  }
  OverlapCallback cb({this, mask, triggers, ignore}, &query);
  cb.slots = &slots;
  cb.stamps = &queryStamp_;
  cb.stamp = stamp_;
  world_->contactTest(&query, cb);
  // Creation order, so callers see the same order every run.
  std::sort(slots.begin(), slots.end(), [this](int x, int y) {
    return colliders_[static_cast<size_t>(x)].id < colliders_[static_cast<size_t>(y)].id;
  });
  for (int s : slots) out.push_back(colliders_[static_cast<size_t>(s)].collider);
}

void PhysicsWorld::Penetrations(btCollisionObject& object, int mask, std::vector<Penetration>& out,
                                const Transform* ignoreTree) {
  out.clear();
  Flush();
  OverlapCallback cb({this, mask, false, &object, ignoreTree}, &object);
  cb.penetrations = &out;
  world_->contactTest(&object, cb);
}

bool PhysicsWorld::RaycastCollider(const Collider& c, Vector3 origin, Vector3 dir,
                                   float maxDistance, RaycastHit* hit) {
  Flush();
  const ColliderSlot* s = SlotOf(c);
  const float len = dir.magnitude();
  if (!s || !s->shape || !(len > 1e-12f) || !(maxDistance > 0)) return false;
  const Vector3 d = dir / len;
  const float dist = std::min(maxDistance, kMaxRay);
  btCollisionObject probe;
  probe.setCollisionShape(s->shape.get());
  btTransform pose = PoseOf(c, s->params);
  probe.setWorldTransform(pose);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), &probe,
                                  s->shape.get(), pose, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->distance = cb.m_closestHitFraction * dist;
    hit->point = origin + d * hit->distance;
    hit->normal = FromBt(cb.m_hitNormalWorld.fuzzyZero() ? btVector3(0, 1, 0)
                                                         : cb.m_hitNormalWorld.normalized());
    hit->collider = const_cast<Collider*>(&c);
    hit->rigidbody = s->body >= 0 ? bodies_[static_cast<size_t>(s->body)].rb : nullptr;
    hit->transform = hit->rigidbody ? &hit->rigidbody->transform() : &c.transform();
  }
  return true;
}
