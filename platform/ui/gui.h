#pragma once
// Immediate-mode GUI for OnGUI. Every frame, in the Render phase, the runtime's GuiService
// calls OnGUI on each active, enabled, started behaviour; what they draw is recorded, so
// tests, the runner and the window read the same list.
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/runtime.h"
#include "platform/ui/graphic.h"

// A rectangle in screen pixels, from the top-left corner, y down (as OnGUI places things).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  bool operator==(const Rect&) const = default;
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
};

struct GuiStyle {
  int fontSize = 0;  // 0: the skin's size
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::UpperLeft;
};

struct GuiCall {
  enum class Kind { Label, Box, Button };
  Kind kind = Kind::Label;
  Rect rect;
  std::string text;  // as given, markup included
  GuiStyle style;
  std::string owner;  // the type of the behaviour that drew it
};

class Gui {
 public:
  void Label(Rect rect, const std::string& text, const GuiStyle& style = {});
  void Box(Rect rect, const std::string& text, const GuiStyle& style = {});
  // True in the frame after a click on a button with this text was queued (see Press).
  bool Button(Rect rect, const std::string& text, const GuiStyle& style = {});

  // What OnGUI drew in the last Render phase.
  const std::vector<GuiCall>& calls() const { return calls_; }
  // The first recorded call whose text (markup removed) contains `text`, or nullptr.
  const GuiCall* Find(const std::string& text) const;
  bool Contains(const std::string& text) const { return Find(text) != nullptr; }

  // Front end and runner: a click on the button labelled `text`, seen by the next OnGUI.
  void Press(const std::string& text) { pressed_.push_back(text); }

  // The GuiService's frame: clears the record, then OnGUI calls add to it.
  void BeginFrame(const std::string* owner);
  void SetOwner(const std::string* owner) { owner_ = owner; }
  void EndFrame() { pressedNow_.clear(); }

 private:
  void Record(GuiCall::Kind kind, Rect rect, const std::string& text, const GuiStyle& style);
  std::vector<GuiCall> calls_;
  std::vector<std::string> pressed_, pressedNow_;
  const std::string* owner_ = nullptr;
};

// Owns the Gui and runs OnGUI in the Render phase. Every runtime gets one at start-up.
// Puts the OnGUI pass (and the check of UI wiring) in place from the first frame.
void InstallUi(Runtime& rt);

class GuiService : public FrameService {
 public:
  Gui& gui() { return gui_; }
  void RunOnGui(Runtime& rt);
  void Render(Runtime& rt) override { RunOnGui(rt); }
  // Persistent listeners of buttons, sliders and fields name methods: checked at build.
  void SceneBuilt(Runtime& rt, std::vector<std::string>& problems) override;

 private:
  Gui gui_;
};
