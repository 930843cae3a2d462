#pragma once
// The driving inputs the vehicle kit reads: the on-screen pedals, the steering buttons, the
// hand brake and the boost write them through the setters below (buttons bind them by name),
// the keyboard adds to them, and every car with the player in it reads them. The boarding
// rules of the city (getting in and out) build on this object.
#include "platform/engine/engine.h"

class GameControl : public Behaviour {
 public:
  static inline RunStatic<Ref<GameControl>> manager{"GameControl.manager"};
  // Pedals 0..1 and steering -1..1.
  static inline RunStatic<float> accelFwd{"GameControl.accelFwd", 0.0f};
  static inline RunStatic<float> accelBack{"GameControl.accelBack", 0.0f};
  static inline RunStatic<float> steerAmount{"GameControl.steerAmount", 0.0f};
  static inline RunStatic<bool> shift{"GameControl.shift", false};  // boost
  static inline RunStatic<bool> brake{"GameControl.brake", false};  // hand brake
  static inline RunStatic<bool> jump{"GameControl.jump", false};
  static inline RunStatic<bool> driving{"GameControl.driving", false};

  static void Bind(MethodTable<GameControl>& m);

  void Awake() override;
  void OnDestroy() override;

  void VehicleAccelForward(float amount);
  void VehicleAccelBack(float amount);
  void VehicleSteer(float amount);
  void VehicleHandBrake(bool on);
  void VehicleShift(bool on);
  void Jumping();
  void TimeScaleControl(float scale);
  // Lets go of every pedal and button (a dialog took the screen).
  void ReleaseAll();
};
