#pragma once
// A character that walks the nav mesh: Detour's crowd plans its path, steers it around the
// other agents and moves it; its transform follows. It joins the crowd when enabled on (or
// near) the mesh and waits, standing still, while there is no mesh.
#include <functional>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/navigation/nav_mesh.h"

struct dtCrowdAgent;

enum class ObstacleAvoidanceType {
  NoObstacleAvoidance,
  LowQualityObstacleAvoidance,
  MedQualityObstacleAvoidance,
  GoodQualityObstacleAvoidance,
  HighQualityObstacleAvoidance
};

class NavMeshAgent : public Behaviour {
 public:
  // Scene data.
  float speed = 3.5f;          // top speed, m/s
  float angularSpeed = 120;    // turn rate, degrees a second
  float acceleration = 8;      // m/s², speeding up and braking
  float stoppingDistance = 0;  // arrives this far from the destination
  float radius = 0.5f;
  float height = 2;
  float baseOffset = 0;  // the transform sits this far above the mesh
  int areaMask = NavMesh::AllAreas;
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::GoodQualityObstacleAvoidance;
  bool updatePosition = true;  // the transform follows the agent
  bool updateRotation = true;  // and turns to face where it walks
  bool isStopped = false;      // brakes to a halt, keeping its path
  // Called once when the agent arrives (within stoppingDistance of the path's end).
  std::function<void(NavMeshAgent&)> onArrived;

  static void Bind(MethodTable<NavMeshAgent>& m);
  ~NavMeshAgent() override;

  // Walks to target, or to the mesh point nearest it. False when the agent is not on a mesh
  // (it then sets out once it is) or no mesh point is reachable.
  bool SetDestination(Vector3 target);
  Vector3 destination() const { return destination_; }
  void ResetPath();
  // Moves the agent to a mesh point near position at once, keeping its destination; false
  // (the agent stays put) when no mesh point is near.
  bool Warp(Vector3 position);
  bool CalculatePath(Vector3 target, NavMeshPath& path) const;

  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // A planned path to the destination (kept after arriving, until ResetPath or a new one).
  bool hasPath() const;
  // The destination is set and its path still being planned (long paths take a few frames).
  bool pathPending() const;
  // Partial: the destination cannot be reached and the path ends as near it as it gets.
  NavMeshPathStatus pathStatus() const;
  bool hasArrived() const { return arrived_; }
  // Along the path to its end; infinity while it is being planned or without a path.
  float remainingDistance() const;
  Vector3 velocity() const;
  Vector3 desiredVelocity() const;
  Vector3 nextPosition() const;  // where the crowd has the agent (the transform follows it)
  Vector3 steeringTarget() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshService;
  const dtCrowdAgent* crowdAgent() const;  // null when not on a mesh
  NavMeshService* service_ = nullptr;
  int listIndex_ = -1;   // in the service's agents
  int crowdIndex_ = -1;  // in Detour's crowd; -1: not on a mesh
  Vector3 destination_;
  bool hasDestination_ = false;
  bool arrived_ = false;
  bool arrivedPartial_ = false;  // at the end of a path that fell short of the destination
  bool warnedOffMesh_ = false;
  Vector3 placedAt_;  // the transform's position the crowd last set (or the agent joined at)
};
