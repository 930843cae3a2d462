#pragma once
// Command-line options as one table: each row names an option, the argument it takes as help
// shows it, its help text and how its value is taken, so help and parsing cannot drift apart.
#include <span>
#include <string>

namespace runner {

template <class Target>
struct Option {
  const char* name;  // "--seed"
  const char* arg;   // "N", as help shows it; nullptr for a flag
  const char* help;  // lines separated by '\n'
  // Takes the value (empty for a flag) into the target; returns the error, empty when taken.
  std::string (*take)(Target& target, const std::string& value);
};

// One option's help lines: the name and argument, then its text from column 34.
std::string OptionHelp(const char* name, const char* arg, const char* help);

template <class Target>
std::string OptionsHelp(std::span<const Option<Target>> table) {
  std::string out;
  for (const Option<Target>& o : table) out += OptionHelp(o.name, o.arg, o.help);
  return out;
}

template <class Target>
const Option<Target>* FindOption(std::span<const Option<Target>> table, const std::string& name) {
  for (const Option<Target>& o : table)
    if (name == o.name) return &o;
  return nullptr;
}

}  // namespace runner
