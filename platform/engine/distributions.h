#pragma once
// Uniform draws of our own. The standard library's distributions are implementation-defined:
// with the same engine and seed, libstdc++ and libc++ draw different numbers, so one seed
// would play a different game on each. The engines (mt19937, mt19937_64) are exactly
// specified; everything built on them here is too.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace dist {

// 32 random bits: the engine's own word, or the high half of a 64-bit one.
template <class Engine>
uint32_t Bits32(Engine& g) {
  static_assert(Engine::min() == 0, "an engine that draws from zero");
  if constexpr (Engine::max() == std::numeric_limits<uint64_t>::max()) {
    return static_cast<uint32_t>(static_cast<uint64_t>(g()) >> 32);
  } else {
    static_assert(Engine::max() == std::numeric_limits<uint32_t>::max(), "a 32- or 64-bit engine");
    return static_cast<uint32_t>(g());
  }
}

// 64 random bits: one word of a 64-bit engine, or two of a 32-bit one (high first).
template <class Engine>
uint64_t Bits64(Engine& g) {
  if constexpr (Engine::max() == std::numeric_limits<uint64_t>::max()) {
    return static_cast<uint64_t>(g());
  } else {
    const uint64_t hi = Bits32(g);
    return (hi << 32) | Bits32(g);
  }
}

// An integer uniform over [lo, hi], both ends included; lo when hi <= lo. Unbiased: draws
// that would favour the low values are thrown away (Lemire's multiply-and-reject).
template <class Int, class Engine>
Int UniformInt(Engine& g, Int lo, Int hi) {
  static_assert(std::is_integral_v<Int>);
  if (hi <= lo) return lo;
  using U = std::make_unsigned_t<Int>;
  const uint64_t span = static_cast<uint64_t>(static_cast<U>(hi) - static_cast<U>(lo));
  if (span < std::numeric_limits<uint32_t>::max()) {
    const uint32_t n = static_cast<uint32_t>(span) + 1;
    uint64_t m = static_cast<uint64_t>(Bits32(g)) * n;
    if (static_cast<uint32_t>(m) < n) {
      const uint32_t threshold = static_cast<uint32_t>(-n) % n;
      while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(Bits32(g)) * n;
    }
    return static_cast<Int>(static_cast<U>(lo) + static_cast<U>(m >> 32));
  }
  // Wide spans (beyond 32 bits): plain rejection on 64-bit words.
  if (span == std::numeric_limits<uint64_t>::max()) return static_cast<Int>(Bits64(g));
  const uint64_t n = span + 1;
  const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % n;
  uint64_t x = Bits64(g);
  while (x >= limit) x = Bits64(g);
  return static_cast<Int>(static_cast<U>(lo) + static_cast<U>(x % n));
}

// A float uniform over [lo, hi): 24 random bits, one engine word.
template <class Engine>
float UniformFloat(Engine& g, float lo, float hi) {
  if (!(hi > lo)) return lo;
  const float u = static_cast<float>(Bits32(g) >> 8) * 0x1p-24f;
  const float r = lo + (hi - lo) * u;
  return r < hi ? r : std::nextafter(hi, lo);  // rounding may land on hi
}

// A double uniform over [lo, hi): 53 random bits.
template <class Engine>
double UniformDouble(Engine& g, double lo, double hi) {
  if (!(hi > lo)) return lo;
  const double u = static_cast<double>(Bits64(g) >> 11) * 0x1p-53;
  const double r = lo + (hi - lo) * u;
  return r < hi ? r : std::nextafter(hi, lo);
}

}  // namespace dist
