#include "platform/kits/hud/hud_marker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/render/render.h"

void HudMarker::Bind(MethodTable<HudMarker>& m) {
  m.Add("SetShown", &HudMarker::SetShown);
  m.Field("label", &HudMarker::label);
  m.Field("offset", &HudMarker::offset);
  m.Field("showMarker", &HudMarker::showMarker);
  m.Field("onScreen", &HudMarker::onScreen);
  m.Field("shown", &HudMarker::shown);
  m.Field("distance", &HudMarker::distance);
}

void HudMarker::LateUpdate() {
  Camera* cam = Camera::main();
  shown = showMarker && !HudMarkers::hidden.get() && cam;
  if (!cam) return;
  const Vector3 world = transform().position() + offset;
  const GameObject* from = HudMarkers::measuredFrom.get().get();
  distance = Vector3::Distance(transform().position(),
                               from ? from->transform().position() : cam->transform().position());
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Vector3 p = cam->WorldToScreenPoint(world);
  const bool behind = p.z <= 0;
  onScreen = !behind && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;
  if (onScreen) {
    screenPoint = {p.x, p.y};
    return;
  }
  // Off screen: along the direction from the centre to the target, at the edge. Behind the
  // camera the projection mirrors, so turn it round.
  Vector2 d{p.x - w * 0.5f, p.y - h * 0.5f};
  if (behind) d = {-d.x, -d.y};
  if (std::abs(d.x) < 1e-3f && std::abs(d.y) < 1e-3f) d = {0, -1};
  const float hx = w * 0.5f - edgeMargin, hy = h * 0.5f - edgeMargin;
  const float s = std::min(hx / std::max(1e-3f, std::abs(d.x)), hy / std::max(1e-3f, std::abs(d.y)));
  screenPoint = {w * 0.5f + d.x * s, h * 0.5f + d.y * s};
}

void HudMarker::OnGUI(Gui& gui) {
  if (!shown) return;
  const float h = static_cast<float>(Screen::height());
  GuiStyle style;
  style.color = color;
  style.alignment = TextAnchor::MiddleCenter;
  style.fontSize = 16;
  const float x = screenPoint.x, y = h - screenPoint.y;  // OnGUI's y runs down
  gui.Box(Rect(x - 12, y - 12, 24, 24), onScreen ? "v" : "!", style);
  gui.Label(Rect(x - 60, y + 14, 120, 20), fmt::format("{} {:.0f}m", label, distance), style);
}
