/*
 * Answers ray, sweep and overlap questions by running a Bullet test with a callback that filters
 * hits and maps them to collider slots. QueryFilter holds the filter and Filtered plugs it into
 * each Bullet callback type; the callbacks store slots, fractions and normals, which the
 * PhysicsWorld methods turn into RaycastHit or Collider results. World queries call PrepareQuery
 * or Flush before they test or look up slots. Overlap also shares queryStamp_ and stamp_ between
 * calls to list a collider once.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

// Rays, sweeps and overlaps against the world, filtered by layer mask and trigger choice at
// Bullet's broadphase and again per collider (a compound body's parts may differ).

namespace {
// Rays longer than this are cut: Bullet works in floats and a hit's distance is a fraction
// of the ray, so a longer ray would blur it.
constexpr float kMaxRay = 10000.0f;
}  // namespace

// Bit n of the mask stands for layer n, so layer 8 needs 256 set. The & 31 keeps the shift within
// the mask's 32 bits.
bool PhysicsWorld::AcceptSlot(int slot, int mask, bool triggers) const {
  if (slot < 0) return false;
  const ColliderSlot& s = colliders_[static_cast<size_t>(slot)];
  if (!s.collider) return false;
  // The object's layer as it is now: game code often moves an object to another layer and
  // queries at once.
  if (!((1u << (s.collider->gameObject().layer & 31)) & static_cast<unsigned>(mask))) return false;
  return triggers || !s.isTrigger;
}

// A cheap first test on the whole object. A body with several parts passes whatever their layers
// are, because QueryFilter::Slot decides once the part is known.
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
  // May be null, which leaves no object out.
  const btCollisionObject* ignore;
  const Transform* ignoreTree = nullptr;  // colliders on this object or below it
  bool Object(const btCollisionObject* o) const {
    return o != ignore && world->AcceptObject(o, mask, triggers);
  }
  // Gives the slot of the part that was hit, or -1 when it is refused. An unknown part arrives
  // here as -1 and AcceptSlot turns it down, so the colliders_ lookup below has a valid index.
  int Slot(const btCollisionObject* o, int child) const {
    int s = world->ColliderIndexAt(o, child);
    if (!world->AcceptSlot(s, mask, triggers)) return -1;
    if (ignoreTree &&
        world->colliders_[static_cast<size_t>(s)].collider->transform().IsChildOf(*ignoreTree))
      return -1;
    return s;
  }
};

// A Bullet callback that looks only at what the filter lets through.
template <class Callback>
struct Filtered : Callback {
  explicit Filtered(QueryFilter f) : filter(f) {}
  QueryFilter filter;
  // Does not call the base version, so Bullet's own group and mask test has no say in these
  // queries.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
};

// The part of a hit object that was hit: a mesh's triangle or a compound's child, -1 for none.
int HitPart(const btCollisionWorld::LocalShapeInfo* info) {
  // For a mesh that is its object's single collider the triangle number does no harm:
  // ColliderIndexAt looks at the part just for bodies with several children.
  return info ? info->m_triangleIndex : -1;
}

// Only the rotation is applied, as a normal is a direction and must not be moved by the object's
// position.
btVector3 WorldNormal(const btCollisionObject* o, const btVector3& normal, bool inWorld) {
  return inWorld ? normal : o->getWorldTransform().getBasis() * normal;
}

struct ClosestRayCallback : Filtered<btCollisionWorld::RayResultCallback> {
  using Filtered::Filtered;
  int slot = -1;
  btVector3 normal;
  // Bullet reports hits nearer than m_closestHitFraction, so an accepted one simply replaces the
  // last. A refused one leaves the fraction alone, so that a filtered collider does not hide what
  // lies behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int s = filter.Slot(r.m_collisionObject, HitPart(r.m_localShapeInfo));
    if (s < 0) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    slot = s;
    normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
    return r.m_hitFraction;
  }
};

// Leaves m_closestHitFraction untouched, since lowering it would make Bullet skip the colliders
// further along the ray.
struct AllRayCallback : Filtered<btCollisionWorld::RayResultCallback> {
  using Filtered::Filtered;
  struct Hit {
    float fraction;
    int slot;
    btVector3 normal;
  };
  std::vector<Hit> hits;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int s = filter.Slot(r.m_collisionObject, HitPart(r.m_localShapeInfo));
    if (s < 0) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
    // A mesh reports each triangle: keep the nearest hit per collider.
    for (auto& h : hits)
      if (h.slot == s) {
        // Triangles come in no promised order, so a later one may be nearer: 0.6 then 0.4 on the
        // same slot keeps 0.4 and its normal.
        if (r.m_hitFraction < h.fraction) h = {r.m_hitFraction, s, n};
        return m_closestHitFraction;
      }
    hits.push_back({r.m_hitFraction, s, n});
    return m_closestHitFraction;  // 1: keep going
  }
};

// Keeps the nearest surface that faces the motion. The checks come before the fraction is stored,
// so a rejected contact does not shorten the sweep.
struct SweepCallback : Filtered<btCollisionWorld::ConvexResultCallback> {
  SweepCallback(QueryFilter f, btVector3 d, bool skipStart)
      : Filtered(f), dir(d), skipStartOverlaps(skipStart) {}
  btVector3 dir;
  bool skipStartOverlaps;
  int slot = -1;
  btVector3 normal, point;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int s = filter.Slot(r.m_hitCollisionObject, HitPart(r.m_localShapeInfo));
    if (s < 0) return m_closestHitFraction;
    btVector3 n = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorld);
    // Surfaces the motion leaves or slides along do not stop it.
    if (n.dot(dir) >= 0) return m_closestHitFraction;
    // A fraction of 0 means the shapes touched before any motion.
    if (skipStartOverlaps && r.m_hitFraction <= 0) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    slot = s;
    normal = n;
    // Despite its name, Bullet gives this point in world space for convex sweeps.
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

// Serves two callers: Overlap sets slots and stamps and gets each collider once, Penetrations sets
// penetrations and gets one entry per contact point. stamps must be set whenever slots is.
struct OverlapCallback : Filtered<btCollisionWorld::ContactResultCallback> {
  OverlapCallback(QueryFilter f, const btCollisionObject* q) : Filtered(f), query(q) {}
  const btCollisionObject* query;
  std::vector<int>* slots = nullptr;
  std::vector<PhysicsWorld::Penetration>* penetrations = nullptr;
  std::vector<uint32_t>* stamps = nullptr;
  uint32_t stamp = 0;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;  // near is not touching
    // Bullet may pass the query object on either side, so the other object and its part index are
    // picked to match.
    const bool queryIs0 = w0->getCollisionObject() == query;
    const btCollisionObject* other = queryIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    int s = filter.Slot(other, queryIs0 ? index1 : index0);
    if (s < 0) return 0;
    if (penetrations) {
      // The normal points from the second object to the first.
      btVector3 n = queryIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      // The depth is stored as a positive number, so a distance of -0.05 becomes 0.05, with the
      // normal pointing towards the query object.
      penetrations->push_back({FromBt(n), -cp.getDistance()});
    }
    // Several contact points can name the same slot; the stamp lets just the first one of this
    // query add it.
    if (slots && (*stamps)[static_cast<size_t>(s)] != stamp) {
      (*stamps)[static_cast<size_t>(s)] = stamp;
      slots->push_back(s);
    }
    return 0;
  }
};

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask, bool triggers,
                           RaycastHit* hit) {
  PrepareQuery();
  const float len = dir.magnitude();
  // Written as negated comparisons so that NaN is refused too, along with a zero direction or
  // distance.
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  const Vector3 d = dir / len;
  // An infinite distance becomes 10000 here, which gives Bullet a finite end point.
  const float dist = std::min(maxDistance, kMaxRay);
  ClosestRayCallback cb({this, mask, triggers, nullptr});
  world_->rayTest(ToBt(origin), ToBt(origin + d * dist), cb);
  if (cb.slot < 0) return false;
  if (hit) {
    const ColliderSlot& s = colliders_[static_cast<size_t>(cb.slot)];
    // The fraction is of the cut ray: 0.25 with dist 40 is a distance of 10. Using maxDistance
    // would be wrong for long rays.
    hit->distance = cb.m_closestHitFraction * dist;
    hit->point = origin + d * hit->distance;
    // A near-zero normal cannot be normalized, so straight up stands in for it.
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
  // Hits are stored in the order Bullet finds them, not by distance.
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

// Moves the shape along dir without turning it. Unlike the rays, a maxDistance of 0 is accepted.
// ignore leaves out one Bullet object, ignoreTree the colliders on a transform and below it.
bool PhysicsWorld::ConvexCast(const btConvexShape& shape, Vector3 from, Quaternion rot, Vector3 dir,
                              float maxDistance, int mask, bool triggers, RaycastHit* hit,
                              const btCollisionObject* ignore, bool skipStartOverlaps,
                              const Transform* ignoreTree) {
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
    // This is how far the shape travels before touching, not the distance from its start to the
    // hit point.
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
  // A temporary object for contactTest; it is not added to the world, so other queries do not see
  // it.
  btCollisionObject query;
  query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  query.setWorldTransform(ToBt(pos, rot));
  std::vector<int> slots;
  // New entries start at 0, a value stamp_ does not have during a query, so they count as not yet
  // seen.
  queryStamp_.resize(colliders_.size(), 0);
  // A new stamp makes the old marks stale without clearing the array. When the counter wraps to 0,
  // marks from long ago could match again, so they are wiped and counting restarts at 1.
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

// Lists the contacts pushing into object, triggers left out. The object is both the query and the
// ignored one, so it does not report itself if it is in the world.
void PhysicsWorld::Penetrations(btCollisionObject& object, int mask, std::vector<Penetration>& out,
                                const Transform* ignoreTree) {
  out.clear();
  Flush();
  OverlapCallback cb({this, mask, false, &object, ignoreTree}, &object);
  cb.penetrations = &out;
  world_->contactTest(&object, cb);
}

// Tests this one collider by itself, so no layer mask or trigger choice applies and nothing in
// front can block the ray.
bool PhysicsWorld::RaycastCollider(const Collider& c, Vector3 origin, Vector3 dir,
                                   float maxDistance, RaycastHit* hit) {
  Flush();
  const ColliderSlot* s = SlotOf(c);
  const float len = dir.magnitude();
  if (!s || !s->shape || !(len > 1e-12f) || !(maxDistance > 0)) return false;
  const Vector3 d = dir / len;
  const float dist = std::min(maxDistance, kMaxRay);
  // The probe carries the collider's own shape at the pose PoseOf gives, so the test does not go
  // through the collider's object in the world.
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
