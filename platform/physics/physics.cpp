/*
 * Answers the Physics and LayerMask calls by passing them to PhysicsWorld, after building Bullet
 * shapes from the arguments and settling whether triggers count. Casts and overlaps look the world
 * up with Find and report nothing hit when there is none, while the setters and the layer names go
 * through Get and use its result unchecked. Query shapes live on the stack for a single call.
 * Several calls rest on others: Linecast on Raycast, OverlapSphere and CheckSphere on
 * OverlapSphereNonAlloc, and GetMask on NameToLayer.
 */
#include "platform/physics/physics.h"

#include "platform/engine/facades.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

namespace {
// An explicit choice beats the world's setting, which is read for UseGlobal alone. Of the other
// values, Collide counts triggers and the rest leave them out.
bool HitTriggers(QueryTriggerInteraction q, const PhysicsWorld& w) {
  return q == QueryTriggerInteraction::UseGlobal ? w.queriesHitTriggers
                                                 : q == QueryTriggerInteraction::Collide;
}

// A capsule between two end-sphere centres: its shape and its pose.
struct CapsuleBetween {
  btCapsuleShape shape;
  Vector3 center;
  Quaternion rotation;
  // Bullet's capsule stands along y and takes the distance between its end-sphere centres as
  // height, caps not included, so the length of b - a fits as it is. Ends 2 apart with radius 0.5
  // make a capsule 3 long from tip to tip.
  CapsuleBetween(Vector3 a, Vector3 b, float radius)
      : shape(std::max(radius, 1e-3f), (b - a).magnitude()),
        center((a + b) * 0.5f),
        rotation(FromTo(Vector3::up(), (b - a).normalized())) {}
  // The shortest turn between two unit vectors: normalizing (cross, 1 + dot) halves the angle
  // without trigonometry. From y to x the cross product is (0, 0, -1) and the dot 0, so (0, 0, -1,
  // 1) becomes a quarter turn about -z.
  static Quaternion FromTo(Vector3 from, Vector3 to) {
    // Two equal end points give no direction; the capsule is then a sphere and needs no turn.
    if (to.sqrMagnitude() == 0) return {};
    Vector3 axis = Vector3::Cross(from, to);
    float d = Vector3::Dot(from, to);
    // Parallel vectors have no cross product to turn about, and opposite ones would leave all four
    // parts zero. The half turn about x fits the opposite case because `from` is the y axis here;
    // it would not do for a `from` that is not perpendicular to x.
    if (axis.sqrMagnitude() < 1e-12f) return d > 0 ? Quaternion{} : Quaternion{1, 0, 0, 0};
    return Quaternion{axis.x, axis.y, axis.z, 1 + d}.Normalized();
  }
};
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  // The world is tested first because HitTriggers reads from it.
  return w &&
         w->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers, *w), &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w &&
         w->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers, *w), nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  if (PhysicsWorld* w = PhysicsWorld::Find())
    w->RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(triggers, *w), out);
  return out;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
  // The direction goes in at full length with the distance beside it, so this relies on
  // maxDistance being in world units whatever the direction's length. From (0, 0, 0) to (0, 0, 5)
  // both lengths are 5.
  return Raycast(start, end - start, hit, (end - start).magnitude(), layerMask, triggers);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return false;
  // A zero or negative radius still sweeps a tiny sphere.
  btSphereShape sphere(std::max(radius, 1e-3f));
  return w->ConvexCast(sphere, origin, {}, direction, maxDistance, layerMask,
                       HitTriggers(triggers, *w), &hit);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                          RaycastHit& hit, float maxDistance, int layerMask,
                          QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return false;
  CapsuleBetween c(point1, point2, radius);
  return w->ConvexCast(c.shape, c.center, c.rotation, direction, maxDistance, layerMask,
                       HitTriggers(triggers, *w), &hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(position, radius, out, layerMask, triggers);
  return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction triggers) {
  // Cleared before anything can return, so hits from an earlier query never remain, and a caller
  // that keeps the vector reuses its memory.
  results.clear();
  PhysicsWorld* w = PhysicsWorld::Find();
  // Written this way round to refuse NaN along with negative radii, which `radius < 0` would let
  // through. Zero is accepted and raised to 0.0001, close to a point test.
  if (!w || !(radius >= 0)) return 0;
  btSphereShape sphere(std::max(radius, 1e-4f));
  w->Overlap(sphere, position, {}, layerMask, HitTriggers(triggers, *w), results);
  return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return out;
  // Signs are dropped and a flat box gets a little thickness on each axis.
  btVector3 h(std::max(std::fabs(halfExtents.x), 1e-3f), std::max(std::fabs(halfExtents.y), 1e-3f),
              std::max(std::fabs(halfExtents.z), 1e-3f));
  btBoxShape box(h);
  // A fixed margin could be thicker than a small box, so it is held to half the smallest half
  // size. The core is then set to what the margin leaves, so that both add up to `h`: a half size
  // of 0.02 gets margin 0.01 and core 0.01.
  float margin = std::min(0.04f, 0.5f * std::min({h.x(), h.y(), h.z()}));
  box.setMargin(margin);
  box.setImplicitShapeDimensions(h - btVector3(margin, margin, margin));
  w->Overlap(box, center, orientation.Normalized(), layerMask, HitTriggers(triggers, *w), out);
  return out;
}

std::vector<Collider*> Physics::OverlapCapsule(Vector3 point0, Vector3 point1, float radius,
                                               int layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return out;
  CapsuleBetween c(point0, point1, radius);
  w->Overlap(c.shape, c.center, c.rotation, layerMask, HitTriggers(triggers, *w), out);
  return out;
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
  // Gathers every overlap just to learn whether there is one, so it costs as much as
  // OverlapSphere.
  std::vector<Collider*> out;
  return OverlapSphereNonAlloc(position, radius, out, layerMask, triggers) > 0;
}

Vector3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Find();
  // Without a world, callers still get a usable downward pull.
  return w ? w->gravity() : Vector3{0, -9.81f, 0};
}
void Physics::SetGravity(Vector3 g) { PhysicsWorld::Get().SetGravity(g); }

bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return !w || w->queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) { PhysicsWorld::Get().queriesHitTriggers = on; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

// An empty name clears a layer and skips the duplicate check, so several layers can be nameless.
// Other names must be unique, which gives NameToLayer a single answer; giving a layer the name it
// already has succeeds.
bool Physics::SetLayerName(int layer, const std::string& name) {
  auto& names = PhysicsWorld::Get().layerNames();
  const bool builtIn = layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
  if (layer < 0 || layer > 31 || builtIn) {
    Debug::LogError("SetLayerName: layer " + std::to_string(layer) +
                    " cannot be named (the free layers are 3 and 6 to 31)");
    return false;
  }
  for (int i = 0; i < 32; ++i)
    if (i != layer && !name.empty() && names[static_cast<size_t>(i)] == name) {
      Debug::LogError("SetLayerName: \"" + name + "\" already names layer " + std::to_string(i));
      return false;
    }
  names[static_cast<size_t>(layer)] = name;
  return true;
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncAll();
}

int LayerMask::NameToLayer(const std::string& name) {
  // A cleared layer holds an empty name, so without this check an empty query would match it.
  if (name.empty()) return -1;
  auto& names = PhysicsWorld::Get().layerNames();
  for (int i = 0; i < 32; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  // The same answer as for a layer without a name.
  if (layer < 0 || layer > 31) return "";
  return PhysicsWorld::Get().layerNames()[static_cast<size_t>(layer)];
}

// Unknown names are skipped without a message, so the mask may be 0. Names on layers 3 and 6 give
// 8 + 64 = 72. Layer 31 sets the sign bit, so a mask can be negative and is best compared with 0
// for equality.
int LayerMask::GetMask(std::initializer_list<std::string> names) {
  int mask = 0;
  for (const std::string& n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}
