// The synthesizer and the clip table: the shipped sounds load and render, a recipe makes the
// same samples every time, and bad entries and unknown names are reported, never fatal.
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/audio/clip_table.h"
#include "platform/engine/data_files.h"

namespace {

// A checksum of the samples at 16-bit resolution, the precision a sound card plays.
uint64_t Checksum(const std::vector<float>& samples) {
  // Xor followed by a multiply makes the order of the samples count as well as their values.
  // Unsigned overflow wraps by definition, so the result is the same on each platform. Changing
  // either constant changes the expected checksum below.
  uint64_t h = 1469598103934665603ull;
  for (float s : samples) {
    auto q = static_cast<int16_t>(std::lround(s * 32767.0f));
    // The cast to 16 unsigned bits comes first so that a negative sample does not spread its sign
    // into the upper bits: -1 is mixed in as 0xFFFF.
    h = (h ^ static_cast<uint16_t>(q)) * 1099511628211ull;
  }
  return h;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace

// Pitches are counted in equal semitones from A4 = 440. C4 lies nine below, 440 * 2^(-9/12) =
// 261.63, and C#5 four above, 554.37. A "-" gives 0, while a name that cannot be read gives a
// negative number, so callers can tell the two apart.
TEST(SynthTest, NotesAreNamedAsMusiciansNameThem) {
  EXPECT_FLOAT_EQ(synth::NoteFrequency("A4"), 440.0f);
  EXPECT_NEAR(synth::NoteFrequency("C4"), 261.63f, 0.01f);
  EXPECT_NEAR(synth::NoteFrequency("C#5"), 554.37f, 0.01f);
  EXPECT_NEAR(synth::NoteFrequency("Eb3"), 155.56f, 0.01f);
  EXPECT_FLOAT_EQ(synth::NoteFrequency("-"), 0.0f);
  for (const char* bad : {"H4", "A", "A44", "C#", ""}) EXPECT_LT(synth::NoteFrequency(bad), 0) << bad;
}

TEST(SynthTest, ARecipeMakesTheSameSamplesEveryTime) {
  synth::Recipe r;
  synth::Layer tone;
  tone.wave = synth::Wave::Square;
  tone.notes = {440, 0, 660};
  tone.step = 0.05f;
  tone.lowpass = 3000;
  synth::Layer noise;
  noise.wave = synth::Wave::Noise;
  noise.length = 0.1f;
  r.layers = {tone, noise};
  std::vector<float> a = synth::Synthesize(r, "Punch");
  // The longest layer sets the length: three notes of 0.05 s make 0.15 s, against 0.1 s of noise.
  EXPECT_EQ(a.size(), static_cast<size_t>(0.15f * synth::kRate));
  EXPECT_EQ(a, synth::Synthesize(r, "Punch"));
  // The noise comes from the name: another clip with the same recipe sounds a little different.
  EXPECT_NE(Checksum(a), Checksum(synth::Synthesize(r, "Kick")));
  // And from nothing else: the same samples on every run and machine.
  EXPECT_EQ(Checksum(a), 0xf2e677ebda34f5a8ull) << std::hex << Checksum(a);
}

TEST(SynthTest, TheShippedSoundsLoadAndRenderWithinFullScale) {
  std::vector<std::string> problems;
  ClipTable table = ClipTable::Load(DataPath(kClipTableFile), problems);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  ASSERT_GE(table.names().size(), 20u);
  for (const std::string& name : table.names()) {
    const synth::Recipe* r = table.Find(name);
    ASSERT_NE(r, nullptr) << name;
    std::vector<float> s = synth::Synthesize(*r, name);
    ASSERT_FALSE(s.empty()) << name;
    float peak = 0;
    for (float v : s) {
      // This check cannot be left to the peak: std::max(peak, NaN) returns peak, so a NaN would
      // slip through unnoticed.
      ASSERT_TRUE(std::isfinite(v)) << name;
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.05f) << name << " is silent";
    if (r->loop) {
      // A loop lasts exactly its recipe's length, cut to whole samples; extra samples would be
      // heard at the join.
      EXPECT_EQ(s.size(), static_cast<size_t>(r->length * synth::kRate)) << name;
    }
  }
  // The names the game's scenes use, and families of names through the patterns.
  for (const char* name : {"Click", "buttonSound", "lvlComplete", "lvlFail", "TypingSound",
                           "PunchHeavy", "CarEngine", "PoliceSiren", "WaterHose", "Music7"})
    EXPECT_NE(table.Find(name), nullptr) << name;
  // Equal pointers show that both names lead to one stored recipe, not to two equal ones.
  EXPECT_EQ(table.Find("Music3"), table.Find("PhoneMusic3"));
  // Find records its misses, so an empty set confirms that the lookups above all succeeded.
  EXPECT_TRUE(table.unknown().empty());
}

TEST(SynthTest, BadEntriesAreReportedAndUnknownNamesRemembered) {
  struct Case {
    const char* json;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"clips": {"A": {"layers": [{"wave": "organ"}]}}})", "clips.A.layers[0].wave: expected one of sine"},
      {R"({"clips": {"A": {"layers": [{"notes": "C4 X9"}]}}})", "\"X9\" is neither"},
      {R"({"clips": {"A": {"layers": [{"freq": -5}]}}})", "clips.A.layers[0].freq: expected a number from 1"},
      {R"({"clips": {"A": {"layers": []}}})", "clips.A.layers: expected a list of 1 to 16 layers"},
      {R"({"clips": {"A": {"loop": "yes", "layers": [{}]}}})", "clips.A.loop: expected true or false"},
      {R"({"clips": {"A": {"length": 1e400, "layers": [{}]}}})", "a number too large"},
      {R"({"clips": {"A": {"layers": [{}]}}, "patterns": {"*a*": "B"}})", "patterns.*a*: \"B\" is not a clip"},
      {R"({"clips": [1]})", "clips: expected an object"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    ClipTable t = ClipTable::Parse(c.json, problems);
    // Exactly one problem is expected: a single mistake must not set off further messages. It also
    // shows that an empty layer {} is valid, since cases using it report only their other error.
    ASSERT_EQ(problems.size(), 1u) << c.json << "\n" << Joined(problems);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
  std::vector<std::string> problems;
  ClipTable t = ClipTable::Parse(R"({"clips": {"Hit": {"layers": [{"length": 0.1}]}},
                                     "patterns": {"*Hit*": "Hit"}})",
                                 problems);
  ASSERT_TRUE(problems.empty()) << Joined(problems);
  // "BigHit" is not a clip; it is found through the pattern "*Hit*", and a name resolved that way
  // does not count as unknown.
  EXPECT_NE(t.Find("BigHit"), nullptr);
  EXPECT_EQ(t.Find("Moo"), nullptr);
  EXPECT_EQ(t.unknown(), (std::set<std::string>{"Moo"}));
}
