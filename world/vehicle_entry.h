#pragma once
// The hero's way into and out of a car or a bike. While the hero stands at a vehicle's handle
// (a trigger tagged "VehicleHandle" on the vehicle) it offers GameControl's get-in button for
// that kind of vehicle; when GameControl.driving comes on it walks the hero to the door, sits
// it in the seat and hands its body over to the vehicle, and the view to GameControl's driving
// camera (the orbit camera on the same object waits). When driving goes off it sets the hero
// down beside the vehicle on free ground: the places around the vehicle are tried with an
// overlap test against the world, so the hero never lands inside a wall or another car.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/hud/hud_marker.h"

class Collider;
class Renderer;
class VehicleControl;

class VehicleEntry : public Behaviour {
 public:
  static inline RunStatic<Ref<VehicleEntry>> instance{"VehicleEntry.instance"};
  // The hero is in (or getting into) a car / onto a bike.
  static inline RunStatic<bool> gettingInCar{"VehicleEntry.gettingInCar", false};
  static inline RunStatic<bool> gettingOnBike{"VehicleEntry.gettingOnBike", false};
  // The vehicle boarded last; kept after getting out (the drop-off still freezes it).
  static inline RunStatic<Ref<GameObject>> currentVehicle{"VehicleEntry.currentVehicle"};

  // ---- Scene data ----
  std::string handleTag = "VehicleHandle";
  float handleReach = 0.6f;   // metres from the hero's feet to a handle trigger
  float doorSeconds = 0.5f;   // the walk to the door
  Vector3 seatOffset{0, 0.35f, 0};  // the seat, in the vehicle's space
  float heroRadius = 0.4f;    // the space the hero needs when getting out
  float heroHeight = 1.8f;
  std::string seatState = "Idle";  // the animator state held in the seat

  // ---- Working state ----
  Ref<GameObject> nearVehicle;  // the vehicle whose handle the hero is at
  bool nearBike = false;
  bool boarding = false;  // walking to the door
  bool seated = false;

  static void Bind(MethodTable<VehicleEntry>& m);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Where the hero gets out of `vehicle`: free ground beside it. Returns false when there is
  // none around it (then the hero is set on the roof).
  bool ExitPoint(GameObject& vehicle, Vector3& out) const;

 private:
  Routine Board(Ref<GameObject> vehicle, bool bike);
  void FindHandle();
  void OfferButtons(bool car, bool bike);
  void HandOver(bool toVehicle);
  void GetOut();
  bool Free(Vector3 feet, const GameObject& vehicle) const;

  void InTheCar(bool in);
  // The vehicle's own marker ("CAR", "BIKE") points at nothing the driver needs.
  void HideMarkerOf(GameObject* vehicle, bool hide);

  std::vector<Collider*> hits_;  // reused by the handle search
  std::vector<Ref<Renderer>> hidden_;  // the hero's looks, put away inside a car
  Ref<HudMarker> hiddenMarker_;        // the ridden vehicle's marker, put away while aboard
  Ref<GameObject> offered_;
  bool offeredBike_ = false;
  bool offerShown_ = false;
};
