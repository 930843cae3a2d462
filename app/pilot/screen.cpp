#include "app/pilot/screen.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace pilot {

GameObject* Shown(const std::string& name) {
  GameObject* o = GameObject::Find(name);
  return o && o->activeInHierarchy() ? o : nullptr;
}

Button* ActiveButton(const std::string& name) {
  GameObject* o = GameObject::Find(name);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  return b && b->IsInteractable() ? b : nullptr;
}

bool Tap(const std::string& name) {
  GameObject* o = Shown(name);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  if (!b || !b->IsInteractable()) return false;
  b->Click();
  return true;
}

namespace {
// The scene's touch buttons, shown or not, gathered once a frame: the pilots look up a dozen
// names a frame, and walking every object for each was most of their cost. Whether one is on
// screen is asked at each look-up, so a button shown or hidden during the frame still counts.
// Kept by the runtime, so it goes with it.
struct KeyCache : RuntimeService {
  long long frame = -1;
  std::vector<Ref<TouchButton>> keys;
};

const std::vector<Ref<TouchButton>>& FrameKeys() {
  Runtime& rt = CurrentRuntime();
  KeyCache& cache = rt.Service<KeyCache>();
  if (cache.frame != rt.frameCount()) {
    cache.frame = rt.frameCount();
    cache.keys.clear();
    for (TouchButton* b : rt.FindObjectsOfType<TouchButton>(true)) cache.keys.emplace_back(b);
  }
  return cache.keys;
}
}  // namespace

TouchButton* Key(const std::string& name) {
  for (const Ref<TouchButton>& b : FrameKeys())
    if (b && b->buttonName == name && b->isActiveAndEnabled()) return b.get();
  return nullptr;
}

void Hold(const std::string& name, bool on) {
  TouchButton* b = Key(name);
  if (!b) return;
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
