#pragma once
// What a fighter sounds like, read from its state: the swish of a swing as a move starts, the
// smack of a punch or a kick when it lands (the attacker's hit count goes up), the grunt of a
// hit taken, the thud of a knock-down or a fall, and footsteps while it walks. Panned to where
// the fighter stands.
#include <string>

#include "platform/engine/engine.h"
#include "platform/kits/combat/combat_types.h"

class AudioSource;
class Fighter;

class FighterSound : public Behaviour {
 public:
  // Scene data.
  std::string swingClip = "Whoosh";
  std::string punchClip = "Punch";
  std::string kickClip = "Kick";
  std::string hitClip = "Hit";
  std::string fallClip = "KnockDown";
  std::string stepClip = "Footstep";
  float stepSeconds = 0.32f;  // between footsteps while walking
  float volume = 1;

  // Working state (read-outs).
  int swings = 0, landed = 0, hitsTaken = 0, falls = 0, steps = 0;

  static void Bind(MethodTable<FighterSound>& m);
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // Kicks (standing, jumping or on the ground) land with the kick's sound.
  static bool IsKick(UNITSTATE move);

 private:
  void Play(const std::string& clip, float scale);

  Ref<Fighter> fighter_;
  AudioSource* voice_ = nullptr;
  bool wasAttacking_ = false;
  int hitsSeen_ = 0;
  float stepTimer_ = 0;
  UNITSTATE lastState_ = UNITSTATE::IDLE;
  UNITSTATE lastMove_ = UNITSTATE::PUNCH;
};
