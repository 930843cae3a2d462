/*
 * Builds a controller around Idle: each move or reaction is a state entered from any other by a
 * trigger of its own name, and all but Death go back to Idle when their clip ends.
 */
#include "platform/kits/combat/unit_animator.h"

#include <set>

void UnitAnimator::Bind(MethodTable<UnitAnimator>& m) {
  m.Inherit<Animator>();
  m.Add("SetAnimatorTrigger", &UnitAnimator::SetAnimatorTrigger);
}

AnimatorControllerPtr UnitAnimator::BuildController(const std::vector<const AttackData*>& moves) {
  auto c = std::make_shared<AnimatorController>("Fighter");
  c->AddState("Idle", MakeClip("Idle", 1.0f, true));
  std::set<std::string> seen;
  for (const AttackData* a : moves) {
    // Moves that share a name share one state, whose length comes from the first of them; null
    // entries are skipped.
    if (!a || !seen.insert(a->name).second) continue;
    c->AddParameter(a->name, AnimatorParameterType::Trigger);
    c->AddState(a->name, MakeClip(a->name, a->total(), false));
    c->AddTransition(AnimatorController::kAnyState, a->name).When(a->name);
    c->AddTransition(a->name, "Idle").ExitTime(1);
  }
  // Reactions and the gun: entered by trigger, back to idle when they end.
  const std::pair<const char*, float> reactions[] = {
      {"Hit", 0.3f}, {"KnockDown", 1.2f}, {"StandUp", 0.5f}, {"FireGun", 0.6f}, {"Hit1", 0.3f}};
  for (auto [name, length] : reactions) {
    c->AddParameter(name, AnimatorParameterType::Trigger);
    c->AddState(name, MakeClip(name, length));
    c->AddTransition(AnimatorController::kAnyState, name).When(name);
    c->AddTransition(name, "Idle").ExitTime(1);
  }
  // No transition back to Idle is added here, so the state holds after its clip ends.
  c->AddParameter("Death", AnimatorParameterType::Trigger);
  c->AddState("Death", MakeClip("Death", 1.0f));
  c->AddTransition(AnimatorController::kAnyState, "Death").When("Death");
  return c;
}
