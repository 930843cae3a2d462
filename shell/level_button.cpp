/*
 * Switches a level button between its locked, open and highlighted looks and moves the highest
 * open level on by one. The store is the authority and buttons are optional, so UnlockNext saves
 * the new level even when given an empty list.
 */
#include "shell/level_button.h"

#include <string>

#include "platform/animation/animator.h"
#include "platform/ui/ui.h"

namespace level_button {

void ShowOpen(Button& button) {
  Transform& t = button.transform();
  if (Transform* lock = t.GetChild(0)) lock->gameObject().SetActive(false);
  if (Transform* open = t.GetChild(1)) open->gameObject().SetActive(true);
}

void SetHighlight(Button& button, bool on) {
  if (auto* animator = button.GetComponent<Animator>()) animator->set_enabled(on);
}

Button* At(const std::vector<Ref<Button>>& list, int i) {
  // level + indexOffset can fall below 0 or past the end, so both are checked before indexing.
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[i].get();
}

int UnlockNext(const std::vector<Ref<Button>>& list, const UnlockRule& rule) {
  int level = Prefs::GetInt(rule.key);
  if (level >= rule.maxLevel) return -1;
  // With key 3 and offset 0, button 3 loses the highlight, 4 is stored and button 4 opens with it.
  if (Button* newest = At(list, level + rule.indexOffset)) SetHighlight(*newest, false);
  Debug::Log(rule.beforeLog + std::to_string(level));
  ++level;
  Prefs::SetInt(rule.key, level);
  if (Button* next = At(list, level + rule.indexOffset)) {
    next->interactable = true;
    ShowOpen(*next);
    SetHighlight(*next, true);
  }
  Debug::Log(rule.afterLog + std::to_string(level));
  return level;
}

}  // namespace level_button
