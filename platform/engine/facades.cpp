/*
 * Finds the running runtime and draws random numbers from its one shared engine, so a seed fixes
 * the whole sequence.
 */
#include "platform/engine/facades.h"

#include "platform/engine/distributions.h"

#include <stdexcept>

Runtime& CurrentRuntime() {
  Runtime* rt = Runtime::Current();
  if (!rt) throw std::logic_error("no runtime is running");
  return *rt;
}

int Random::Range(int min, int max) {
  // Also keeps max - 1 from underflowing; Range(0, 3) draws 0, 1 or 2.
  if (max <= min) return min;
  return dist::UniformInt(CurrentRuntime().random(), min, max - 1);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return dist::UniformFloat(CurrentRuntime().random(), min, max);
}

float Random::value() { return Range(0.0f, 1.0f); }

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Keeps about 52% of the cube's points, so the number of draws varies.
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

void Random::InitState(uint32_t seed) { CurrentRuntime().random().seed(seed); }
