/*
 * Keeps a Bullet world in step with the engine's body and collider components. Registration
 * reserves a slot and queues it; Flush turns queued slots into Bullet shapes and objects. Solid
 * colliders under a body join that body's shape, while static colliders, triggers and character
 * controllers get an object of their own. A step copies component changes into Bullet, simulates,
 * writes poses back to the transforms and then delivers contacts. Stored transform change counts
 * tell moves by game code from moves by the simulation, so code that writes a pose must also store
 * the new count.
 */
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/facades.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/character_controller.h"

namespace {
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
// The rotation is tested as a quaternion, four numbers in place of the nine in the basis.
bool Finite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
         std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Components are replaced one by one: (NaN, 2, 3) with fallback (1, 1, 1) gives (1, 2, 3).
Vector3 FiniteOr(Vector3 v, Vector3 fallback) {
  return {FiniteOr(v.x, fallback.x), FiniteOr(v.y, fallback.y), FiniteOr(v.z, fallback.z)};
}
float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Empties a slot for its next occupant; the generation moves on so that stale handles miss.
template <class Slot>
void ClearSlot(Slot& s) {
  // Read before the reset, which overwrites the whole slot, counter included.
  uint32_t gen = s.generation + 1;
  s = Slot{};
  s.generation = gen;
}

// A slot off the free list, or a new one at the end, cleared for its occupant.
template <class Slot>
int TakeSlot(std::vector<Slot>& slots, std::vector<int>& free) {
  int slot;
  if (!free.empty()) {
    slot = free.back();
    free.pop_back();
  } else {
    slot = static_cast<int>(slots.size());
    // Growing the vector can move its storage, so slot references and pointers held from before
    // this call must not be used after it.
    slots.emplace_back();
  }
  // Slots are cleared on release as well, so a recycled one moves on by two generations between
  // occupants.
  ClearSlot(slots[static_cast<size_t>(slot)]);
  return slot;
}
}  // namespace

// Which pairs Bullet looks at: the layer matrix (group and mask bits), never two colliders
// of one body, never two colliders that cannot move; a trigger meets anything that moves;
// solid contacts need a dynamic body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides must agree: the group is the one bit of an object's layer and the mask is that
    // layer's row of the matrix.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int oa = a->getUserIndex3(), ob = b->getUserIndex3();
    // Index 3 holds the body slot, or -1 for no body. The test for >= 0 keeps two bodiless objects
    // from passing as parts of one body.
    if (oa >= 0 && oa == ob) return false;
    // With the two roles joined, a bit below means that at least one side has it. The order of the
    // tests matters: the trigger test comes before kNoSolid, so a controller that ignores bodies
    // still meets triggers. A kinematic body against a static wall gets as far as the last line
    // and is refused there, as neither side is dynamic.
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
  // Bullet lays out its contact and algorithm pools up front, touching every page: at its
  // default of 4,096 each that is a tenth of a headless start-up. A level's moving bodies
  // touch far fewer pairs at once; past the pools Bullet allocates as it goes.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps plain pointers to these parts and does not own them, so they must live as long
  // as it does.
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  // Sleeping and static objects keep their boxes; we update them when they move.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // The cache holds a plain pointer; left in place, Find would hand out the destroyed world.
  if (g_cachedWorld == this) g_cachedWorld = nullptr, g_cachedRuntime = nullptr;
  for (auto& s : colliders_) {
    // A component that outlives the world must not keep an index into it.
    if (s.collider) s.collider->slot_ = -1;
    // Bullet holds plain pointers to the objects, so they leave the world before the slots free
    // them.
    if (s.object) world_->removeCollisionObject(s.object.get());
  }
  for (auto& b : bodies_) {
    if (b.rb) b.rb->slot_ = -1;
    // A broadphase handle exists while an object is in the world; a body without one has nothing
    // to be removed from.
    if (b.body && b.body->getBroadphaseHandle()) world_->removeRigidBody(b.body.get());
  }
  bodies_.clear();
  colliders_.clear();
  // Done by hand so that the world goes while the broadphase, dispatcher and solver it points to
  // still exist, whatever the order of the members.
  world_.reset();
}

PhysicsWorld* PhysicsWorld::Find() {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  if (rt == g_cachedRuntime && g_cachedWorld) return g_cachedWorld;
  PhysicsWorld* w = rt->FindService<PhysicsWorld>();
  // A miss is not remembered, so a world created later in the same runtime is still found.
  if (w) g_cachedRuntime = rt, g_cachedWorld = w;
  return w;
}

PhysicsWorld& PhysicsWorld::Get() {
  if (PhysicsWorld* w = Find()) return *w;
  return CurrentRuntime().Service<PhysicsWorld>();
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddCollider(Collider& c) {
  // A second registration does nothing, so a component holds at most one slot.
  if (c.slot_ >= 0) return;
  const int slot = TakeSlot(colliders_, freeColliders_);
  ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  s.collider = &c;
  // Settled once here; RoleOf relies on it for its static_cast.
  s.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
  c.slot_ = slot;
  // Nothing is built yet. Attach reads shape, layer and transform at the flush, so values set
  // between now and then count.
  pendingColliders_.push_back(slot);
  structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c, bool quietly) {
  const int slot = c.slot_;
  if (slot < 0) return;
  // Exits first, while both sides are whole.
  if (quietly) {
    // Struck out in place with a = -1, without going through DeliverExitsOf; the other pairs keep
    // their positions.
    for (Pair& p : pairs_)
      if (p.a == slot || p.b == slot) p.a = -1;
  } else {
    DeliverExitsOf(slot);
  }
  if (c.slot_ != slot) return;  // a callback already took it out
  // Must come before ClearSlot: the slot owns the shape and object that Bullet still points to,
  // and Detach needs its body index to take the collider out of that body. The slot joins the free
  // list last, when nothing refers to its old contents.
  Detach(slot);
  ClearSlot(colliders_[static_cast<size_t>(slot)]);
  c.slot_ = -1;
  freeColliders_.push_back(slot);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.slot_ >= 0) return;
  const int slot = TakeSlot(bodies_, freeBodies_);
  BodySlot& b = bodies_[static_cast<size_t>(slot)];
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
    // The speeds go back to the component before the Bullet body is destroyed. If the component is
    // registered again, RebuildBody starts the new body with them.
    rb.velocity_ = FromBt(b.body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
    if (b.body->getBroadphaseHandle()) world_->removeRigidBody(b.body.get());
  }
  // Its colliders stay; they find their new place (static, or a parent's body) at the flush.
  for (int k : b.attached) {
    // Undone by hand, not through Detach, which would erase from the list this loop is walking and
    // rebuild the body that is going away.
    ColliderSlot& s = colliders_[static_cast<size_t>(k)];
    if (s.object) {
      RemoveObject(s.object.get());
      s.object.reset();
    }
    s.body = -1;
    s.child = false;
    s.childIndex = -1;
    // Queued again with the shape still in the slot; Attach replaces it and looks for a body anew.
    s.pending = true;
    pendingColliders_.push_back(k);
  }
  ClearSlot(b);
  rb.slot_ = -1;
  freeBodies_.push_back(slot);
  structureDirty_ = true;
}

// Null for a collider that is not registered. The pointer lasts until colliders_ grows or the slot
// is cleared.
PhysicsWorld::ColliderSlot* PhysicsWorld::SlotOf(const Collider& c) {
  return c.slot_ >= 0 ? &colliders_[static_cast<size_t>(c.slot_)] : nullptr;
}

// Walks from the collider's own object up through its parents, so the nearest registered body
// wins: a wheel with its own body under a car with one belongs to the wheel's. Bodies without a
// slot are passed over, and -1 means no body was found.
int PhysicsWorld::FindBodySlot(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_ >= 0) return rb->slot_;
  return -1;
}

void PhysicsWorld::Flush() {
  if (!structureDirty_) return;
  // Lowered before the work, because Attach may raise it again; the last line settles its final
  // value.
  structureDirty_ = false;
  // New bodies take over the colliders below them.
  for (int bi : pendingBodies_) {
    BodySlot& b = bodies_[static_cast<size_t>(bi)];
    // The queue can name a slot that has since been emptied, or name one twice; such entries are
    // skipped.
    if (!b.rb || !b.pending) continue;
    b.pending = false;
    b.shapeDirty = true;
    for (Collider* c : b.rb->GetComponentsInChildren<Collider>(true)) {
      ColliderSlot* s = SlotOf(*c);
      // Pending colliders will look for their body below anyway, and controllers do not join
      // bodies. Colliders that belong to a nested body may be detached here too; FindBodySlot then
      // returns them to that nearer body.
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
    // An entry may be stale or doubled, for example when a slot was freed and taken again before
    // the flush. Attach lowers pending, so the second entry does nothing.
    if (s.collider && s.pending) Attach(ci);
  }
  pendingColliders_.clear();
  // Bodies are rebuilt after the colliders are attached, so one that gains ten colliders in a
  // flush is built once here, not ten times.
  for (size_t bi = 0; bi < bodies_.size(); ++bi)
    if (bodies_[bi].rb && bodies_[bi].shapeDirty) RebuildBody(static_cast<int>(bi));
  // Attach raised the flag for bodies that the loop above has just rebuilt; with both queues empty
  // it drops again.
  structureDirty_ = !pendingColliders_.empty() || !pendingBodies_.empty();
}

// ---------------------------------------------------------------- shapes and objects

btTransform PhysicsWorld::PoseOf(const Collider& c, const ColliderShape& p) const {
  const Transform& t = c.transform();
  Quaternion rot = t.rotation();
  // The centre is in local units, so it is scaled, then turned: centre (0, 1, 0) at scale 2
  // without rotation lies 2 above the transform. An upright shape drops the rotation for itself,
  // but its centre still turns with the transform.
  Vector3 pos = t.position() + rot * Vector3::Scale(p.center, t.lossyScale());
  return ToBt(pos, p.upright ? Quaternion{} : rot);
}

// Bullet puts a body's origin at its centre of mass. A transform at (0, 5, 0) with centerOfMass
// (0, -1, 0) and no rotation gives an origin of (0, 4, 0); WriteBack subtracts the same offset to
// return to 5. The offset is not scaled.
btTransform PhysicsWorld::BodyPose(const BodySlot& b) const {
  const Transform& t = b.rb->transform();
  Quaternion rot = t.rotation();
  return ToBt(t.position() + rot * b.rb->centerOfMass, rot);
}

// These bits are stored in user index 2, where PairFilter reads them. A solid collider with no
// body and no controller has role 0, which is what makes two of them ignore each other.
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
  // The layer becomes a single group bit: layer 4 joins with group 16 and row 4 of the matrix as
  // its mask. Bullet keeps both values from this moment, so later changes need a removal and a new
  // add.
  world_->addCollisionObject(o, 1 << (layer & 31), matrix_[static_cast<size_t>(layer & 31)]);
}

void PhysicsWorld::RemoveObject(btCollisionObject* o) {
  // The check lets callers remove an object that has already left the world.
  if (o->getBroadphaseHandle()) world_->removeCollisionObject(o);
}

// Builds into a separate bundle and leaves the slot alone, so the old shape stays in place until
// the caller has dealt with the objects using it.
PhysicsWorld::ShapeBuild PhysicsWorld::BuildShape(const ColliderSlot& s) const {
  // Sizes that are not numbers take the defaults: Bullet must never see a NaN.
  ColliderShape p = s.params;
  p.size = FiniteOr(p.size, Vector3::one());
  p.radius = FiniteOr(p.radius, 0.5f);
  p.height = FiniteOr(p.height, 2);
  // Mirrored scales count by size for boxes, spheres and capsules. Meshes below use the signed
  // scale, so a mirrored mesh stays mirrored.
  Vector3 sc = Abs(FiniteOr(s.scale, Vector3::one()));
  ShapeBuild out;
  switch (p.kind) {
    case ColliderShape::Kind::Box: {
      Vector3 h = Vector3::Scale(Abs(p.size), sc) * 0.5f;
      // Half extents have a floor of 5 mm, so a box of size 0 along one axis becomes a plate 1 cm
      // thick.
      h = {std::max(h.x, 0.005f), std::max(h.y, 0.005f), std::max(h.z, 0.005f)};
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // Bullet keeps its margin inside the box: thin boxes need a thinner one, set before
      // the box takes its size.
      float margin = std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z}));
      // A half extent of 0.005 gives a margin of 0.0025 and leaves a core of 0.0025, which add up
      // to 0.005 again. With the smallest half extent at 0.08 or more, the default margin of 0.04
      // stays.
      if (margin < 0.04f) {
        box->setMargin(margin);
        box->setImplicitShapeDimensions(ToBt(h) - btVector3(margin, margin, margin));
      }
      out.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere:
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
      // gives 1.5.
      out.shape =
          std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(p.radius) * MaxAbs(sc)));
      break;
    case ColliderShape::Kind::Capsule: {
      CapsuleScale cs = ScaleCapsule(p.direction, sc);
      float r = std::max(1e-3f, std::fabs(p.radius) * cs.across);
      // The component's height includes both round caps, while Bullet wants the straight part
      // between them: radius 0.5 and height 2 leave 1. A height below twice the radius leaves 0,
      // which is a sphere.
      float mid = std::max(0.0f, std::fabs(p.height) * cs.along - 2 * r);
      if (cs.axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, mid);
      else if (cs.axis == 2)
        out.shape = std::make_unique<btCapsuleShapeZ>(r, mid);
      else
        out.shape = std::make_unique<btCapsuleShape>(r, mid);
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
        // The false puts off the bounding box, which would otherwise be worked out again for every
        // point; the call after the loop does it once.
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
      // This array refers to the two buffers without copying them, and the mesh shape in turn
      // refers to the array. Indices, vertices and array must therefore stay alive and unresized
      // as long as the shape; moving or swapping the vectors keeps their buffers where they are.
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

// Swaps instead of assigning: the old shape and its mesh data end up in the caller's bundle and
// live until that goes out of scope. By then the caller must have pointed Bullet at the new shape.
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
  // Has to be known before BuildShape, which turns a mesh into a hull when it belongs to a body.
  s.body = s.controller ? -1 : FindBodySlot(c);
  // A solid collider becomes part of its body's shape. A trigger under a body keeps its own
  // object, yet is listed in attached so that it follows the body.
  s.child = s.body >= 0 && !s.isTrigger;
  ShapeBuild build = BuildShape(s);
  Install(s, build);
  if (s.body >= 0) {
    BodySlot& b = bodies_[static_cast<size_t>(s.body)];
    b.attached.push_back(slot);
    if (s.child) {
      // The rebuild is left to the end of the flush, so that colliders attached together share it.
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
    // Taken off the list before RebuildBody reads it, or the collider would be built straight back
    // in. The shape itself stays in the slot, so it still exists while the body changes over.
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
  // What follows a body or a character is kinematic: it is placed by us and not moved by the
  // solver.
  if (s.controller || s.body >= 0)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  int role = RoleOf(s);
  // Contacts are still found and can be reported, but they push nothing.
  if (role & (kTrigger | kNoSolid)) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  btTransform pose = PoseOf(*s.collider, s.params);
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  // Collider objects carry their slot, zero or above; bodies use -2 and below, so one number tells
  // both the kind and the slot.
  o->setUserIndex(slot);
  o->setUserIndex2(role);
  o->setUserIndex3(s.body);
  AddObject(o.get(), s.layer);
  // Static objects sleep (Bullet then skips them against sleeping bodies); what moves with a
  // body or a character stays awake.
  if (flags & btCollisionObject::CF_STATIC_OBJECT)
    o->setActivationState(ISLAND_SLEEPING);
  else
    o->forceActivationState(DISABLE_DEACTIVATION);
  s.object = std::move(o);
}

void PhysicsWorld::RebuildBody(int bi) {
  BodySlot& b = bodies_[static_cast<size_t>(bi)];
  Rigidbody& rb = *b.rb;
  b.shapeDirty = false;
  // The body leaves the world while its shape, flags and layer change, because Bullet sorts and
  // pairs it by these when it is added again.
  if (b.body && b.body->getBroadphaseHandle()) world_->removeRigidBody(b.body.get());
  b.children.clear();
  for (int k : b.attached)
    if (colliders_[static_cast<size_t>(k)].child) b.children.push_back(k);
  const btTransform pose = BodyPose(b);
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> old = std::move(b.compound);  // Bullet may still point at it
  b.single = -1;
  // The common case of one solid collider on the body's own object, with no offsets, uses the
  // collider's shape directly and saves a compound. Any centre or centerOfMass other than zero
  // would put shape and body origin apart, so it goes through the compound below.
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
    // Above 8 children the compound keeps a tree of their boxes to search; with fewer it tests
    // them in turn.
    b.compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    const btTransform inv = pose.inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderSlot& s = colliders_[static_cast<size_t>(b.children[i])];
      // The child's world pose seen from the body's origin, so the centre of mass offset is
      // already in it.
      s.local = inv * PoseOf(*s.collider, s.params);
      s.childIndex = static_cast<int>(i);
      b.compound->addChildShape(s.local, s.shape.get());
    }
    shape = b.compound.get();
  }
  // The Bullet body is made once and kept through later rebuilds, so its speeds survive a change
  // of shape.
  if (!b.body) {
    // Zero mass means immovable to Bullet, hence the floor.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, shape);
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    info.m_friction = kFriction;
    info.m_rollingFriction = 0.0f;
    b.body = std::make_unique<btRigidBody>(info);
    // Speeds and forces given to the component before its Bullet body existed take effect now. The
    // stored force is then emptied so that it is not applied twice.
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    b.body->applyCentralForce(ToBt(rb.pendingForce_));
    rb.pendingForce_ = Vector3{};
    // Without this flag, adding a dynamic body to the world would give it the world's gravity and
    // override useGravity.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  } else {
    b.body->setCollisionShape(shape);
  }
  b.body->setWorldTransform(pose);
  // Bullet derives a kinematic body's speed from the gap between these two poses; setting both
  // makes the placement a jump without speed.
  b.body->setInterpolationWorldTransform(pose);
  // Body 0 becomes -2 and body 3 becomes -5; -2 minus the index gives the slot back. -1 stays
  // free, being Bullet's value for an unset index.
  b.body->setUserIndex(-2 - bi);
  b.body->setUserIndex3(bi);
  b.seenChange = rb.transform().changeCount();
  b.layer = rb.gameObject().layer & 31;
  b.centerOfMass = rb.centerOfMass;
  // Comes before the add, since Bullet looks at the flags when the body joins, and before the
  // activation state, which depends on b.isKinematic.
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
    // Pairs are filtered when they form, so the trigger joins again to be judged by its new role.
    RemoveObject(s.object.get());
    AddObject(s.object.get(), s.layer);
  }
}

// Compares each group of settings with the copy in the slot and passes on what changed; force
// passes on the lot, as a rebuild needs. The collision shape must already be set, because inertia
// and the sweep radius are worked out from it.
void PhysicsWorld::ApplyBodySettings(BodySlot& b, bool force) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const float dt = runtime_ ? runtime_->fixedDeltaTime() : 0.02f;
  if (force || rb.isKinematic != b.isKinematic || rb.mass != b.mass) {
    b.isKinematic = rb.isKinematic;
    b.mass = rb.mass;
    // Read before setMassProps, which marks a body of zero mass as static. Writing these flags
    // back afterwards drops that mark, so the body counts as kinematic.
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
  // The step length is compared too, because the converted damping depends on it.
  if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dragStep) {
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.dragStep = dt;
    // The engine's drag divides speed by (1 + drag dt) each step; Bullet multiplies by
    // (1 - damping)^dt.
    auto damping = [dt](float drag) {
      if (drag <= 0) return 0.0f;
      // With drag 1 and a step of 0.02 this is 1 - 1.02^-50, about 0.63. Bullet then raises the
      // remaining 0.37 to the power 0.02, which gives 0.98, or 1 / 1.02 as wanted.
      return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    body.setDamping(damping(rb.drag), damping(rb.angularDrag));
  }
  if (force || rb.constraints != b.constraints) {
    b.constraints = rb.constraints;
    int c = rb.constraints;
    // A factor of 0 cancels movement along that world axis, and 1 leaves it free.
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
      // A threshold of zero switches the sweep off.
      body.setCcdMotionThreshold(0);
      body.setCcdSweptSphereRadius(0);
    } else {
      // Sweep a sphere a little smaller than the body's thinnest side whenever it moves more
      // than that side in one step.
      btVector3 lo, hi;
      body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 half = (hi - lo) * 0.5f;
      // Half extents of 0.5, 0.5 and 0.1 give r = 0.1, so a threshold of 0.05 and a sphere of
      // radius 0.09.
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
  // With keepPushing the old pose stays here, and Bullet can read the jump of a kinematic body as
  // speed; otherwise the jump carries none.
  if (!keepPushing) b.body->setInterpolationWorldTransform(pose);
  // Automatic box updates are off for objects at rest, so a moved body would otherwise be looked
  // for at its old place.
  if (b.body->getBroadphaseHandle()) world_->updateSingleAabb(b.body.get());
  // A sleeping body moved into the air would hang there unless woken.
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
  // The body's origin is its centre of mass, so a new centre shifts the origin and the place of
  // each child within the body.
  if (!(rb.centerOfMass == b.centerOfMass)) {
    b.centerOfMass = rb.centerOfMass;
    RebuildBody(bi);
  }
  int layer = rb.gameObject().layer & 31;
  if (layer != b.layer) {
    b.layer = layer;
    // Group and mask are taken when a body joins, so a new layer needs a new add.
    world_->removeRigidBody(b.body.get());
    world_->addRigidBody(b.body.get(), 1 << layer, matrix_[static_cast<size_t>(layer)]);
    if (b.isKinematic) b.body->forceActivationState(DISABLE_DEACTIVATION);
  }
  const Transform& t = rb.transform();
  // A count we have not stored means that something other than WriteBack moved the transform: the
  // body follows it, with its speed kept.
  if (t.changeCount() != b.seenChange) {
    b.seenChange = t.changeCount();
    TeleportBody(b, false);
  }
  if (b.hasMovePosition || b.hasMoveRotation) {
    btTransform pose = b.body->getWorldTransform();
    Quaternion rot = b.hasMoveRotation ? b.moveRotation : FromBt(pose.getRotation());
    // A missing half of the target comes from the present pose. With a rotation alone, the offset
    // subtracted here is added back below, so the body turns about its centre of mass, which stays
    // put.
    Vector3 pos =
        b.hasMovePosition ? b.movePosition : FromBt(pose.getOrigin()) - rot * rb.centerOfMass;
    pose = ToBt(pos + rot * rb.centerOfMass, rot);
    b.body->setWorldTransform(pose);
    // A dynamic body jumps and its target is used up. A kinematic one keeps its old interpolation
    // pose, so Bullet sees a speed and pushes what is in the way; Step clears that target after
    // the simulation.
    if (!b.isKinematic) {
      b.body->setInterpolationWorldTransform(pose);
      b.body->activate(true);
      b.hasMovePosition = b.hasMoveRotation = false;
    }
    world_->updateSingleAabb(b.body.get());
  }
  // Speeds past what floats hold would overflow Bullet's boxes mid-step: stopped first.
  if (!std::isfinite(b.body->getLinearVelocity().length2()) ||
      !std::isfinite(b.body->getAngularVelocity().length2())) {
    Debug::LogError("Rigidbody \"" + rb.name() + "\": its motion stopped being a number; reset");
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
  }
  // Taken before the step, as the solver will replace it with the speed after any impact.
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
  // The world scale means a walk through the parents, so it is read again only when the transform
  // has changed.
  Vector3 scale = moved ? t.lossyScale() : s.scale;
  if (!(params == s.params) || !(scale == s.scale)) {
    s.params = params;
    s.scale = scale;
    moved = true;  // a new centre is a new pose
    ShapeBuild build = BuildShape(s);
    if (s.object) {
      // Taken out and added again so that contact data made for the old shape goes with it. The
      // old shape lives in build until this block ends, by which time the object points to the new
      // one.
      RemoveObject(s.object.get());
      Install(s, build);
      s.object->setCollisionShape(s.shape.get());
      AddObject(s.object.get(), s.layer);
    } else {
      Install(s, build);
      // The body must pick up the new shape before build goes out of scope and frees the old one.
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
    // A solid collider on a body has no object: the layer is noted, but the pair filter goes by
    // the body's layer.
    if (s.object) {
      RemoveObject(s.object.get());
      AddObject(s.object.get(), layer);
    }
  }
  if (moved) SyncColliderPose(slot);
}

void PhysicsWorld::SyncColliderPose(int slot) {
  ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  const Collider& c = *s.collider;
  // Stored before the pose is checked, so a bad transform is reported once for each change and not
  // at every sync.
  s.seenChange = c.transform().changeCount();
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
    // Without a compound, the collider shares the body's own transform and has no separate place
    // to update.
    if (b.compound) {
      // Moved within its body (the body's own moves are the body's business).
      btTransform local = BodyPose(b).inverse() * PoseOf(c, s.params);
      // When the whole body moves, the child's count changes but its local pose does not, and the
      // compound is left alone. Two rows of the basis are enough to compare, as the third row of a
      // rotation follows from them.
      if (!(local.getOrigin() - s.local.getOrigin()).fuzzyZero() ||
          !(local.getBasis()[0] - s.local.getBasis()[0]).fuzzyZero() ||
          !(local.getBasis()[1] - s.local.getBasis()[1]).fuzzyZero()) {
        s.local = local;
        // The true makes the compound work out its own box again, which the body's box below is
        // derived from.
        b.compound->updateChildTransform(s.childIndex, local, true);
        world_->updateSingleAabb(b.body.get());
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
  // Colliders that switched between trigger and solid were queued by SyncCollider; this gives them
  // their place before the step or query.
  Flush();
}

void PhysicsWorld::PrepareQuery() {
  // Settings once a frame; transforms once after each step and once in each frame, so game
  // code that moves something in Update and then asks finds it where it put it. Queries in
  // between cost no scan.
  long long frame = runtime_ ? runtime_->frameCount() : 0;
  if (frame != querySyncFrame_) {
    querySyncFrame_ = frame;
    // A full sync covers the poses as well, so the smaller one is no longer due.
    posesDirty_ = false;
    SyncAll();
  } else if (posesDirty_) {
    posesDirty_ = false;
    SyncPoses();
  } else {
    // Components registered since the last query must still be found by this one.
    Flush();
  }
}

// The light version of SyncAll: it compares change counts and moves what differs, leaving sizes,
// layers and body settings for the full sync.
void PhysicsWorld::SyncPoses() {
  Flush();
  for (auto& b : bodies_)
    if (b.rb && b.body && b.rb->transform().changeCount() != b.seenChange) {
      b.seenChange = b.rb->transform().changeCount();
      TeleportBody(b, false);
    }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const ColliderSlot& s = colliders_[i];
    if (s.collider && !s.pending && s.collider->transform().changeCount() != s.seenChange)
      SyncColliderPose(static_cast<int>(i));
  }
}

void PhysicsWorld::WriteBack(BodySlot& b) {
  Rigidbody& rb = *b.rb;
  if (!Finite(b.body->getWorldTransform()) ||
      !std::isfinite(b.body->getLinearVelocity().length2())) {
    // Blown up (forces past what floats hold): back where its transform says, at rest.
    Debug::LogError("Rigidbody \"" + rb.name() + "\": its motion stopped being a number; reset");
    btTransform back = BodyPose(b);
    // If even the transform is not a number, the world's origin is the last resort.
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
  // The reverse of BodyPose: from the centre of mass back to the transform's position.
  t.SetPositionAndRotation(FromBt(pose.getOrigin()) - rot * rb.centerOfMass, rot);
  // Read after our own write; with the old count the next sync would take the simulation's result
  // for a teleport.
  b.seenChange = t.changeCount();
  for (int k : b.attached) {
    ColliderSlot& s = colliders_[static_cast<size_t>(k)];
    const Transform& ct = s.collider->transform();
    // Moving the body moved its children's transforms too. Noting their counts here spares the
    // next sync from handling them as moved by game code.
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
  // The sync just done counts for this frame, so the next query checks poses alone.
  querySyncFrame_ = runtime_ ? runtime_->frameCount() : 0;
  // With zero substeps Bullet makes one step of exactly dt, without saving up time or
  // interpolating.
  if (!bodies_.empty() || !colliders_.empty()) world_->stepSimulation(dt, 0, dt);
  ++steps_;
  for (auto& b : bodies_) {
    if (!b.rb || !b.body) continue;
    bool active = b.body->isActive();
    if (b.isKinematic) {
      // A kinematic body is written back only when it had a move target; otherwise its transform
      // is already the source of its pose.
      if (b.hasMovePosition || b.hasMoveRotation) WriteBack(b);
      b.hasMovePosition = b.hasMoveRotation = false;
    } else if (active || b.wasActive) {
      WriteBack(b);
    }
    b.wasActive = active;
  }
  posesDirty_ = true;  // the callbacks and whatever runs after them may move things
  DeliverContacts();
}

void PhysicsWorld::DeliverContacts() {
  CollectPairs();
  DiffAndDeliver();
}

void PhysicsWorld::SetGravity(Vector3 g) {
  gravity_ = g;
  // The bodies ignore the world's own gravity through their flag, so the loop below hands the new
  // value to each that uses it.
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
    // Row x, bit y. Both directions are set because the filter asks both sides: for layers 8 and
    // 9, bit 9 changes in row 8 and bit 8 in row 9.
    if (ignore)
      matrix_[static_cast<size_t>(x)] &= ~(1 << y);
    else
      matrix_[static_cast<size_t>(x)] |= (1 << y);
  };
  set(a, b);
  set(b, a);
  RefreshLayers(a, b);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // Layers outside 0 to 31 count as not ignored, with no error.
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

// ---------------------------------------------------------------- for the components

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) {
  // Flushes first, so a collider registered a moment ago already knows its body.
  Flush();
  const ColliderSlot* s = SlotOf(c);
  if (!s || s->body < 0) return nullptr;
  return bodies_[static_cast<size_t>(s->body)].rb;
}

// Gives null for an unregistered body. The pointer survives rebuilds, but not RemoveBody, which
// destroys the Bullet body.
btRigidBody* PhysicsWorld::BodyOf(const Rigidbody& rb) {
  Flush();
  if (rb.slot_ < 0) return nullptr;
  BodySlot& b = bodies_[static_cast<size_t>(rb.slot_)];
  // A body switched between kinematic and dynamic takes its new kind now, not at the next
  // step: a push in the same frame must meet the body's mass.
  if (b.body && b.rb && rb.isKinematic != b.isKinematic) RebuildBody(rb.slot_);
  // Nor does it wait to follow a transform that game code moved: a query or a push in the same
  // frame meets the body where it was put.
  if (b.body && b.rb && rb.transform().changeCount() != b.seenChange) {
    b.seenChange = rb.transform().changeCount();
    TeleportBody(b, false);
  }
  return b.body.get();
}

btCollisionObject* PhysicsWorld::ObjectOf(const Collider& c) {
  Flush();
  const ColliderSlot* s = SlotOf(c);
  // Null for solid colliders on a body too: their shape is part of the body, which has the object.
  return s ? s->object.get() : nullptr;
}

// Called after a controller has moved itself, so that its object is at the new place at once. A
// pending controller needs nothing, as Attach will read its current pose.
void PhysicsWorld::ControllerMoved(CharacterController& cc) {
  ColliderSlot* s = SlotOf(cc);
  if (!s || s->pending || !s->object) return;
  btTransform pose = PoseOf(cc, s->params);
  s->object->setWorldTransform(pose);
  s->object->setInterpolationWorldTransform(pose);
  world_->updateSingleAabb(s->object.get());
  // Marks the move as already handled, so the next sync does not repeat it.
  s->seenChange = cc.transform().changeCount();
}
