#pragma once
// Builds the parking level that was chosen and the car that was picked when the parking
// scene loads, and points the driving camera at the car.
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/level/level_data.h"

// The parking content: car templates by vehicle number, level data by level number − 1.
struct ParkingLevlsData {
  std::vector<PrefabRef> cars;
  std::vector<std::shared_ptr<const LevelData>> Levels;
};
using ParkingLevlsDataPtr = std::shared_ptr<const ParkingLevlsData>;

class LevelHandler : public Behaviour {
 public:
  // ---- Scene data ----
  ParkingLevlsDataPtr data;
  std::vector<Ref<GameObject>> startpos;  // the car's start pose, by level number − 1
  Ref<GameObject> mainCamera;             // carries the driving camera
  bool isDebug = false;
  int levelDebug = 1;

  // ---- Working state ----
  int remainder = 0;
  int currentEnableCars = 0;
  Ref<GameObject> selectedlevel;
  Ref<GameObject> selectedcar;

  static void Bind(MethodTable<LevelHandler>& m);

  void Awake() override;
  void spawncar();

 private:
  Vector3 startPosition_;
  Quaternion startRotation_;
};
