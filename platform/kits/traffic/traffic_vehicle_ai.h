#pragma once
// A traffic car's driver. It keeps its lane along the road nodes by steering at a point a
// little ahead on the lane (pure pursuit), picks a way at junctions and takes its turn there
// (the first to come crosses first, the others wait at the junction's edge), and sets its speed by
// the Intelligent Driver Model: free road toward the desired speed (lowered in brake zones
// and before sharp turns), smooth braking behind a slower car, and a stop at a standstill
// gap behind a stopped car, a pedestrian or the hero. A car stuck behind another stopped car
// for a while backs up a little and tries again. A vehicle left standing in the lane (parked,
// abandoned, the hero's) is gone round: the car waits behind it a moment, backs off to room
// enough, moves over to the free side once no one comes, and keeps its lane again past it.
#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/kits/traffic/traffic_node.h"

class Collider;
class TrafficVehicleController;

enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3 };
enum class LaneSide { Right = 2, Left = 3 };

class TrafficVehicleAI : public Behaviour {
 public:
  // Scene data (the spawner sets the lane, status and nodes of a new car).
  LaneSide laneSide = LaneSide::Right;
  std::string status = "NextPoint";  // "NextPoint" or "PreviousPoint"
  Ref<TrafficNode> currentNode;
  Ref<TrafficNode> nextNode;
  VehicleStatus vehicleStatus = VehicleStatus::AI;
  // The Intelligent Driver Model's four parameters and the standstill gap.
  float desiredSpeed = 12;        // v0, m/s
  float timeGap = 1.4f;           // T, s
  float maxAcceleration = 2.5f;   // a, m/s²
  float comfortableBraking = 4;   // b, m/s²
  float standstillDistance = 2.5f;  // s0, m
  float lookAhead = 7;            // the steering point's distance ahead, m
  float sensorRange = 50;         // how far ahead it looks for cars and people, m
  float halfLength = 2.2f, halfWidth = 1.0f;
  float recoverAfter = 6;         // seconds stuck behind a stopped car before backing up
  float passAfter = 2;            // seconds behind a standing vehicle before going round it (< 0: never)
  // Called when a car the player drives takes money (the game's rule; see the city).
  std::function<void(TrafficVehicleAI&, Collider&)> onMoney;

  // Working state.
  float speed = 0;          // m/s, as the controller has it
  float targetSpeed = 0;    // the desired speed after limits
  float gap = -1;           // to the leader, m (-1: free road)
  bool braking = false;
  bool blocked = false;     // held up by something stopped ahead
  int blockedByPerson = 0;  // 1 while the leader is a person or the hero
  float blockedSeconds = 0;
  float recoverSeconds = 0;  // > 0 while backing up
  int nodesPassed = 0;
  bool forward = true;       // travelling along next links
  int passing = 0;           // going round a standing vehicle: 1 backing off, 2 beside it
  float laneOffset = 0;      // right of the travel direction, m

  static void Bind(MethodTable<TrafficVehicleAI>& m);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;

  TrafficVehicleController* controller() const { return controller_; }
  // One step of driving (the traffic system calls it for every AI car).
  void Drive(float seconds, const class TrafficService& traffic);

 private:
  friend class TrafficService;
  void Begin();
  void Advance();
  // The stages of a step of driving.
  struct Leader {
    float gap = -1;    // m to what is ahead in the lane (-1: nothing)
    float speed = 0;   // its speed along the lane
    bool person = false, car = false;
    bool parked = false;       // a vehicle no traffic driver moves
    Vector3 position;          // its centre
    float radius = 0, halfLength = 0;
  };
  struct Lane {
    float steer = 0;        // -1 .. 1 toward the steering point
    float cornerLimit = 0;  // m/s the turn ahead allows
    TrafficNode* from = nullptr;  // the leg driven, after any move on to the next
    TrafficNode* to = nullptr;
  };
  Lane FollowLane(const TrafficVehicleController& car, Vector3 pos, Vector3 fwd);
  Leader SweepAhead(const class TrafficService& traffic, Vector3 pos, Vector3 fwd) const;
  bool IsPassed(Vector3 at) const;
  void YieldAtJunction(const class TrafficService& traffic, Vector3 pos, Vector3 fwd, const Lane& lane,
                       Leader& leader) const;
  float FollowingAccel(const TrafficVehicleController& car, float v, const Leader& leader) const;
  // Going round a standing vehicle; true when it drove the step itself.
  bool Pass(float dt, const class TrafficService& traffic, TrafficVehicleController& car, Vector3 pos,
            const Lane& lane, Leader& leader);
  bool WayRoundIsClear(const class TrafficService& traffic, Vector3 a, Vector3 dir, float offset) const;
  bool Recover(float dt, TrafficVehicleController& car, float steer, const Leader& leader);
  void SetPedals(TrafficVehicleController& car, float accel, float v, bool held);
  Vector3 LanePoint(const TrafficNode& node, const TrafficNode* toward) const;
  TrafficVehicleController* controller_ = nullptr;
  Ref<TrafficNode> from_;   // the node the lane leg starts at
  Ref<TrafficNode> after_;  // the node after nextNode, chosen ahead (for the turn)
  bool begun_ = false;
  int slot_ = -1;
  // The vehicle gone round and the lane kept before.
  Vector3 passed_;
  float passedRadius_ = 0, passedHalfLength_ = 0;
  float homeOffset_ = 0, homeLookAhead_ = 0, waitSeconds_ = 0, passOffset_ = 0;
  const TrafficNode* passFrom_ = nullptr;
};
