#pragma once
// The traffic system of a runtime: flat lists of the cars, the people and other obstacles
// cars must not hit, and the brake zones. Every fixed step it drives all AI cars in one
// pass over a spatial grid rebuilt once per step, so a car's look ahead costs the same
// with 10 cars as with 200.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/runtime.h"

class TrafficVehicleAI;
class TrafficObstacle;
class AIBrakeZone;
class Collider;

class TrafficService : public FrameService {
 public:
  // What the grid holds of each member, copied once a step.
  struct Entry {
    Vector3 position, forward;
    float speed = 0;       // along forward
    float radius = 0;      // half the width across the lane
    float halfLength = 0;  // half the length along forward
    int car = -1;          // index in cars(), or -1 for an obstacle
    bool person = false;
    bool scary = false;  // people step away from it
    bool parked = false;  // a vehicle no traffic driver moves: cars may go round it
  };
  static constexpr float kCell = 16.0f;
  static constexpr int kBuckets = 4096;  // a 1 km square of cells without sharing

  static TrafficService& Get();

  // The game's rule for money a car the player drives runs over (cars without their own).
  std::function<void(TrafficVehicleAI&, Collider&)> onMoney;

  void FixedStep(Runtime& rt) override;
  // One step of the given seconds (FixedStep calls it; tests and benchmarks may too).
  void Step(float seconds);

  void Add(TrafficVehicleAI& car);
  void Remove(TrafficVehicleAI& car);
  void Add(TrafficObstacle& obstacle);
  void Remove(TrafficObstacle& obstacle);
  void Add(AIBrakeZone& zone);
  void Remove(AIBrakeZone& zone);

  const std::vector<TrafficVehicleAI*>& cars() const { return cars_; }
  const std::vector<TrafficObstacle*>& obstacles() const { return obstacles_; }
  const std::vector<AIBrakeZone*>& zones() const { return zones_; }

  // Calls visit(entry) for every grid member within `radius` of `center` (a member may be
  // reported that is a little farther; callers test exactly).
  template <class F>
  void ForEachNear(Vector3 center, float radius, F&& visit) const {
    const int x0 = Cell(center.x - radius), x1 = Cell(center.x + radius);
    const int z0 = Cell(center.z - radius), z1 = Cell(center.z + radius);
    for (int cx = x0; cx <= x1; ++cx)
      for (int cz = z0; cz <= z1; ++cz) {
        const int b = Bucket(cx, cz);
        for (int i = bucketBegin_[b]; i < bucketEnd_[b]; ++i) {
          const Entry& e = entries_[order_[i]];
          if (Cell(e.position.x) == cx && Cell(e.position.z) == cz) visit(e);
        }
      }
  }
  // The speed limit (m/s) of the brake zones at `position`, or a negative value for none.
  float SpeedLimitAt(Vector3 position) const;

 private:
  static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
  static int Bucket(int cx, int cz) {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return static_cast<int>(h % kBuckets);
  }
  void Rebuild();
  template <class T>
  static void AddTo(std::vector<T*>& list, T& member, int& slot);
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, int& slot);

  std::vector<TrafficVehicleAI*> cars_;
  std::vector<TrafficObstacle*> obstacles_;
  std::vector<AIBrakeZone*> zones_;
  // The grid: entries bucketed by a counting sort (no allocation once warm). Each bucket in
  // use holds order_[bucketBegin_ .. bucketEnd_); only those are reset, so a step costs what
  // the city holds, not the size of the table.
  std::vector<Entry> entries_;
  std::vector<int> order_;
  std::vector<int> bucketOf_;
  std::vector<int> usedBuckets_;
  int bucketBegin_[kBuckets] = {};
  int bucketEnd_[kBuckets] = {};
};
