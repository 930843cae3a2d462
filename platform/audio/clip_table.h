#pragma once
// Which sound each audio clip name of the scene data stands for: data/audio/clips.json holds
// a synthesizer recipe per name, and patterns ("*Punch*") that give a family of names one
// recipe. A name the table does not know is remembered (and reported once by whoever plays
// it); it never stops the game.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"

// In the data folder (see platform/engine/data_files.h).
inline constexpr const char* kClipTableFile = "audio/clips.json";

class ClipTable {
 public:
  // Reads the table; every problem (bad JSON, a bad field, a pattern naming no recipe) is
  // added to `problems` with the key at fault, and that entry is left out. Never throws.
  static ClipTable Parse(std::string_view json, std::vector<std::string>& problems);
  static ClipTable Load(const std::string& path, std::vector<std::string>& problems);

  // The recipe for a clip name: its own entry, else the longest pattern that matches it;
  // null (and the name remembered in unknown()) when there is none.
  const synth::Recipe* Find(const std::string& clip) const;
  const std::set<std::string>& unknown() const { return unknown_; }
  // Every clip name the table holds a recipe for.
  std::vector<std::string> names() const;

 private:
  std::map<std::string, synth::Recipe> clips_;
  std::map<std::string, std::string> patterns_;  // pattern -> clip name
  mutable std::set<std::string> unknown_;
};
