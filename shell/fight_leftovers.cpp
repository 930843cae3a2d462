/*
 * Looks up a run-state flag by name and, when it is set, destroys at most one object for each of
 * two fixed names.
 */
#include "shell/fight_leftovers.h"

#include "platform/engine/engine.h"

namespace fight_leftovers {

bool LeftFightScene() {
  // A flag of another type also gives null here and counts as false.
  auto* flag = dynamic_cast<RunStatic<bool>*>(RunStaticBase::Find(kFlagName));
  return flag && flag->get();
}

int DestroyIfLeftFight() {
  if (!LeftFightScene()) return 0;
  int destroyed = 0;
  for (const char* name : {"UI(Clone)", "UI"}) {
    if (GameObject* leftover = GameObject::Find(name)) {
      Destroy(leftover);
      ++destroyed;
    }
  }
  return destroyed;
}

}  // namespace fight_leftovers
