/*
 * Gives each runtime one generator, seeded on the first draw. Every draw advances that shared
 * stream, so adding or reordering calls changes the numbers that follow.
 */
#include "platform/kits/traffic/traffic_random.h"

#include "platform/engine/distributions.h"
#include "platform/engine/facades.h"

std::mt19937& TrafficRandom::Stream() {
  Runtime& rt = CurrentRuntime();
  TrafficRandom& self = rt.Service<TrafficRandom>();
  if (!self.seeded_) {
    self.rng_.seed(rt.seed() ^ 0x7a3f19c5u);  // a stream of its own, not the game's
    self.seeded_ = true;
  }
  return self.rng_;
}

int TrafficRandom::Range(int min, int max) {
  if (max <= min) return min;
  return dist::UniformInt(Stream(), min, max - 1);
}

float TrafficRandom::Range(float min, float max) {
  if (max <= min) return min;
  return dist::UniformFloat(Stream(), min, max);
}

Vector3 TrafficRandom::insideUnitSphere() {
  for (;;) {
    // Points in the cube's corners are thrown away and drawn again, which keeps the ball evenly
    // filled but makes the number of draws vary.
    const Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}
