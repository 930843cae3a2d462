/*
 * Turns a JSON table into synthesizer recipes by name and answers lookups against it. Load passes
 * the file's text to Parse, which reads `clips` before `patterns`, because a pattern is accepted
 * only if its target clip is already in the table. ParseRecipe checks one clip and hands each
 * layer field to LayerField; faults are gathered as text with the path of the key, so one pass can
 * report several. Find relies on what Parse has checked and records the names it cannot resolve.
 */
#include "platform/audio/clip_table.h"

#include "platform/engine/glob.h"
#include "platform/engine/json_file.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace {

using nlohmann::json;

constexpr size_t kMaxTableBytes = 1 << 20;

// One layer's field; false with the reason in `why`.
bool LayerField(const std::string& key, const json& v, synth::Layer& l, std::string& why) {
  // Bounds are inclusive and tested on the double, before narrowing to float. On failure `out` is
  // untouched and `why` finishes the caller's "expected ..." message: a volume of 2 passes, 2.5
  // gives "a number from 0.0 to 2.0".
  auto number = [&](float& out, double lo, double hi) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
        v.get<double>() > hi) {
      why = "a number from " + json(lo).dump() + " to " + json(hi).dump();
      return false;
    }
    out = v.get<float>();
    return true;
  };
  if (key == "wave") {
    static const std::map<std::string, synth::Wave> kWaves{
        {"sine", synth::Wave::Sine}, {"square", synth::Wave::Square}, {"saw", synth::Wave::Saw},
        {"triangle", synth::Wave::Triangle}, {"noise", synth::Wave::Noise}};
    // A value that is not a string goes straight to end(), since get<std::string>() would throw on
    // it.
    auto it = v.is_string() ? kWaves.find(v.get<std::string>()) : kWaves.end();
    if (it == kWaves.end()) {
      why = "one of sine, square, saw, triangle, noise";
      return false;
    }
    l.wave = it->second;
    return true;
  }
  if (key == "notes") {
    // "C4 E4 G4 - C5": note names and rests, one per step.
    if (!v.is_string()) {
      why = "note names and rests (\"-\") separated by spaces";
      return false;
    }
    // Splitting on whitespace lets runs of blanks pass; an empty text yields no words and fails
    // the count check below.
    std::istringstream words(v.get<std::string>());
    std::vector<float> notes;
    for (std::string w; words >> w;) {
      float f = synth::NoteFrequency(w);
      // NoteFrequency returns 0 for "-" and -1 for unreadable text, so a rest passes here and is
      // stored as a silent step.
      if (f < 0) {
        why = "note names and rests (\"" + w + "\" is neither)";
        return false;
      }
      notes.push_back(f);
    }
    if (notes.empty() || notes.size() > 4096) {
      why = "1 to 4096 notes";
      return false;
    }
    l.notes = std::move(notes);
    return true;
  }
  if (key == "freq") return number(l.freq, 1, 20000);
  // An explicit 0 is refused here; a layer without a sweep leaves `to` out and keeps the default
  // 0. `lowpass` differs: its range starts at 0, so "no filter" can be written.
  if (key == "to") return number(l.to, 1, 20000);
  // The lower bound keeps each note audible in length: 0.01 s at 44100 Hz is about 441 samples.
  if (key == "step") return number(l.step, 0.01, 10);
  if (key == "length") return number(l.length, 0.001, 60);
  if (key == "delay") return number(l.delay, 0, 60);
  if (key == "attack") return number(l.attack, 0, 10);
  if (key == "decay") return number(l.decay, 0, 60);
  if (key == "sustain") return number(l.sustain, 0, 1);
  if (key == "release") return number(l.release, 0, 10);
  if (key == "volume") return number(l.volume, 0, 2);
  if (key == "duty") return number(l.duty, 0.01, 0.99);
  if (key == "vibratoRate") return number(l.vibratoRate, 0, 100);
  if (key == "vibratoDepth") return number(l.vibratoDepth, 0, 24);
  if (key == "tremoloRate") return number(l.tremoloRate, 0, 100);
  if (key == "tremoloDepth") return number(l.tremoloDepth, 0, 1);
  if (key == "lowpass") return number(l.lowpass, 0, 20000);
  why = "a layer field (wave, freq, to, notes, step, length, delay, attack, decay, sustain, "
        "release, volume, duty, vibratoRate, vibratoDepth, tremoloRate, tremoloDepth, lowpass)";
  return false;
}

// Carries on after a fault so that later ones are reported too. On false, `r` may be half filled
// and the caller must drop it.
bool ParseRecipe(const std::string& where, const json& entry, synth::Recipe& r,
                 std::vector<std::string>& problems) {
  if (!entry.is_object()) {
    problems.push_back(where + ": expected an object");
    return false;
  }
  bool ok = true;
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "loop") {
      if (!v.is_boolean()) {
        problems.push_back(where + ".loop: expected true or false");
        ok = false;
      } else {
        r.loop = v.get<bool>();
      }
    } else if (key == "length" || key == "volume") {
      // 120 is the same limit as synth::kMaxSeconds. A length of 0 is valid and makes LengthOf
      // measure the layers instead.
      double hi = key == "length" ? 120 : 2;
      if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
          v.get<double>() > hi) {
        problems.push_back(where + "." + key + ": expected a number from 0 to " + json(hi).dump());
        ok = false;
      } else {
        (key == "length" ? r.length : r.volume) = v.get<float>();
      }
    } else if (key == "layers") {
      if (!v.is_array() || v.empty() || v.size() > 16) {
        problems.push_back(where + ".layers: expected a list of 1 to 16 layers");
        ok = false;
        continue;
      }
      for (size_t k = 0; k < v.size(); ++k) {
        std::string at = where + ".layers[" + std::to_string(k) + "]";
        if (!v[k].is_object()) {
          problems.push_back(at + ": expected an object");
          ok = false;
          continue;
        }
        // Starts from the defaults of synth::Layer, so a field left out keeps its value there,
        // such as 440 Hz for `freq`.
        synth::Layer layer;
        for (auto f = v[k].begin(); f != v[k].end(); ++f) {
          std::string why;
          if (!LayerField(f.key(), f.value(), layer, why)) {
            problems.push_back(at + "." + f.key() + ": expected " + why);
            ok = false;
          }
        }
        r.layers.push_back(std::move(layer));
      }
    } else if (key != "comment") {
      // `comment` is the one extra key let through, with a value of whatever type, and it is
      // ignored.
      problems.push_back(where + "." + key + ": expected loop, length, volume or layers");
      ok = false;
    }
  }
  // Catches an entry with no `layers` key, such as {"loop": true}. Testing `ok` avoids a second
  // message when a bad `layers` value has already been reported.
  if (r.layers.empty() && ok) {
    problems.push_back(where + ".layers: expected a list of 1 to 16 layers");
    ok = false;
  }
  return ok;
}

}  // namespace

ClipTable ClipTable::Parse(std::string_view text, std::vector<std::string>& problems) {
  ClipTable table;
  std::optional<json> parsed = ParseTableText(text, problems);
  if (!parsed) return table;
  const json& doc = *parsed;
  // operator[] on a const json requires the key to exist, hence contains() first.
  if (doc.contains("clips")) {
    const json& clips = doc["clips"];
    if (!clips.is_object()) problems.push_back("clips: expected an object of named recipes");
    // The is_object() test in the loop condition matters: it.key() throws when the value iterated
    // is not an object.
    for (auto it = clips.begin(); clips.is_object() && it != clips.end(); ++it) {
      synth::Recipe r;
      // A recipe with a fault is left out whole: a half-read sound would be a wrong one.
      if (ParseRecipe("clips." + it.key(), it.value(), r, problems)) table.clips_[it.key()] = r;
    }
  }
  if (doc.contains("patterns")) {
    const json& patterns = doc["patterns"];
    if (!patterns.is_object()) problems.push_back("patterns: expected an object of names");
    for (auto it = patterns.begin(); patterns.is_object() && it != patterns.end(); ++it) {
      std::string where = "patterns." + it.key();
      // Targets are looked up in clips_, which holds only recipes that parsed. If the clip "Punch"
      // was rejected, a pattern naming it is reported and left out as well.
      if (!it.value().is_string()) {
        problems.push_back(where + ": expected the name of a clip");
      } else if (!table.clips_.count(it.value().get<std::string>())) {
        problems.push_back(where + ": \"" + it.value().get<std::string>() +
                           "\" is not a clip of the table");
      } else {
        table.patterns_[it.key()] = it.value().get<std::string>();
      }
    }
  }
  return table;
}

ClipTable ClipTable::Load(const std::string& path, std::vector<std::string>& problems) {
  // Stays an empty table if ParseTableFile does not call the lambda.
  ClipTable t;
  ParseTableFile(path, kMaxTableBytes, problems,
                 [&](std::string_view text, std::vector<std::string>& found) {
                   t = Parse(text, found);
                 });
  return t;
}

const synth::Recipe* ClipTable::Find(const std::string& clip) const {
  if (auto it = clips_.find(clip); it != clips_.end()) return &it->second;
  // The strict `>` makes the first pattern in map order win a tie: if "*Heavy*" and "*Punch*", 7
  // characters each, both match, "*Heavy*" is used. Starting from 0 also means an empty pattern is
  // never chosen.
  const std::string* best = nullptr;
  size_t length = 0;
  for (const auto& [pattern, target] : patterns_)
    if (pattern.size() > length && GlobMatch(pattern, clip)) {
      length = pattern.size();
      best = &target;
    }
  // at() finds its key because Parse stores a pattern only when its target is in clips_. The
  // pointer returned belongs to the table and must not outlive it.
  if (best) return &clips_.at(*best);
  // A set, so a name asked for repeatedly is kept once; an empty name returns null without being
  // recorded.
  if (!clip.empty()) unknown_.insert(clip);
  return nullptr;
}

std::vector<std::string> ClipTable::names() const {
  // Comes out sorted, as clips_ is a std::map; patterns are not listed.
  std::vector<std::string> out;
  for (const auto& [name, recipe] : clips_) out.push_back(name);
  return out;
}
