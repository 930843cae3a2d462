#pragma once
// The look every level button shares: child 0 the lock overlay, child 1 the open look, an
// animator on the button that highlights the newest open level.
#include <vector>

#include "platform/engine/engine.h"

class Button;

namespace level_button {

// Hides the lock, shows the open look.
void ShowOpen(Button& button);
// Turns the newest-level highlight on or off.
void SetHighlight(Button& button, bool on);
// The button at index i, or nullptr when the list cannot hold i or it is gone.
Button* At(const std::vector<Ref<Button>>& list, int i);

// The rewarded unlock of the next level, the same on the mode screen and the level screens.
struct UnlockRule {
  const char* key;        // the highest-open key
  int maxLevel;           // no next level once the key holds this
  int indexOffset;        // button index = level + indexOffset
  const char* beforeLog;  // written with the level before the unlock
  const char* afterLog;   // written with the new level
};
// Moves the highlight from the newest open button to the next one, opens and enables it and
// stores the key + 1. Returns the new level, or -1 when the key is at the maximum (nothing
// happens then).
int UnlockNext(const std::vector<Ref<Button>>& list, const UnlockRule& rule);

}  // namespace level_button
