#include "app/pilot/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace pilot {

GameObject* Present(const std::string& name) {
  for (GameObject* o : CurrentRuntime().AllObjects())
    if (o->name == name) return o;
  return nullptr;
}

namespace {
// The objects of each name a pilot has asked for, in creation order, gathered again only once
// an object or a component has come or gone; which of them is shown is asked at each look-up,
// so the answer is GameObject::Find's. (The screens' objects take their names when they are
// made, and a pilot asks for a dozen names a frame: walking every object for each was most
// of its cost.)
struct ObjectsByName : RuntimeService {
  uint64_t version = ~uint64_t{0};
  std::unordered_map<std::string, std::vector<GameObject*>> byName;

  GameObject* FirstShown(const std::string& name) {
    Runtime& rt = CurrentRuntime();
    if (version != rt.structureVersion()) {
      version = rt.structureVersion();
      byName.clear();
    }
    auto [it, fresh] = byName.try_emplace(name);
    if (fresh)
      for (GameObject* o : rt.AllObjects())
        if (o->name == name) it->second.push_back(o);
    for (GameObject* o : it->second)
      if (o->activeInHierarchy() && o->name == name) return o;
    return nullptr;
  }
};
}  // namespace

GameObject* Shown(const std::string& name) {
  return CurrentRuntime().Service<ObjectsByName>().FirstShown(name);
}

Button* ActiveButton(const std::string& name) {
  GameObject* o = Shown(name);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  return b && b->IsInteractable() ? b : nullptr;
}

bool Tap(const std::string& name) {
  Button* b = ActiveButton(name);
  if (!b) return false;
  b->Click();
  return true;
}

TouchButton* Key(const std::string& name) {
  for (TouchButton* b : Every<TouchButton>())
    if (b->buttonName == name && b->isActiveAndEnabled()) return b;
  return nullptr;
}

void Hold(const std::string& name, bool on) {
  TouchButton* b = Key(name);
  if (!b) return;
  // Down and up are sent on a change of state, so asking for the same state every frame does
  // nothing after the first.
  if (on && !b->held()) b->PointerDown();
  if (!on && b->held()) b->PointerUp();
}

void PushStick(TouchJoystick& stick, float x, float z) {
  float sx = x, sy = z;
  if (Camera* cam = Camera::main()) {
    Vector3 r = cam->transform().right(), f = cam->transform().forward();
    r.y = f.y = 0;
    r = r.normalized();
    f = f.normalized();
    sx = r.x * x + r.z * z;
    sy = f.x * x + f.z * z;
  }
  PushStickAxes(stick, sx, sy);
}

void PushStickAxes(TouchJoystick& stick, float x, float y) {
  if (std::abs(x) < 1e-3f && std::abs(y) < 1e-3f) {
    if (stick.held()) stick.Release();
    return;
  }
  const float range = stick.movementRange > 0 ? stick.movementRange : 1.0f;
  if (!stick.held()) stick.PointerDown({0, 0});
  stick.Drag({std::clamp(x, -1.0f, 1.0f) * range, std::clamp(y, -1.0f, 1.0f) * range});
}

}  // namespace pilot
