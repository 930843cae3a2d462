#pragma once
// The street population's own random numbers: which way a car turns, which lane a new car
// takes, where a person is made or wanders. Seeded from the runtime's seed but apart from
// the game's stream, so a busier or quieter street never changes what the game's rules draw
// (rewards, pick-ups) under a fixed seed, and scripts stay repeatable.
#include <random>

#include "platform/engine/math.h"
#include "platform/engine/runtime.h"

class TrafficRandom : public RuntimeService {
 public:
  // As Random: [min, max) for integers (min when max <= min), [min, max] for floats.
  static int Range(int min, int max);
  static float Range(float min, float max);
  static Vector3 insideUnitSphere();

 private:
  static std::mt19937& Stream();
  std::mt19937 rng_;
  bool seeded_ = false;
};
