#include "utilities/fps_display.h"

#include "platform/ui/gui.h"

void fpsDisplay::Update() {
  // Real frame time, so a paused game still shows how fast it draws.
  deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string fpsDisplay::ReadOut() const {
  float msec = deltaTime * 1000.0f;
  float fps = 1.0f / deltaTime;
  return text::Format("{0:0.0} ms ({1:0.} fps)", msec, fps);
}

void fpsDisplay::OnGUI(Gui& gui) {
  int w = Screen::width(), h = Screen::height();
  GuiStyle style;
  style.alignment = TextAnchor::UpperLeft;
  style.fontSize = h * 2 / 20;
  style.color = Color::white();
  gui.Label(Rect(0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)), ReadOut(), style);
}
