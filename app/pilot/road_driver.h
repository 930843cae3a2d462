#pragma once
// Drives a car or a bike the way a player does on the touch screen: the Accelerate, Reverse,
// SteerLeft, SteerRight and HandBrake buttons, each either held or not. It follows a route with
// pure pursuit, holding the steering buttons until the front wheels point where it wants them
// and letting go to let them come back; it slows for turns and for what it sees ahead, steers
// round something that stays in its way, lets a car crossing its way go first, backs out when
// it makes no headway, and stops at the route's end.
#include <utility>
#include <vector>

#include "app/pilot/path_follow.h"
#include "platform/engine/engine.h"

class Collider;
class TouchButton;
class VehicleControl;

namespace pilot {

class RoadDriver {
 public:
  // `fresh`: a new trip; otherwise the same trip on a new way from where the car is.
  void Follow(const std::vector<Vector3>& route, bool fresh = true);
  bool following() const { return !path_.empty(); }
  // One frame at the wheel of `car`. True once it stands at the route's end.
  bool Drive(VehicleControl& car, float dt);
  // Brakes to a standstill where it is and keeps the hand brake on.
  void Stop(VehicleControl& car);
  void Release();  // every button let go
  // The bodies seen moving round the car: where each is and its velocity.
  void Movers(std::vector<std::pair<Vector3, Vector3>>& out) const;

 private:
  struct Buttons {
    bool accel = false, reverse = false, left = false, right = false, hand = false;
  };
  float WantedSpeed(float obstacle) const;
  float ObstacleAhead(VehicleControl& car, Vector3 toward) const;
  float CrossTraffic(VehicleControl& car, float dt);
  void SteerTo(VehicleControl& car, float angle);
  void Press(const Buttons& b);

  PathTracker path_;
  std::vector<size_t> corners_;  // sample index of each corner between the pieces
  std::vector<float> cornerSpeed_;
  Buttons held_;
  Ref<TouchButton> keys_[5];  // the driving panel's buttons, in the order of Buttons
  // Bodies moving round the car, where they were last frame (their way is watched).
  struct Watched {
    Ref<GameObject> body;
    Vector3 at;
    Vector3 since;      // where it was when the measure began
    float seconds = 0;  // since then
    Vector3 velocity;   // the last measure
  };
  std::vector<Watched> watched_, watching_;
  std::vector<Collider*> near_;
  // Headway: where the car was when the clock last restarted.
  Vector3 checkAt_;
  float checkSeconds_ = 0;
  float backOut_ = 0;      // seconds left backing out
  float backSteer_ = 0;    // steering while backing
  float blocked_ = 0;      // seconds held up by something ahead
  float bypass_ = 0;       // metres right (negative: left) of the route while passing
  size_t bypassUntil_ = 0;  // sample index where the pass ends
  int tries_ = 0;
  bool backedOut_ = false;  // already backed out while passing on this side
};

}  // namespace pilot
