#pragma once
// Colliders: the shapes bodies collide with and triggers sense with. Each is a Behaviour:
// enabling it puts it in the physics world, disabling, deactivating or destroying it takes it
// out (with exits for what it touched, at once). Plain fields are picked up before the next
// step.
//
// Who hears of whom, as in the engine: a collider moves with the nearest Rigidbody on its
// object or above it, else it is static. Two static colliders never meet, triggers included
// (a trigger moved by its transform needs a kinematic Rigidbody to sense another static one);
// a trigger meets anything that moves (bodies, kinematic or not, and characters); solid
// contacts (OnCollision*) need a dynamic body on one side. The layer collision matrix comes
// first.
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/render/render.h"

class Rigidbody;
class PhysicsWorld;
struct RaycastHit;

// What a collider's shape is made of, in its object's space (the window draws it; the world
// rebuilds the Bullet shape when it changes).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vector3 center;
  Vector3 size = Vector3::one();  // box
  float radius = 0.5f;            // sphere, capsule
  float height = 2;               // capsule, end to end
  int direction = 1;              // capsule axis: 0 x, 1 y, 2 z
  uint64_t meshVersion = 0;       // mesh: bumped by SetTriangles
  bool convex = false;            // mesh: use the convex hull of its vertices
  bool upright = false;           // stays vertical whatever its object's rotation (characters)
  bool operator==(const ColliderShape&) const = default;
};

// How an object's scale (each part positive) stretches a capsule: its height by the scale
// along its axis, its radius by the largest one across it.
struct CapsuleScale {
  int axis;  // 0 x, 1 y, 2 z
  float along, across;
};
CapsuleScale ScaleCapsule(int direction, Vector3 scale);

class Collider : public Behaviour {
 public:
  // Scene data.
  bool isTrigger = false;

  static void Bind(MethodTable<Collider>& m);
  ~Collider() override;

  // The world-space box around the shape (empty while the collider is not in the world).
  Bounds bounds() const;
  // The rigidbody this collider moves with (on its object or a parent), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // The point of the shape nearest to `position` (the position itself when inside).
  Vector3 ClosestPoint(Vector3 position) const;
  // This collider alone against a ray (triggers too).
  bool Raycast(Ray ray, RaycastHit& hit, float maxDistance) const;
  virtual ColliderShape shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  int slot_ = -1;  // in the world's collider list while registered
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one();

  static void Bind(MethodTable<BoxCollider>& m);
  ColliderShape shape() const override;
};

class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;

  static void Bind(MethodTable<SphereCollider>& m);
  ColliderShape shape() const override;
};

class CapsuleCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // 0 x, 1 y, 2 z

  static void Bind(MethodTable<CapsuleCollider>& m);
  ColliderShape shape() const override;
};

// Triangle meshes for static level geometry. On a moving (non-kinematic) body, or with
// `convex` set, the convex hull of the vertices is used instead.
class MeshCollider : public Collider {
 public:
  bool convex = false;

  static void Bind(MethodTable<MeshCollider>& m);
  ColliderShape shape() const override;

  // Indices are checked: a count that is not a multiple of three, or an index outside the
  // vertex list, is logged and that triangle left out.
  void SetTriangles(std::vector<Vector3> vertices, std::vector<int> triangles);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  Vector3 localMin() const { return min_; }  // the box around the vertices
  Vector3 localMax() const { return max_; }

 private:
  std::vector<Vector3> vertices_;
  Vector3 min_, max_;
  std::vector<int> triangles_;
  uint64_t version_ = 0;
};
