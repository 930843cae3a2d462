#pragma once
// The hero in a fight: walks by the touch joystick (the keyboard's axes where no stick is on
// screen), punches, kicks and jump-kicks on the touch-kit buttons (the mouse buttons in the
// window), and chains presses into combos. A press made while a move is still playing is
// kept and fires as soon as the fighter is free, so combos do not need frame-perfect taps.
#include <string>
#include <vector>

#include "platform/kits/combat/combat_controls.h"
#include "platform/kits/combat/fighter.h"

class PlayerCombat : public Fighter {
 public:
  static inline RunStatic<Ref<PlayerCombat>> instance{"PlayerCombat.instance"};

  // ---- Scene data ----
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string punchButton = combat_controls::Punch;
  std::string kickButton = combat_controls::Kick;
  std::string jumpButton = combat_controls::Jump;
  std::vector<AttackData> punchCombo;  // pressed in turn within comboWindow
  std::vector<AttackData> kickCombo;
  AttackData jumpAttack;
  float comboWindow = 0.45f;  // seconds after a move ends in which the next press chains
  float bufferWindow = 0.35f;  // seconds before a move ends in which a press is kept

  // ---- Working state ----
  int comboStep = 0;
  std::string comboChain;  // "punch" or "kick": the chain comboStep counts in
  bool controlsEnabled = true;

  static void Bind(MethodTable<PlayerCombat>& m);

  void Awake() override;
  void LatchInput() override;
  void Think() override;
  void OnMoveEnded() override;

  // The moves the hero's animator needs states for.
  std::vector<const AttackData*> AllMoves() const;

 private:
  enum class Press { None, Punch, Kick, Jump };
  Press ReadPress() const;
  void Perform(Press p);

  Press latched_ = Press::None;  // this frame's press
  Press buffered_ = Press::None;
  float sinceMoveEnd_ = 1000;
};
