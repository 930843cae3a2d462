#pragma once
// The city's side of boarding, handed to the vehicle kit's GameControl when the city is set
// up: the carried object that keeps the hero out, the phone's radio and ramp, the bike's
// first-ride interstitial, and, once seated, either the mission vehicle's stage (the career's
// vehicle levels, the met giver's) or the driving controls.
#include "platform/kits/vehicles/boarding_events.h"

class CityBoarding : public BoardingEvents {
 public:
  // Takes the career level being played (the scene is set up for one level).
  CityBoarding();

  bool MayBoard() override;
  GameObject* BoardedVehicle() override;
  void Boarded() override;
  void Seated(GameObject* vehicle) override;
  void LeftVehicle() override;
  void BikeRide() override;
  bool OnRamp() override;

 private:
  int levelindex_ = 0;
};
