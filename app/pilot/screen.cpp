#include "app/pilot/screen.h"

#include "platform/input/input.h"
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

TouchButton* Key(const std::string& name) {
  for (TouchButton* b : FindObjectsOfType<TouchButton>())
    if (b->buttonName == name && b->isActiveAndEnabled()) return b;
  return nullptr;
}

void Hold(const std::string& name, bool on) {
  TouchButton* b = Key(name);
  if (!b) return;
  if (on && !b->held()) b->PointerDown();
  if (!on && b->held()) b->PointerUp();
}

}  // namespace pilot
