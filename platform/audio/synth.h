#pragma once
// The game's own small synthesizer: every sound is made from a recipe of layers (a waveform
// playing a pitch sweep or a run of notes under an envelope), so the game has clicks, coins,
// punches, engines, sirens, water and music without a single sound file. A recipe always
// makes the same samples: noise comes from a generator seeded by the clip's name.
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Layer {
  Wave wave = Wave::Sine;
  float freq = 440;   // Hz at the start (or of every note when `notes` is empty)
  float to = 0;       // Hz at the end of each note (a sweep); 0: no sweep
  std::vector<float> notes;  // Hz per step; 0 is a rest. Empty: one note of `length`
  float step = 0.25f;        // seconds per note
  float length = 0.2f;       // seconds of the single note when there are no notes
  float delay = 0;           // seconds before the layer starts
  float attack = 0.005f;     // seconds to full level
  float decay = 0.1f;        // seconds for the level to fall by e toward the sustain
  float sustain = 0;         // level held after the decay (0..1)
  float release = 0.02f;     // seconds of fade at the end of each note
  float volume = 0.5f;
  float duty = 0.5f;         // square waves: the share of each period spent high
  float vibratoRate = 0, vibratoDepth = 0;  // Hz, and semitones
  float tremoloRate = 0, tremoloDepth = 0;  // Hz, and 0..1
  float lowpass = 0;         // cut-off in Hz for a one-pole filter; 0: none
};

struct Recipe {
  std::vector<Layer> layers;
  bool loop = false;    // music, engines, ambience: the clip repeats seamlessly
  float length = 0;     // seconds; 0: where the last layer ends
  float volume = 1;
};

inline constexpr int kRate = 44100;
inline constexpr float kMaxSeconds = 120;  // the longest sound a recipe makes

// Mono samples in -1..1 at `rate`. `seed` (the clip's name) makes the noise.
std::vector<float> Synthesize(const Recipe& recipe, const std::string& seed, int rate = kRate);

// The recipe's length in seconds, as Synthesize makes it.
float LengthOf(const Recipe& recipe);

// A note's frequency from its name ("A4", "C#5", "Eb3"); 0 for "-" (a rest), -1 when the
// text is not a note.
float NoteFrequency(const std::string& name);

}  // namespace synth
