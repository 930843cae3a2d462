#pragma once
// The hero's special attacks in the city (a super-power blast, a jump attack, a hard punch,
// each spent from a charge that a watched ad refills; a kick needs none), all behind one
// shared cool-down; and the floating "+N" pop-ups of picked-up cash.
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class Custam_Attacks : public Behaviour {
 public:
  static inline RunStatic<Ref<Custam_Attacks>> instance{"Custam_Attacks.instance"};

  // Scene data.
  Ref<Text> power1Text, power2Text, power3Text;
  Ref<GameObject> power1AdObj, power2AdObj, power3AdObj;
  std::vector<Ref<GameObject>> otherButtons;
  Ref<GameObject> superPowerButtons, particles, punchEffect;
  PrefabRef HammerPunchFx;
  Ref<GameObject> FxPos;

  // Working state.
  float attack_Delay = 0;
  int power1 = 0, power2 = 0, power3 = 0;
  Ref<Animator> m_Animator;
  Ref<GameObject> HPAFx;

  static void Bind(MethodTable<Custam_Attacks>& m);

  void Start() override;
  void Update() override;
  void powerAnim();
  void Jump_Attack();
  void HardPunch();
  void KickAttack();
  void Jump_Attack_Anim();
  void GiveRewardPower1();
  void GiveRewardPower2();
  void GiveRewardPower3();
  void Apply_Explosion_Force();
  void enableButtons();
  void HardPunchEffectOn();
  void HardPunchEffectOff();

 private:
  // The charged attack `which` (1..3) with its charge.
  void Charged(int which);
};

class FloatingPoint : public Behaviour {
 public:
  static inline RunStatic<Ref<FloatingPoint>> instance{"FloatingPoint.instance"};
  std::vector<Ref<Text>> floatingText;
  int index = 0;
  static void Bind(MethodTable<FloatingPoint>& m);
  void Start() override;
  void showFloatingText(float score);
};

class FloatingText : public Behaviour {
 public:
  float DestroyTime = 1;
  Vector3 RandomizeIntensity;
  static void Bind(MethodTable<FloatingText>& m);
  void OnEnable() override;
  void Hide() { gameObject().SetActive(false); }
};
