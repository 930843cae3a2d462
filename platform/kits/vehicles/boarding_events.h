#pragma once
// What the game does around boarding. The vehicle kit raises these at the steps of getting in
// and out; a game folder implements them and hands them to GameControl when it sets the scene
// up. Each step does nothing by default, so a scene that gives none (the parking levels) just
// drives.
class GameObject;
class VehicleCamera;

class BoardingEvents {
 public:
  virtual ~BoardingEvents() = default;

  // Whether the hero may board now (carrying a mission object he may not: the kit shows its
  // refusal text).
  virtual bool MayBoard() { return true; }
  // The vehicle the hero boarded last, or none.
  virtual GameObject* BoardedVehicle() { return nullptr; }
  // The engine has just started (the hero is stepping in).
  virtual void Boarded() {}
  // Seated, a moment after boarding: the game brings up its driving controls or its stage.
  virtual void Seated(GameObject* /*vehicle*/) {}
  // The hero has got out.
  virtual void LeftVehicle() {}
  // A bike ride has begun (the game's first-ride break).
  virtual void BikeRide() {}
  // Whether the hero is at the stunt ramp already (the way to it is not offered then).
  virtual bool OnRamp() { return false; }
};
