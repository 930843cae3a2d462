/*
 * Moves the skin-progress bar one step for the level just played. The number stored for the
 * selected skin picks the next skin, whose image, sprites and animator are then put in place. A
 * milestone level also selects and stores that skin, before the fill trigger is looked up, so the
 * award does not depend on an animation existing.
 */
#include "fight/skin_fill.h"

#include <algorithm>

#include "hero/selection_controller.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"

namespace {
template <class T>
T* At(std::vector<T>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? &list[i] : nullptr;
}
}  // namespace

bool SkinProgressFill::IsMilestone(int level) {
  static constexpr int kMilestones[] = {3, 6, 9, 13, 17, 21, 23, 25, 27, 30};
  return std::find(std::begin(kMilestones), std::end(kMilestones), level) != std::end(kMilestones);
}

const char* SkinProgressFill::FillTrigger(int level) {
  switch (level) {
    case 1: case 4: case 7: case 10: case 14: case 18: case 22:
      return "Fill1";
    case 2: case 5: case 8: case 11: case 15: case 19: case 23: case 25: case 27: case 29:
      return "Fill2";
    case 12: case 16: case 20:
      return "Fill4";
    case 3: case 6: case 9: case 13: case 17: case 21: case 24: case 26: case 28: case 30:
      return "Fill3";
    default:
      return "";
  }
}

void SkinProgressFill::CheckTextureForFill() {
  int c = SelectionController::checkCurrentSelectedSkin;
  int v = Prefs::GetInt(keys::Players(c));
  int level = BEU_Mission_Selection::levelSelected;
  if (v < 0 || v > 10) return;  // no skin to fill toward
  // The next number wraps after 10: a stored 4 fills toward 5, a stored 10 toward 0. It indexes
  // all three lists, and At makes a list that is too short skip its step.
  int t = v == 10 ? 0 : v + 1;
  if (v >= 5) Debug::LogError("Case" + std::to_string(v));
  // Cleared when there is no animator, so an earlier skin's animator is not triggered below.
  if (auto* anim = At(cape_fillAnim, t)) capeFillTemp = *anim;
  else capeFillTemp = Ref<Animator>();
  if (auto* image = At(capeImages, t); image && *image) (*image)->SetActive(true);
  if (auto* sprite = At(allTextureSprites, t)) {
    if (textureFilling) textureFilling->sprite = *sprite;
    if (textureFillingBg) textureFillingBg->sprite = *sprite;
  }
  if (IsMilestone(level)) {
    SelectionController::checkCurrentSelectedSkin = t;
    SelectionController::checkPlayerSkinCost = t;
    Prefs::SetInt(keys::Players(t), t);
    rewardSuccess = true;
  }
  std::string trigger = FillTrigger(level);
  if (trigger.empty()) return;
  if (capeFillTemp) capeFillTemp->SetTrigger(trigger);
  if (fillAnim) fillAnim->SetTrigger(trigger);
}
