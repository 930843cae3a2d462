#pragma once
// A fighter's animator: a state per move, as long as the move, plus the reaction states. The
// fight's own clock opens and closes the hit boxes (see Fighter); game rules fire the
// animator's triggers by name ("FireGun", "Hit1").
#include <vector>

#include "platform/animation/animator.h"
#include "platform/kits/combat/combat_types.h"

class UnitAnimator : public Animator {
 public:
  static void Bind(MethodTable<UnitAnimator>& m);

  // The controller for a fighter with these moves: "Idle", one state per move, "Hit",
  // "KnockDown", "StandUp", "Death", "FireGun", "Hit1"; each move entered by the trigger of
  // its name.
  static AnimatorControllerPtr BuildController(const std::vector<const AttackData*>& moves);

  void SetAnimatorTrigger(const std::string& name) { SetTrigger(name); }
  void SetAnimatorBool(const std::string& name, bool on) { SetBool(name, on); }
};
