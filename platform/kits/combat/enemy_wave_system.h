#pragma once
// The fight's waves: an ordered list of wave definitions, each an area of the level and the
// enemies released in it. Clearing a wave opens the next area; the level is won when the
// waves it needs are cleared and lost when the hero falls. Game rules add theirs by
// overriding the hooks (how many waves a level needs, its start, its end sequences).
#include <string>
#include <vector>

#include "platform/engine/engine.h"

struct EnemyWave {
  std::string name;
  float areaMinX = -10, areaMaxX = 10;  // the stretch of the level the wave is fought in
  Ref<GameObject> area;                 // the area's object in the scene (its trigger box)
  std::vector<Ref<GameObject>> EnemyList;

  // No enemy of the wave still standing.
  bool complete() const;
};

class EnemyWaveSystem : public Behaviour {
 public:
  static inline RunStatic<Ref<EnemyWaveSystem>> instance{"EnemyWaveSystem.instance"};

  // ---- Scene data ----
  std::vector<EnemyWave> EnemyWaves;
  std::vector<Ref<GameObject>> enemyList;       // the scene's single opponents, inactive until released
  std::vector<Ref<GameObject>> enemyPortraits;  // parallel to enemyList
  float areaMinZ = -2.5f, areaMaxZ = 2.5f;
  bool slowMotionOnFinish = true;
  float slowMotionDuration = 1.0f;
  std::string loadLevelOnFinish;  // the claim step loads this scene by name when set
  bool placeOnRelease = true;     // a released enemy walks in from the far end of its area

  // ---- Working state ----
  int currentWave = 0;
  bool wavesFinished = false;
  bool levelCompleteStarted = false;
  bool failureStarted = false;

  static void Bind(MethodTable<EnemyWaveSystem>& m);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void StartWave(int index);
  void UpdateAreaBounds();
  // An enemy fell: out of its wave; a cleared wave moves the fight on.
  void EnemyDied(GameObject& enemy);
  void StartLevelComplete();
  void StartFailure();
  virtual void ClaimStep();

 protected:
  // The level's own start (the base sets wave 0, the bounds and releases the first wave).
  virtual void BeginLevel();
  // Waves the current level needs; all of the list by default.
  virtual int WavesToFinishLevel() const { return static_cast<int>(EnemyWaves.size()); }
  // Whether StartWave activates the wave's enemies (the ring releases its opponent itself).
  virtual bool ReleasesWaveEnemies() const { return true; }
  virtual Routine LevelCompleteSequence();
  virtual Routine FailureSequence();
  // A fighter's health changed (a hit landed, a bullet struck).
  virtual void OnFighterHurt(float /*fraction*/, GameObject& /*fighter*/) {}
  // The fight moved into this wave's area (the camera's bounds follow).
  virtual void OnAreaChanged(const EnemyWave&) {}
  // Step 1 of the level-complete sequence: the slow motion, when the camera has it.
  Routine FinishWaves();

 private:
  void OnHealthChange(float fraction, GameObject* fighter);
  int subscription_ = 0;
};
