/*
 * Looks into a running game for the script lines: it finds components, works buttons and input
 * fields, reads what an object shows and dumps the scenes. Component searches go through
 * ObjectsInSearchOrder, so the scene's objects are met before the persistent ones. The two dumps
 * walk down from the roots of both scenes and share ShownText, but differ in scope: the text form
 * leaves out inactive objects, while the JSON form keeps them and records their state.
 */
#include "app/runner/scene_probe.h"

#include <nlohmann/json.hpp>

#include "platform/ui/ui.h"

namespace runner {

// Two passes over one list keep the runtime's order within each group: persistent A followed by B
// and C from the scene gives B, C, A.
std::vector<GameObject*> ObjectsInSearchOrder(Runtime& rt) {
  std::vector<GameObject*> all = rt.AllObjects();
  std::vector<GameObject*> out;
  out.reserve(all.size());
  for (GameObject* o : all)
    if (!rt.IsPersistent(*o)) out.push_back(o);
  for (GameObject* o : all)
    if (rt.IsPersistent(*o)) out.push_back(o);
  return out;
}

namespace {
// Returns the first match in search order, or null. Types are compared by the address of their
// TypeInfo, so a component of a derived type is not a match.
Component* FindComponent(Runtime& rt, const TypeInfo& type, bool enabledOnActive) {
  for (GameObject* o : ObjectsInSearchOrder(rt)) {
    if (enabledOnActive && !o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      if (c->destroyed() || &c->type() != &type) continue;
      if (enabledOnActive) {
        // Only a Behaviour has an on/off switch; any other component on an active object passes.
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !b->enabled()) continue;
      }
      return c.get();
    }
  }
  return nullptr;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

Component* FindEnabledComponent(Runtime& rt, const TypeInfo& type) {
  return FindComponent(rt, type, true);
}

// The second search takes what the first refused, so a field can still be found on a disabled
// component or an inactive object. An enabled one wins even if it comes later in the order.
Component* FindFieldComponent(Runtime& rt, const TypeInfo& type) {
  if (Component* c = FindComponent(rt, type, true)) return c;
  return FindComponent(rt, type, false);
}

bool HasButton(const GameObject& object) { return object.GetComponent<Button>() != nullptr; }
bool HasInputField(const GameObject& object) {
  return object.GetComponent<InputField>() != nullptr;
}

// The tests run from the broadest obstacle to the narrowest, and the first one names the outcome:
// a button that is both disabled and not interactable reports Disabled. TypeInto follows the same
// ladder.
WidgetOutcome TapButton(GameObject& object) {
  Button* button = object.GetComponent<Button>();
  if (!button) return WidgetOutcome::Missing;
  if (!button->enabled()) return WidgetOutcome::Disabled;
  if (!button->interactable) return WidgetOutcome::NotInteractable;
  // Done tells that the click was handed over through Guard, not what the game made of it.
  object.runtime().Guard("tap", [&] { button->Click(); });
  return WidgetOutcome::Done;
}

WidgetOutcome TypeInto(GameObject& object, const std::string& text) {
  InputField* field = object.GetComponent<InputField>();
  if (!field) return WidgetOutcome::Missing;
  if (!field->enabled()) return WidgetOutcome::Disabled;
  if (!field->interactable) return WidgetOutcome::NotInteractable;
  object.runtime().Guard("type", [&] { field->SubmitText(text); });
  return WidgetOutcome::Done;
}

// The first kind present decides, even if its text is empty. An empty string therefore means a
// text component showing nothing, and nullopt means no text component at all.
std::optional<std::string> ShownText(const GameObject& object) {
  if (auto* t = object.GetComponent<Text>()) return t->text;
  if (auto* t = object.GetComponent<TextMesh>()) return t->text;
  if (auto* t = object.GetComponent<InputField>()) return t->text;
  return std::nullopt;
}

// Reduces a referenced object to one value to compare and a phrase that names it. A target that is
// neither a GameObject nor a Component comes back as a default RefView.
RefView ViewRef(Object& target) {
  RefView v;
  if (auto* go = dynamic_cast<GameObject*>(&target)) {
    v.kind = RefView::Kind::Active;
    v.flag = go->activeInHierarchy();
    v.what = "object " + go->name;
    return v;
  }
  auto* c = dynamic_cast<Component*>(&target);
  if (!c) return v;
  v.what = "the " + c->type().name + " on " + c->gameObject().name;
  // The widget types are tried before the general Behaviour test; a widget that is also a
  // Behaviour would otherwise be shown as a mere on/off flag. For a button the flag is
  // `interactable`, not `enabled`.
  if (auto* t = dynamic_cast<Text*>(c)) {
    v.kind = RefView::Kind::Text;
    v.text = t->text;
  } else if (auto* tm = dynamic_cast<TextMesh*>(c)) {
    v.kind = RefView::Kind::Text;
    v.text = tm->text;
  } else if (auto* in = dynamic_cast<InputField*>(c)) {
    v.kind = RefView::Kind::Text;
    v.text = in->text;
  } else if (auto* img = dynamic_cast<Image*>(c)) {
    v.kind = RefView::Kind::Number;
    v.number = static_cast<float>(img->fillAmount);
  } else if (auto* s = dynamic_cast<Slider*>(c)) {
    v.kind = RefView::Kind::Number;
    v.number = s->value.get();
  } else if (auto* b = dynamic_cast<Button*>(c)) {
    v.kind = RefView::Kind::Flag;
    v.flag = b->interactable;
  } else if (auto* beh = dynamic_cast<Behaviour*>(c)) {
    v.kind = RefView::Kind::Flag;
    v.flag = beh->enabled();
  } else {
    v.kind = RefView::Kind::Flag;
    v.flag = true;  // a plain component is always on
  }
  return v;
}

namespace {
void DumpObject(const GameObject& o, int depth, std::ostream& out) {
  // Returning here drops the whole subtree along with the object.
  if (!o.activeInHierarchy() || o.destroyed()) return;
  // Two spaces per level. A line can read: Shop [Text, Button (off)] "Buy" (not interactable).
  out << std::string(2 * depth, ' ') << o.name;
  std::string types;
  for (auto& c : o.components()) {
    if (c->destroyed()) continue;
    if (!types.empty()) types += ", ";
    types += c->type().name;
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) types += " (off)";
  }
  if (!types.empty()) out << " [" << types << "]";
  if (auto text = ShownText(o)) out << " " << Quoted(*text);
  if (auto* b = o.GetComponent<Button>(); b && !b->interactable) out << " (not interactable)";
  out << '\n';
  for (Transform* child : o.transform().children()) DumpObject(child->gameObject(), depth + 1, out);
}
}  // namespace

// Roots start at depth 1 so that they sit indented under their heading. The second heading is
// printed only if there are persistent roots.
void DumpScenes(Runtime& rt, std::ostream& out) {
  const Scene& s = rt.activeScene();
  out << "scene " << (s.name.empty() ? "(unnamed)" : s.name) << " (" << s.buildIndex << ")\n";
  for (GameObject* root : s.roots) DumpObject(*root, 1, out);
  if (!rt.persistentScene().roots.empty()) {
    out << "DontDestroyOnLoad\n";
    for (GameObject* root : rt.persistentScene().roots) DumpObject(*root, 1, out);
  }
  out.flush();
}

namespace {
nlohmann::json ObjectJson(const GameObject& o, Runtime& rt) {
  nlohmann::json j;
  j["name"] = o.name;
  j["activeSelf"] = o.activeSelf();
  j["active"] = o.activeInHierarchy();
  nlohmann::json components = nlohmann::json::array();
  for (auto& c : o.components()) {
    if (c->destroyed()) continue;
    nlohmann::json cj = {{"type", c->type().name}};
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->enabled();
    if (auto* s = dynamic_cast<const Selectable*>(c.get())) cj["interactable"] = s->interactable;
    if (auto* s = dynamic_cast<const Slider*>(c.get())) {
      cj["value"] = s->value.get();
      cj["min"] = s->minValue;
      cj["max"] = s->maxValue;
    }
    if (auto* img = dynamic_cast<const Image*>(c.get()))
      cj["fillAmount"] = static_cast<float>(img->fillAmount);
    if (auto* r = dynamic_cast<const UiRect*>(c.get())) {
      UiRect::Box b = r->screenBox();
      UiRect::Box px = r->pixelBox(rt.screenWidth(), rt.screenHeight());
      // The rectangle is stored on the object, not on its component entry: `rect` as screenBox
      // gives it, `pixels` worked out for the current screen size.
      j["rect"] = {{"x", b.x}, {"y", b.y}, {"w", b.w}, {"h", b.h}};
      j["pixels"] = {{"x", px.x}, {"y", px.y}, {"w", px.w}, {"h", px.h}};
    }
    components.push_back(std::move(cj));
  }
  j["components"] = std::move(components);
  if (auto text = ShownText(o)) j["text"] = *text;
  // This asks IsInteractable(), while the component entry above holds the raw field, so the two
  // can be told apart in the dump.
  if (auto* b = o.GetComponent<Button>()) j["interactable"] = b->IsInteractable();
  nlohmann::json children = nlohmann::json::array();
  for (Transform* child : o.transform().children())
    if (!child->gameObject().destroyed()) children.push_back(ObjectJson(child->gameObject(), rt));
  // A leaf has no `children` key at all, whereas `components` is written even when empty.
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

nlohmann::json RootsJson(const std::vector<GameObject*>& roots, Runtime& rt) {
  nlohmann::json out = nlohmann::json::array();
  for (GameObject* root : roots)
    if (root && !root->destroyed()) out.push_back(ObjectJson(*root, rt));
  return out;
}
}  // namespace

// Writes everything as one line, since the indent of -1 turns pretty printing off, and then
// flushes, so a reader can take one line as one dump. The `replace` handler swaps invalid UTF-8
// for a replacement character; the default handler would throw.
void DumpScenesJson(Runtime& rt, std::ostream& out) {
  const Scene& s = rt.activeScene();
  nlohmann::json j = {{"scene", {{"name", s.name}, {"index", s.buildIndex}}},
                      {"frame", rt.frameCount()},
                      {"screen", {{"width", rt.screenWidth()}, {"height", rt.screenHeight()}}},
                      {"objects", RootsJson(s.roots, rt)},
                      {"persistent", RootsJson(rt.persistentScene().roots, rt)}};
  // Game texts may hold any bytes; the dump must still be valid JSON.
  out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

}  // namespace runner
