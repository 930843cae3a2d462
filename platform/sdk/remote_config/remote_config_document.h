#pragma once
// The remote configuration document: a JSON object of key -> value. Values are kept as text,
// the way the service stores them; typed reads convert on demand.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RemoteConfigDocument {
  bool ok = false;
  std::string error;                          // why the document was refused
  std::map<std::string, std::string> values;  // accepted keys, values as text
  std::vector<std::string> skipped;           // "key: reason" for values that were not kept
};

// Accepts a top-level object whose values are strings, numbers or booleans. Other values
// (null, objects, arrays) are skipped with a reason; anything that is not an object is refused.
// Never recurses, so nesting depth cannot exhaust the stack.
RemoteConfigDocument ParseRemoteConfigDocument(std::string_view text);

// Typed reads of a value's text. nullopt when the text is not of that type.
// Integers: optional surrounding blanks, optional sign, decimal digits, within 64 bits.
std::optional<int64_t> ParseConfigLong(std::string_view text);
// Booleans: 1/true/t/yes/y/on and 0/false/f/no/n/off, in any letter case.
std::optional<bool> ParseConfigBool(std::string_view text);
// Floating point in the invariant form ("1.5", "2e-3", " 3 "); nullopt otherwise.
std::optional<double> ParseConfigDouble(std::string_view text);
