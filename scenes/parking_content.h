#pragma once
// The parking mode's content, read once per runtime: the garage (data/vehicles.json: models,
// prices and handling of the ten cars) and the twenty levels (data/levels/parking/levelNN.json,
// each with its car start pose "CarStart", its spot tagged "success" and a "parking" section
// holding the approach path a test pilot may follow).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/level/level_data.h"

struct GarageCar {
  std::string name;
  std::string model;
  int price = 0;
  CarSpec spec;
};

class ParkingContent : public RuntimeService {
 public:
  static constexpr int kLevelCount = 20;
  static ParkingContent& Get();

  std::vector<GarageCar> garage;
  std::vector<std::shared_ptr<const LevelData>> levels;  // level k at k - 1

  // The level file of level k (1..kLevelCount).
  static std::string LevelPath(int k);
  // The sections a parking level file may carry.
  static std::vector<LevelSection> Sections();

 private:
  void LoadGarage();
  void LoadLevels();
  bool loaded_ = false;

 public:
  void EnsureLoaded();
};
