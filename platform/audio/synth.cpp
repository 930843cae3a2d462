#include "platform/audio/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// FNV-1a of the name, then xorshift: the same noise for the same clip on every machine.
uint32_t SeedOf(const std::string& name, size_t layer) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  h ^= static_cast<uint32_t>(layer + 1) * 0x9e3779b9u;
  return h ? h : 1;
}

float NextNoise(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(s) / 2147483648.0f - 1.0f;
}

float LayerLength(const Layer& l) {
  float play = l.notes.empty() ? l.length : l.step * static_cast<float>(l.notes.size());
  return std::max(0.0f, l.delay) + std::max(0.0f, play);
}

// The level of a note `t` seconds in, `length` seconds long.
double Envelope(const Layer& l, double t, double length) {
  double level;
  if (l.attack > 0 && t < l.attack) {
    level = t / l.attack;
  } else {
    double after = t - std::max(0.0f, l.attack);
    double fall = l.decay > 0 ? std::exp(-after / l.decay) : 0.0;
    level = l.sustain + (1.0 - l.sustain) * fall;
  }
  double release = std::max(0.0005, static_cast<double>(l.release));
  if (t > length - release) level *= std::max(0.0, (length - t) / release);
  return level;
}

double Oscillator(Wave w, double phase, float duty, uint32_t& noise) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * kPi * p);
    case Wave::Square:
      return p < duty ? 1.0 : -1.0;
    case Wave::Saw:
      return 2 * p - 1;
    case Wave::Triangle:
      return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Noise:
      return NextNoise(noise);
  }
  return 0;
}

void Render(const Layer& l, const std::string& seed, size_t index, int rate,
            std::vector<float>& out) {
  uint32_t noise = SeedOf(seed, index);
  std::vector<float> notes = l.notes;
  float noteLength = l.step;
  if (notes.empty()) {
    notes.push_back(l.freq);
    noteLength = l.length;
  }
  if (noteLength <= 0) return;
  const size_t start = static_cast<size_t>(std::max(0.0f, l.delay) * static_cast<float>(rate));
  const size_t perNote = static_cast<size_t>(noteLength * static_cast<float>(rate));
  // The filter's state carries over from note to note, as a real one's would.
  double filtered = 0;
  const double alpha =
      l.lowpass > 0 ? 1.0 - std::exp(-2 * kPi * l.lowpass / static_cast<double>(rate)) : 1.0;
  for (size_t n = 0; n < notes.size(); ++n) {
    const float f0 = notes[n];
    if (f0 <= 0) continue;  // a rest
    // A sweep from `freq` to `to`; with notes, each note glides by the same ratio.
    const float f1 = l.to > 0 && l.freq > 0 ? f0 * (l.to / l.freq) : f0;
    double phase = 0;
    const size_t base = start + n * perNote;
    for (size_t i = 0; i < perNote && base + i < out.size(); ++i) {
      double t = static_cast<double>(i) / rate;
      double u = static_cast<double>(i) / static_cast<double>(perNote);
      // Sweeps glide on a musical (exponential) scale.
      double f = f0 * std::pow(static_cast<double>(f1) / f0, u);
      if (l.vibratoDepth > 0)
        f *= std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(2 * kPi * l.vibratoRate * t));
      phase += f / rate;
      double v = Oscillator(l.wave, phase, l.duty, noise);
      filtered += alpha * (v - filtered);
      double level = Envelope(l, t, noteLength) * l.volume;
      if (l.tremoloDepth > 0)
        level *= 1.0 - l.tremoloDepth * (0.5 + 0.5 * std::sin(2 * kPi * l.tremoloRate * t));
      out[base + i] += static_cast<float>(filtered * level);
    }
  }
}

}  // namespace

float LengthOf(const Recipe& recipe) {
  // A recipe is a sound, not an album: two minutes at most.
  if (recipe.length > 0) return std::min(recipe.length, kMaxSeconds);
  float end = 0;
  for (const Layer& l : recipe.layers) end = std::max(end, LayerLength(l));
  return std::min(end, kMaxSeconds);
}

std::vector<float> Synthesize(const Recipe& recipe, const std::string& seed, int rate) {
  const float seconds = LengthOf(recipe);
  std::vector<float> out(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f);
  for (size_t k = 0; k < recipe.layers.size(); ++k) Render(recipe.layers[k], seed, k, rate, out);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  // Loud recipes are brought back under full scale rather than clipped.
  float gain = recipe.volume * (peak * recipe.volume > 0.98f ? 0.98f / (peak * recipe.volume) : 1.0f);
  for (float& s : out) s *= gain;
  return out;
}

float NoteFrequency(const std::string& name) {
  if (name == "-") return 0;
  if (name.size() < 2) return -1;
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return -1;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
  int octave = name[i] - '0';
  int fromA4 = semitone - 9 + (octave - 4) * 12;
  return 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

}  // namespace synth
