#pragma once
// What the developer overlay's inspector shows of a component and how it takes an edit, kept
// apart from the drawing. It reads the same field declarations the level loader checks: a
// tunable field shows its unit and range, and an edit outside the range is refused (never
// clamped), the field keeping its value and the reason shown beside it.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace window {

// A field's value as the inspector shows it.
std::string DescribeField(const FieldValue& v);

struct InspectorRow {
  const FieldInfo* field = nullptr;
  std::string value;  // as DescribeField writes it
  std::string unit;   // "m/s"; empty for a field that declares none
  std::string range;  // "0 to 50 m/s"; empty unless the field is tunable
  bool editable = false;  // a tunable number or vector: the inspector takes a new value
  std::string editText;   // the value as an edit starts from ("4.5", "1,2,3")
};

// One row per published field of `c`, in the order its type binds them.
std::vector<InspectorRow> InspectComponent(Component& c);

// Sets an editable field from the text typed: empty on success, else the reason to show
// ("80 is outside 0 to 50 m/s; kept 4.5").
std::string EditField(Component& c, const FieldInfo& field, const std::string& text);

}  // namespace window
