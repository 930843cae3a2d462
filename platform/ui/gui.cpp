#include "platform/ui/gui.h"

#include <exception>

#include "platform/ui/rich_text.h"

void Gui::Record(GuiCall::Kind kind, Rect rect, const std::string& text, const GuiStyle& style) {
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
    if (*it == text) {
      pressedNow_.erase(it);  // one click, one press
      return true;
    }
  }
  return false;
}

const GuiCall* Gui::Find(const std::string& text) const {
  for (const GuiCall& c : calls_)
    if (rich_text::Strip(c.text).find(text) != std::string::npos) return &c;
  return nullptr;
}

void Gui::BeginFrame(const std::string* owner) {
  calls_.clear();
  pressedNow_.swap(pressed_);
  pressed_.clear();
  owner_ = owner;
}

GuiService::GuiService() {
  Runtime* rt = Runtime::Current();
  // A service replaced by SetService leaves its hook behind: it then does nothing.
  if (rt)
    rt->AddFrameHook(FramePhase::Render, [this, rt] {
      if (rt->FindService<GuiService>() == this) RunOnGui(*rt);
    });
}

void GuiService::RunOnGui(Runtime& rt) {
  gui_.BeginFrame(nullptr);
  // OnGUI may create objects: the pass walks the behaviours present when it begins.
  rt.ForEachOnGuiBehaviour([&](Behaviour& b) {
    gui_.SetOwner(&b.type().name);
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
// Every runtime records OnGUI from its first frame, whoever creates it.
void InstallGui(Runtime& rt) { rt.Service<GuiService>(); }
[[maybe_unused]] const bool kGuiInstalled = Runtime::AddInstaller(&InstallGui);
}  // namespace
