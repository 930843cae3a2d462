/*
 * Turns the plain fields of each collider into a ColliderShape and measures that shape in world
 * units, which is what the bounds and the nearest point are worked out from. Measure reads the
 * transform at the time of the call, so those two answers follow an object as soon as it moves.
 * Enabling and disabling hand the collider to the PhysicsWorld service and take it out again, and
 * a negative slot_ marks one that is not registered. Ray tests and the attached body are left to
 * that world. Mesh data is checked once, when it is set, and a version number stands for it in the
 * shape.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/engine/facades.h"
#include "platform/physics/physics_world.h"

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// A shape in world units: where it is, how it turns, and its measures with scale applied.
struct WorldShape {
  Vector3 center;
  Quaternion rotation;
  Vector3 half;        // box: half size; mesh: half of the local box
  Vector3 meshOffset;  // mesh: centre of the local box
  float radius = 0;
  Vector3 axis;  // capsule: half of the segment between the end spheres
};

}  // namespace

// A direction outside 0..2 is clamped, so 7 counts as z. With direction 1 and scale (1, 2, 3),
// along is 2 and across is 3.
CapsuleScale ScaleCapsule(int direction, Vector3 scale) {
  CapsuleScale c;
  c.axis = std::clamp(direction, 0, 2);
  c.along = c.axis == 0 ? scale.x : c.axis == 1 ? scale.y : scale.z;
  c.across = c.axis == 0   ? std::max(scale.y, scale.z)
             : c.axis == 1 ? std::max(scale.x, scale.z)
                           : std::max(scale.x, scale.y);
  return c;
}

namespace {

// The signed scale places the centre, so a mirrored object mirrors its offset too; sizes use the
// absolute scale and never come out negative.
WorldShape Measure(const Collider& c, const ColliderShape& p) {
  const Transform& t = c.transform();
  WorldShape w;
  Vector3 scale = t.lossyScale();
  w.rotation = t.rotation();
  w.center = t.position() + w.rotation * Vector3::Scale(p.center, scale);
  // Must follow the centre: an upright shape drops its object's rotation, but its offset still
  // turns with the object.
  if (p.upright) w.rotation = Quaternion{};
  Vector3 sc = Abs(scale);
  switch (p.kind) {
    case ColliderShape::Kind::Box:
      w.half = Vector3::Scale(Abs(p.size), sc) * 0.5f;
      break;
    case ColliderShape::Kind::Sphere:
      // A sphere stays a sphere under uneven scale: radius 0.5 at scale (1, 2, 3) becomes 1.5.
      w.radius = std::fabs(p.radius) * MaxAbs(sc);
      break;
    case ColliderShape::Kind::Capsule: {
      CapsuleScale cs = ScaleCapsule(p.direction, sc);
      w.radius = std::fabs(p.radius) * cs.across;
      // Height includes both round ends, so the straight part is what two radii leave: height 2,
      // radius 0.5 at scale (1, 2, 3) gives radius 1.5 and 4 - 3 = 1, hence an axis 0.5 long. A
      // capsule shorter than its width gets 0 and acts as a sphere.
      float mid = std::max(0.0f, std::fabs(p.height) * cs.along - 2 * w.radius);
      Vector3 dir = cs.axis == 0   ? Vector3::right()
                    : cs.axis == 1 ? Vector3::up()
                                   : Vector3::forward();
      w.axis = w.rotation * (dir * (mid * 0.5f));
      break;
    }
    case ColliderShape::Kind::Mesh: {
      auto& m = static_cast<const MeshCollider&>(c);
      // A negative scale swaps the two corners, which the midpoint and Abs below tolerate: x from
      // -1 to 3 at scale -2 gives 2 and -6, so offset -2 and half size 4.
      Vector3 lo = Vector3::Scale(m.localMin(), scale), hi = Vector3::Scale(m.localMax(), scale);
      w.meshOffset = (lo + hi) * 0.5f;
      w.half = Abs(hi - lo) * 0.5f;
      w.center = t.position() + w.rotation * w.meshOffset;
      break;
    }
  }
  return w;
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
  Vector3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  // A capsule with no straight part has both ends in one place; the test avoids dividing by zero
  // and yields that point.
  float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
  return a + ab * t;
}
}  // namespace

void Collider::Bind(MethodTable<Collider>& m) { m.Field("isTrigger", &Collider::isTrigger); }

// The derived part is already destroyed here, so nothing called from this point may use shape(),
// which is pure virtual in Collider.
Collider::~Collider() {
  // OnDisable has normally taken it out; this is for one that never got it.
  if (slot_ >= 0)
    if (PhysicsWorld* w = runtime().FindService<PhysicsWorld>()) w->RemoveCollider(*this, true);
}

void Collider::OnEnable() { runtime().Service<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* w = runtime().FindService<PhysicsWorld>()) w->RemoveCollider(*this);
}

Bounds Collider::bounds() const {
  if (slot_ < 0) return Bounds{};
  const ColliderShape p = shape();
  WorldShape w = Measure(*this, p);
  Bounds b;
  b.center = w.center;
  switch (p.kind) {
    case ColliderShape::Kind::Box:
    case ColliderShape::Kind::Mesh: {
      // Each rotated half edge adds its absolute reach along the world axes. A box of half size 1
      // turned 45 degrees about y reaches about 0.71 + 0.71 = 1.41 in x and z, and still 1 in y.
      Vector3 ax = w.rotation * Vector3{w.half.x, 0, 0};
      Vector3 ay = w.rotation * Vector3{0, w.half.y, 0};
      Vector3 az = w.rotation * Vector3{0, 0, w.half.z};
      b.extents = Abs(ax) + Abs(ay) + Abs(az);
      break;
    }
    case ColliderShape::Kind::Sphere:
      b.extents = Vector3{w.radius, w.radius, w.radius};
      break;
    case ColliderShape::Kind::Capsule:
      b.extents = Abs(w.axis) + Vector3{w.radius, w.radius, w.radius};
      break;
  }
  return b;
}

Rigidbody* Collider::attachedRigidbody() const {
  if (slot_ < 0) return nullptr;
  PhysicsWorld* w = runtime().FindService<PhysicsWorld>();
  return w ? w->AttachedBody(*this) : nullptr;
}

// Needs no registration, unlike bounds: it works from the fields and transform alone. A mesh is
// answered by its local box, not its triangles.
Vector3 Collider::ClosestPoint(Vector3 position) const {
  const ColliderShape p = shape();
  WorldShape w = Measure(*this, p);
  switch (p.kind) {
    case ColliderShape::Kind::Box:
    case ColliderShape::Kind::Mesh: {
      // In the box's own axes the nearest point is a clamp per axis, which leaves a point inside
      // where it is; the result is then turned back.
      Vector3 q = Quaternion::Inverse(w.rotation) * (position - w.center);
      q = {Mathf::Clamp(q.x, -w.half.x, w.half.x), Mathf::Clamp(q.y, -w.half.y, w.half.y),
           Mathf::Clamp(q.z, -w.half.z, w.half.z)};
      return w.center + w.rotation * q;
    }
    case ColliderShape::Kind::Sphere: {
      Vector3 d = position - w.center;
      // Returning early for a point inside also keeps the exact centre, which has no direction,
      // away from normalized().
      return d.magnitude() <= w.radius ? position : w.center + d.normalized() * w.radius;
    }
    case ColliderShape::Kind::Capsule: {
      Vector3 s = ClosestOnSegment(w.center - w.axis, w.center + w.axis, position);
      Vector3 d = position - s;
      return d.magnitude() <= w.radius ? position : s + d.normalized() * w.radius;
    }
  }
  return position;
}

bool Collider::Raycast(Ray ray, RaycastHit& hit, float maxDistance) const {
  if (slot_ < 0) return false;
  PhysicsWorld* w = runtime().FindService<PhysicsWorld>();
  return w && w->RaycastCollider(*this, ray.origin, ray.direction, maxDistance, &hit);
}

// ---------------------------------------------------------------- the shapes

void BoxCollider::Bind(MethodTable<BoxCollider>& m) {
  m.Inherit<Collider>();
  m.Field("center", &BoxCollider::center);
  m.Field("size", &BoxCollider::size, {Unit::Metres, 0, 20000});
}
// Fields this kind does not use keep their defaults, so comparing two shapes reacts only to real
// changes.
ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void SphereCollider::Bind(MethodTable<SphereCollider>& m) {
  m.Inherit<Collider>();
  m.Field("center", &SphereCollider::center);
  m.Field("radius", &SphereCollider::radius);
}
ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void CapsuleCollider::Bind(MethodTable<CapsuleCollider>& m) {
  m.Inherit<Collider>();
  m.Field("center", &CapsuleCollider::center);
  m.Field("radius", &CapsuleCollider::radius);
  m.Field("height", &CapsuleCollider::height);
  m.Field("direction", &CapsuleCollider::direction);
}
ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void MeshCollider::Bind(MethodTable<MeshCollider>& m) {
  m.Inherit<Collider>();
  m.Field("convex", &MeshCollider::convex);
}
// The version stands in for the triangles, so shapes compare without walking the mesh.
ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.meshVersion = version_;
  s.convex = convex;
  return s;
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> triangles) {
  const int n = static_cast<int>(vertices.size());
  if (triangles.size() % 3 != 0)
    Debug::LogError("MeshCollider \"" + name() + "\": " + std::to_string(triangles.size()) +
                    " triangle indices is not a multiple of 3; the last " +
                    std::to_string(triangles.size() % 3) + " are left out");
  std::vector<int> kept;
  kept.reserve(triangles.size() - triangles.size() % 3);
  int dropped = 0;
  // Writing i + 2 on the left keeps the unsigned arithmetic right for an empty list; with 7
  // indices it visits 0 and 3 and skips the last one.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      ++dropped;
      continue;
    }
    kept.insert(kept.end(), {a, b, c});
  }
  if (dropped)
    Debug::LogError("MeshCollider \"" + name() + "\": " + std::to_string(dropped) +
                    " triangles index past the " + std::to_string(n) +
                    " vertices and are left out");
  // One bad vertex empties the whole mesh, since removing it alone would shift the indices that
  // follow it.
  bool finite = true;
  for (const Vector3& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) finite = false;
  if (!finite) {
    Debug::LogError("MeshCollider \"" + name() +
                    "\": a vertex is not a finite number; the mesh "
                    "is left empty");
    vertices.clear();
    kept.clear();
  }
  vertices_ = std::move(vertices);
  triangles_ = std::move(kept);
  min_ = max_ = Vector3{};
  if (!vertices_.empty()) {
    // Starts from a real vertex, because starting from zero would stretch the box to the origin.
    // An empty mesh keeps a zero box.
    min_ = max_ = vertices_[0];
    for (const Vector3& v : vertices_) {
      min_ = {std::min(min_.x, v.x), std::min(min_.y, v.y), std::min(min_.z, v.z)};
      max_ = {std::max(max_.x, v.x), std::max(max_.y, v.y), std::max(max_.z, v.z)};
    }
  }
  // Bumped on every call, even for an emptied mesh; without it the new triangles would compare
  // equal to the old shape.
  ++version_;
}
