#pragma once
// The player's driving buttons: the on-screen pedals, the steering buttons, the hand brake and
// the boost call the setters below by name (as scripts and the test pilot do); they set the
// pedal state of PlayerDriveInput, which every car with the player in it drives by.
//
// It also takes the city's get-in and get-out buttons for cars and bikes. What boarding means
// to the game (its stage, its panels, its ads) it leaves to the `BoardingEvents` the scene
// hands it.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/kits/driving/player_drive_input.h"
#include "platform/kits/vehicles/boarding_events.h"

class VehicleCamera;

class GameControl : public Behaviour {
 public:
  static inline RunStatic<Ref<GameControl>> manager{"GameControl.manager"};
  // Pedals 0..1 and steering -1..1, the boost and the hand brake: the player's pedal state.
  static inline RunStatic<float>& accelFwd = PlayerDriveInput::accelFwd;
  static inline RunStatic<float>& accelBack = PlayerDriveInput::accelBack;
  static inline RunStatic<float>& steerAmount = PlayerDriveInput::steerAmount;
  static inline RunStatic<bool>& shift = PlayerDriveInput::shift;
  static inline RunStatic<bool>& brake = PlayerDriveInput::brake;
  static inline RunStatic<bool> jump{"GameControl.jump", false};
  static inline RunStatic<bool> driving{"GameControl.driving", false};

  enum ControlMode { simple = 1, touch = 2 };

  // ---- Scene data ----
  Ref<GameObject> missionText;  // shown when boarding is refused
  Ref<GameObject> MobileStuff;  // the phone button group
  Ref<GameObject> FireBtn, FireBtn2, Go_to_Ramp, getInVehicle, getInBike, playerControls;
  ControlMode controlMode = simple;

  // ---- Working state ----
  bool isBike = false;       // the last vehicle entered is a bike
  float drivingTimer = 0;    // real seconds before the next change is taken; runs down to 0
  Ref<VehicleCamera> vehicleCamera;  // the scene's driving camera, else the first one found
  std::unique_ptr<BoardingEvents> events;  // the game's side of boarding; none drives only

  static void Bind(MethodTable<GameControl>& m);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void GetInVehicle();
  void GetInBike();
  void GetOutVehicle();
  void CameraSwitch();
  void DisableMissionText();
  // Delayed steps of boarding.
  void Delay();
  void adDelayBike();
  void CheckGetIn();

  void VehicleAccelForward(float amount);
  void VehicleAccelBack(float amount);
  void VehicleSteer(float amount);
  void VehicleHandBrake(bool on);
  void VehicleShift(bool on);
  void Jumping();
  void TimeScaleControl(float scale);
  // Lets go of every pedal and button (a dialog took the screen).
  void ReleaseAll();

 private:
  void GetIn(bool bike);
};
