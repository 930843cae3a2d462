#pragma once
// Two simpler presenters of the ring opponent: OpponentSpawnPoint draws from its own list of
// opponent templates; EnemySpawn always presents the first opponent.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace ring_opponents {
inline constexpr const char* kNames[] = {"Anthony", "Brian", "Chris", "Daniel"};
inline constexpr int kCount = 4;
// Puts opponent i's name and portrait on the menu manager's HUD (and in `extra` when set).
void ShowName(int i, const Ref<Text>& extra);
}  // namespace ring_opponents

class OpponentSpawnPoint : public Behaviour {
 public:
  static inline RunStatic<Ref<OpponentSpawnPoint>> instance{"OpponentSpawnPoint.instance"};
  static inline RunStatic<Ref<GameObject>> Opponent{"OpponentSpawnPoint.Opponent"};
  static inline RunStatic<int> id{"OpponentSpawnPoint.id", 0};
  static inline RunStatic<int> index{"OpponentSpawnPoint.index", 0};
  static inline RunStatic<bool> isFirstRound{"OpponentSpawnPoint.isFirstRound", false};
  static inline RunStatic<bool> isGameOver{"OpponentSpawnPoint.isGameOver", true};

  // ---- Scene data ----
  std::vector<PrefabRef> Robot;
  std::vector<Ref<GameObject>> enemyImages;
  Ref<GameObject> startBtn;
  Ref<GameObject> matchMakingPanel;
  Ref<Text> enemyName;
  Ref<Animator> enemyImgAnim;

  static void Bind(MethodTable<OpponentSpawnPoint>& m);
  void Awake() override { instance = Ref(this); }
  void Start() override;
  void MatchMaking();
  void Sound();
};

class EnemySpawn : public Behaviour {
 public:
  static inline RunStatic<Ref<EnemySpawn>> instance{"EnemySpawn.instance"};
  static inline RunStatic<int> index{"EnemySpawn.index", 0};

  // ---- Scene data ----
  std::vector<Ref<GameObject>> enemyImages;
  Ref<Text> enemyName;

  static void Bind(MethodTable<EnemySpawn>& m);
  void Awake() override { instance = Ref(this); }
  void Start() override;
  void MatchMaking();
  void Sound() {}
};
