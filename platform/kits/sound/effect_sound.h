#pragma once
// The fire's crackle, as loud as what is left of the fire, and the hose's rush of water while
// it sprays (fuller while it hits the fire). Heard from where each stands; holds with the game.
#include <string>

#include "platform/engine/engine.h"

class AudioSource;
class FireEffect;
class HoseEffect;

class EffectSound : public Behaviour {
 public:
  std::string fireClip = "Fire";
  std::string waterClip = "Water";
  float volume = 0.9f;

  // Working state (read-out): the loop's level now, 0 when silent.
  float level = 0;

  static void Bind(MethodTable<EffectSound>& m);
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Ref<FireEffect> fire_;
  Ref<HoseEffect> hose_;
  AudioSource* voice_ = nullptr;
};
