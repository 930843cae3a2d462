#pragma once
// Guns and cannons: a shot's report each time the launcher fires, and the blast or the
// ricochet where its round lands, left behind in the world since the round is gone by then.
#include <string>

#include "platform/engine/engine.h"

class AudioSource;
class WeaponLauncher;
class WeaponShell;

class WeaponSound : public Behaviour {
 public:
  // Scene data.
  std::string shotClip = "Gunshot";
  float volume = 0.8f;

  // Working state.
  int shots = 0;

  static void Bind(MethodTable<WeaponSound>& m);
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  Ref<WeaponLauncher> launcher_;
  AudioSource* voice_ = nullptr;
  int shotsSeen_ = 0;
};

// On a round's template: where it lands, a blast (a round with an explosion radius) or an
// impact. A round that only runs out of life lands nowhere and is silent.
class ShellSound : public Behaviour {
 public:
  std::string blastClip = "Explosion";
  std::string impactClip = "Impact";
  float volume = 0.9f;

  static void Bind(MethodTable<ShellSound>& m);
  void OnDestroy() override;
};
