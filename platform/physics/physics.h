#pragma once
// The physics facade: queries against the current runtime's world, gravity, layers and the
// layer collision matrix.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render.h"

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point, normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the rigidbody's, else the collider's
};

struct Physics {
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;  // all but "Ignore Raycast"
  static constexpr int AllLayers = ~0;
  static constexpr float kInfinity = INFINITY;

  // Rays ignore colliders they start inside, as the engine's do.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                       int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A sphere swept along the ray; colliders it overlaps at the start are not hit.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                          RaycastHit& hit, float maxDistance = kInfinity,
                          int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders overlapping the shape, each once, in creation order.
  static std::vector<Collider*> OverlapSphere(
      Vector3 position, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same into a caller's buffer (cleared first); returns the count.
  static int OverlapSphereNonAlloc(
      Vector3 position, float radius, std::vector<Collider*>& results, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(
      Vector3 center, Vector3 halfExtents, Quaternion orientation = {}, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapCapsule(
      Vector3 point0, Vector3 point1, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(Vector3 position, float radius, int layerMask = AllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static Vector3 gravity();  // (0, -9.81, 0) until set
  static void SetGravity(Vector3 g);
  // Whether queries asked with UseGlobal hit triggers (default true); kept per runtime.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);

  // The layer collision matrix (all pairs collide until told otherwise).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Names a layer the engine leaves unnamed (3 and 6..31); false, logged, otherwise.
  static bool SetLayerName(int layer, const std::string& name);

  // Picks up colliders, bodies and transforms changed since the last step now (queries do
  // it themselves once a frame).
  static void SyncTransforms();
};

struct LayerMask {
  static int NameToLayer(const std::string& name);               // -1 when no layer has that name
  static std::string LayerToName(int layer);                     // "" when unnamed
  static int GetMask(std::initializer_list<std::string> names);  // unknown names are skipped
};
