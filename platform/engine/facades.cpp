/*
 * Finds the running runtime and draws random numbers for the static facades. The draws here all
 * take their bits from the runtime's one engine, so InitState fixes the sequence that follows.
 */
#include "platform/engine/facades.h"

#include <stdexcept>

Runtime& CurrentRuntime() {
  Runtime* rt = Runtime::Current();
  if (!rt) throw std::logic_error("no runtime is running");
  return *rt;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(CurrentRuntime().random());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(CurrentRuntime().random());
}

float Random::value() { return Range(0.0f, 1.0f); }

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Points in the cube's corners are thrown away, which keeps the rest evenly spread; about 1.9
    // tries are needed on average.
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

void Random::InitState(uint32_t seed) { CurrentRuntime().random().seed(seed); }
