/*
 * Turns a component's published fields into text rows and passes typed edits back to them.
 * InspectComponent reads each field through its getter and describes it; tunable fields also get a
 * unit, a range and the text an edit starts from. EditField hands the new text to the field's
 * setter, which decides whether to accept it: the sole check made here is that the field is
 * tunable.
 */
#include "app/window/field_inspector.h"

#include <fmt/format.h>

namespace window {

std::string DescribeField(const FieldValue& v) {
  using K = FieldValue::Kind;
  // A list is kept out of this branch even when flagged as a reference, so its elements are
  // described one by one below.
  if (v.kind == K::Object || (v.isRef && v.kind != K::List)) {
    if (!v.object) return "null";
    if (auto* go = dynamic_cast<GameObject*>(v.object)) return "\"" + go->name + "\" (GameObject)";
    if (auto* c = dynamic_cast<Component*>(v.object))
      return "\"" + c->gameObject().name + "\" (" + c->type().name + ")";
    return "(object)";
  }
  switch (v.kind) {
    case K::None:
      return "-";
    case K::Int:
      return std::to_string(v.i);
    case K::Float:
      return fmt::format("{:g}", v.f);
    case K::Bool:
      return v.b ? "true" : "false";
    case K::String:
      return "\"" + v.s + "\"";
    case K::Vector3:
      return fmt::format("({:g}, {:g}, {:g})", v.v.x, v.v.y, v.v.z);
    case K::Color:
      return fmt::format("rgba({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.c.r, v.c.g, v.c.b, v.c.a);
    case K::Object:
      return "(object)";
    case K::List: {
      std::string out = "[";
      for (size_t i = 0; i < v.list.size(); ++i) {
        if (i) out += ", ";
        // Stops after eight elements: a list of 20 ends in "... 20 in all".
        if (i == 8) {
          out += fmt::format("... {} in all", v.list.size());
          break;
        }
        out += DescribeField(v.list[i]);
      }
      return out + "]";
    }
  }
  return "-";
}

namespace {
// The value in the form the field's `set` reads back.
std::string EditText(const FieldValue& v) {
  switch (v.kind) {
    case FieldValue::Kind::Int:
      return std::to_string(v.i);
    case FieldValue::Kind::Float:
      return fmt::format("{:g}", v.f);
    case FieldValue::Kind::Vector3:
      return fmt::format("{:g},{:g},{:g}", v.v.x, v.v.y, v.v.z);
    default:
      return "";
  }
}
}  // namespace

std::vector<InspectorRow> InspectComponent(Component& c) {
  std::vector<InspectorRow> rows;
  for (const FieldInfo& f : c.type().fields) {
    InspectorRow row;
    row.field = &f;
    const FieldValue v = f.get(c);
    row.value = DescribeField(v);
    if (f.tuning) {
      row.unit = UnitSymbol(f.tuning->unit);
      row.range = f.tuning->RangeText();
      row.editText = EditText(v);
      // EditText gives text for Int, Float and Vector3 alone, so a tunable field of another kind
      // shows its range but takes no edit.
      row.editable = !row.editText.empty();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string EditField(Component& c, const FieldInfo& field, const std::string& text) {
  if (!field.tuning) return field.name + " is not tunable";
  // Read before the set, so a refusal names the value the field had beforehand.
  const std::string before = EditText(field.get(c));
  const std::string error = field.set(c, text);
  return error.empty() ? "" : error + "; kept " + before;
}

}  // namespace window
