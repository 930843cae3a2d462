#pragma once
// The game's level rules on the combat kit's wave system: how many waves each of the 30
// levels needs, the wave exchanges a level makes before it starts, the ring's single-opponent
// wave, and the level-complete, claim and failure sequences of the fight scene.
#include "platform/engine/engine.h"
#include "platform/kits/combat/enemy_wave_system.h"
#include "world/camera_follow.h"

class BEU_WaveSystem : public EnemyWaveSystem {
 public:
  // ---- Scene data ----
  Ref<GameObject> gameCamera;
  Ref<GameObject> successCamera;
  Ref<GameObject> levelPlayer;  // the hero of the level, hidden for the skin award

  static void Bind(MethodTable<BEU_WaveSystem>& m);

  // Waves level L needs (2 for a level outside 1..30).
  static int WavesForLevel(int level);
  // Makes level L's exchanges on a list of wave definitions (entries out of range are skipped).
  static void ExchangeWaves(int level, std::vector<EnemyWave>& waves);

  void ClaimStep() override;
  void Update() override;

 protected:
  void BeginLevel() override;
  int WavesToFinishLevel() const override;
  bool ReleasesWaveEnemies() const override;
  Routine LevelCompleteSequence() override;
  Routine FailureSequence() override;
  // The fight camera stops at the far end of the area being fought in.
  void OnAreaChanged(const EnemyWave& wave) override;
  // A hit nudges the fight camera for a moment: heavier for the hero's own hurt.
  void OnFighterHurt(float fraction, GameObject& fighter) override;

 private:
  Ref<CameraFollow> camera_;  // found when the first area opens
  float shake_ = 0;  // seconds of nudge left
  float shakeSize_ = 0;
  Vector3 shakeOffset_;
};
