/*
 * Runs the OnGUI pass and records what it draws, and checks the wiring of UI events when a scene
 * is built. Clicks queued between passes become visible to the next pass, where a button call with
 * the same text takes one. The record outlives the pass and is cleared when the next begins.
 */
#include "platform/ui/gui.h"

#include <exception>

#include "platform/engine/runtime.h"
#include "platform/ui/controls.h"
#include "platform/ui/rich_text.h"

void Gui::Record(GuiCall::Kind kind, Rect rect, const std::string& text, const GuiStyle& style) {
  // The owner's name is copied, so the record does not depend on the pointer, which is reset after
  // the pass.
  calls_.push_back(GuiCall{kind, rect, text, style, owner_ ? *owner_ : std::string()});
}

void Gui::Label(Rect rect, const std::string& text, const GuiStyle& style) {
  Record(GuiCall::Kind::Label, rect, text, style);
}

void Gui::Box(Rect rect, const std::string& text, const GuiStyle& style) {
  Record(GuiCall::Kind::Box, rect, text, style);
}

bool Gui::Button(Rect rect, const std::string& text, const GuiStyle& style) {
  Record(GuiCall::Kind::Button, rect, text, style);
  for (auto it = pressedNow_.begin(); it != pressedNow_.end(); ++it) {
    // The match is on the text as given, markup included. When two buttons share a label, the one
    // drawn first takes a single click.
    if (*it == text) {
      pressedNow_.erase(it);  // one click, one press
      return true;
    }
  }
  return false;
}

const GuiCall* Gui::Find(const std::string& text) const {
  // The result points into the record, so it must not be kept past the next recorded call or
  // frame.
  for (const GuiCall& c : calls_)
    if (rich_text::Strip(c.text).find(text) != std::string::npos) return &c;
  return nullptr;
}

void Gui::BeginFrame(const std::string* owner) {
  calls_.clear();
  // Swapping the queues first means that a click queued during this pass waits for the next one;
  // those nobody takes are dropped at EndFrame.
  pressedNow_.swap(pressed_);
  pressed_.clear();
  owner_ = owner;
}

void GuiService::RunOnGui(Runtime& rt) {
  gui_.BeginFrame(nullptr);
  // OnGUI may create objects: the pass walks the behaviours present when it begins.
  rt.ForEachOnGuiBehaviour([&](Behaviour& b) {
    gui_.SetOwner(&b.type().name);
    // Caught per behaviour, so that one that throws does not keep the rest from drawing. What it
    // drew before the throw stays recorded.
    try {
      b.OnGUI(gui_);
    } catch (const std::exception& e) {
      rt.ReportGameError(b.type().name.c_str(), e.what());
    }
  });
  gui_.SetOwner(nullptr);
  gui_.EndFrame();
}

namespace {
// A template because the controls' events carry different arguments: none, a float or a string.
template <class... A>
void CheckEvent(const UiEvent<A...>& event, const Component& owner, const char* what,
                std::vector<std::string>& problems) {
  for (const PersistentCall& call : event.persistentCalls()) {
    std::string problem = ui_detail::WiringProblem(call);
    if (!problem.empty())
      problems.push_back(owner.type().name + " '" + owner.gameObject().name + "' " + what + " " +
                         problem);
  }
}
}  // namespace

void GuiService::SceneBuilt(Runtime& rt, std::vector<std::string>& problems) {
  const Scene* scene = &rt.activeScene();
  for (GameObject* o : rt.AllObjects()) {
    // Objects outside the active scene are not part of this build's report.
    if (o->scene() != scene) continue;
    for (auto& c : o->components()) {
      Component* comp = c.get();
      if (!comp || comp->destroyed()) continue;
      if (auto* b = ComponentAs<Button>(comp)) CheckEvent(b->onClick, *b, "onClick", problems);
      if (auto* s = ComponentAs<Slider>(comp))
        CheckEvent(s->onValueChanged, *s, "onValueChanged", problems);
      if (auto* f = ComponentAs<InputField>(comp)) {
        CheckEvent(f->onValueChanged, *f, "onValueChanged", problems);
        CheckEvent(f->onEndEdit, *f, "onEndEdit", problems);
      }
      if (auto* r = ComponentAs<ScrollRect>(comp))
        CheckEvent(r->onValueChanged, *r, "onValueChanged", problems);
    }
  }
}

void InstallUi(Runtime& rt) { rt.Service<GuiService>(); }
