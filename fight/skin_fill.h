#pragma once
// The skin-progress fill of both fight result panels: each won level fills part of the next
// skin's bar, and milestone levels award that skin.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class SkinProgressFill {
 public:
  // ---- Scene data ----
  std::vector<Ref<GameObject>> capeImages;  // one per skin, index = skin number
  std::vector<Ref<Animator>> cape_fillAnim;
  std::vector<std::string> allTextureSprites;
  Ref<Image> textureFilling;
  Ref<Image> textureFillingBg;
  Ref<Animator> fillAnim;

  // ---- Working state ----
  Ref<Animator> capeFillTemp;  // the animator of the skin being filled
  bool rewardSuccess = false;

  template <class T>
  static void BindSkinFields(MethodTable<T>& m) {
    m.Add("CheckTextureForFill", &T::CheckTextureForFill);
    m.Field("capeImages", &T::capeImages);
    m.Field("cape_fillAnim", &T::cape_fillAnim);
    m.Field("allTextureSprites", &T::allTextureSprites);
    m.Field("textureFilling", &T::textureFilling);
    m.Field("textureFillingBg", &T::textureFillingBg);
    m.Field("fillAnim", &T::fillAnim);
    m.Field("capeFillTemp", &T::capeFillTemp);
    m.Field("rewardSuccess", &T::rewardSuccess);
  }

  void CheckTextureForFill();

  // The levels that award a skin, and the fill animation each level plays ("" for none).
  static bool IsMilestone(int level);
  static const char* FillTrigger(int level);
};
