#pragma once
// The game's level rules on the combat kit's wave system: how many waves each level needs,
// the wave exchanges a level makes before it starts and the levels that show the sun wheel
// (all from the level data), the ring's single-opponent wave, and the level-complete, claim
// and failure sequences of the fight scene.
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/combat/enemy_wave_system.h"
#include "world/camera_follow.h"

// What one beat 'em up level plays, as data/levels/fight.json gives it.
struct BEU_LevelRules {
  int waves = 2;  // the first N of the (exchanged) wave list
  // Wave definitions that trade places before the level starts, in order.
  std::vector<std::pair<int, int>> exchanges;
  bool sunWheel = false;  // a marked level
};

// The rules of levels 1, 2, ...; a level outside them plays two waves as they stand.
struct BEU_Levels {
  std::vector<BEU_LevelRules> rules;

  const BEU_LevelRules& Of(int level) const;
  int Waves(int level) const { return Of(level).waves; }
  bool SunWheel(int level) const { return Of(level).sunWheel; }
  // Makes level L's exchanges on a list of wave definitions (entries out of range are skipped).
  void Exchange(int level, std::vector<EnemyWave>& waves) const;
};

class BEU_WaveSystem : public EnemyWaveSystem {
 public:
  // ---- Scene data ----
  Ref<GameObject> gameCamera;
  Ref<GameObject> successCamera;
  Ref<GameObject> levelPlayer;  // the hero of the level, hidden for the skin award
  BEU_Levels levels;

  static void Bind(MethodTable<BEU_WaveSystem>& m);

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
