#include "platform/kits/hud/hud_marker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/render/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"

void HudMarker::Bind(MethodTable<HudMarker>& m) {
  m.Add("SetShown", &HudMarker::SetShown);
  m.Field("label", &HudMarker::label);
  m.Field("offset", &HudMarker::offset, {Unit::Metres, -100, 100});
  m.Field("showMarker", &HudMarker::showMarker);
  m.Field("onScreen", &HudMarker::onScreen);
  m.Field("shown", &HudMarker::shown);
  m.Field("distance", &HudMarker::distance);
  m.Field("topClear", &HudMarker::topClear, {Unit::Ratio, 0, 1});
}

void HudMarker::LateUpdate() {
  Camera* cam = Camera::main();
  // A panel that takes the screen keeps every marker off it.
  shown = showMarker && !HudMarkers::hidden.get() && cam && !ModalPanel::AnyOpen();
  if (!cam) return;
  const Vector3 world = transform().position() + offset;
  const GameObject* from = HudMarkers::measuredFrom.get().get();
  distance = Vector3::Distance(transform().position(),
                               from ? from->transform().position() : cam->transform().position());
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Vector3 p = cam->WorldToScreenPoint(world);
  const bool behind = p.z <= 0;
  onScreen = !behind && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;
  // Below the top strip, whether it points at the target or the way to it.
  const float ceiling = h * (1.0f - topClear) - edgeMargin * 0.5f;
  if (onScreen) {
    screenPoint = {p.x, std::min(p.y, ceiling)};
    return;
  }
  // Off screen: along the direction from the centre to the target, at the edge. Behind the
  // camera the projection mirrors, so turn it round.
  Vector2 d{p.x - w * 0.5f, p.y - h * 0.5f};
  if (behind) d = {-d.x, -d.y};
  if (std::abs(d.x) < 1e-3f && std::abs(d.y) < 1e-3f) d = {0, -1};
  const float hx = w * 0.5f - edgeMargin, hy = h * 0.5f - edgeMargin;
  const float s = std::min(hx / std::max(1e-3f, std::abs(d.x)), hy / std::max(1e-3f, std::abs(d.y)));
  screenPoint = {w * 0.5f + d.x * s, std::min(h * 0.5f + d.y * s, ceiling)};
}

namespace {
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The buttons on the screen this frame: a label keeps off them as it keeps off other labels.
void PlaceOnScreenButtons(std::vector<Rect>& placed) {
  const int w = Screen::width(), h = Screen::height();
  for (Behaviour* b : CurrentRuntime().behaviours()) {
    if (!b || !b->isActiveAndEnabled()) continue;
    Button* button = ComponentAs<Button>(b);
    if (!button) continue;
    const UiRect* rect = button->gameObject().GetComponent<UiRect>();
    if (!rect) continue;
    const UiRect::Box box = rect->pixelBox(w, h);
    placed.push_back(Rect(box.x, box.y, box.w, box.h));
  }
}
}  // namespace

void HudMarker::OnGUI(Gui& gui) {
  if (!shown) return;
  const float h = static_cast<float>(Screen::height());
  GuiStyle style;
  style.color = color;
  style.alignment = TextAnchor::MiddleCenter;
  style.fontSize = 16;
  const float x = screenPoint.x, y = h - screenPoint.y;  // OnGUI's y runs down
  gui.Box(Rect(x - 12, y - 12, 24, 24), onScreen ? "v" : "!", style);
  // Markers close together on screen stack their labels instead of writing over each other.
  if (HudMarkers::placedFrame.get() != Time::frameCount()) {
    HudMarkers::placedFrame = Time::frameCount();
    HudMarkers::placed.get().clear();
    PlaceOnScreenButtons(HudMarkers::placed.get());
  }
  std::vector<Rect>& placed = HudMarkers::placed.get();
  const Rect first(x - 60, y + 14, 120, 20);
  labelRect = first;
  for (bool moved = true; moved;) {
    moved = false;
    for (const Rect& other : placed)
      if (Overlap(labelRect, other)) {
        labelRect.y = other.y + other.height + 2;
        moved = true;
      }
  }
  // Pushed off the bottom: better under something than not seen at all.
  if (labelRect.y + labelRect.height > h) labelRect = first;
  placed.push_back(labelRect);
  gui.Label(labelRect, fmt::format("{} {:.0f}m", label, distance), style);
}
