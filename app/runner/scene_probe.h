#pragma once
// What the runner reads from and does to the loaded scenes: finding objects and components,
// the UI widgets a script taps, types into and reads, and the dump tree.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace runner {

// Live objects of the loaded scenes, active scene first, then persistent ones; creation order.
std::vector<GameObject*> ObjectsInSearchOrder(Runtime& rt);
// The first enabled component of that type on an active object (what `call` uses).
Component* FindEnabledComponent(Runtime& rt, const TypeInfo& type);
// As above, else the first live component of that type anywhere (what field lines use).
Component* FindFieldComponent(Runtime& rt, const TypeInfo& type);

enum class WidgetOutcome { Done, Missing, Disabled, NotInteractable };
// Clicks the Button on the object: its listeners run when it is interactable.
WidgetOutcome TapButton(GameObject& object);
// Sets the InputField's text and fires its end-edit.
WidgetOutcome TypeInto(GameObject& object, const std::string& text);
bool HasButton(const GameObject& object);
bool HasInputField(const GameObject& object);
// The text of the Text, TextMesh or InputField on the object.
std::optional<std::string> ShownText(const GameObject& object);

// How a Ref field's target compares in expect-field.
struct RefView {
  enum class Kind { Active, Text, Number, Flag } kind = Kind::Flag;
  std::string text;   // Text
  double number = 0;  // Number
  bool flag = false;  // Active, Flag
  std::string what;   // "the Text on Title", for messages
};
RefView ViewRef(Object& target);

// The active objects of the loaded scenes as an indented tree with component type names.
void DumpScenes(Runtime& rt, std::ostream& out);
// Every object of the loaded scenes as one line of JSON: the tree with each object's active
// state, components (enabled), text, widget state and screen rectangle.
void DumpScenesJson(Runtime& rt, std::ostream& out);

}  // namespace runner
