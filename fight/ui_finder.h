#pragma once
// The ring's opponent and round start: draws the opponent once per run, shows the
// matchmaking roulette for a new match, and runs every round's introduction before the
// opponent's AI is let go.
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"

class UIFinder : public Behaviour {
 public:
  static inline RunStatic<Ref<UIFinder>> instance{"UIFinder.instance"};
  static inline RunStatic<int> index{"UIFinder.index", 0};
  static inline RunStatic<int> id{"UIFinder.id", 0};
  static inline RunStatic<Ref<GameObject>> Opponent{"UIFinder.Opponent"};
  static inline RunStatic<bool> isFirstRound{"UIFinder.isFirstRound", false};
  static inline RunStatic<bool> isGameOver{"UIFinder.isGameOver", true};

  // ---- Scene data ----
  Ref<GameObject> UICanvas;  // looked up at run time
  Ref<GameObject> startbtn;
  Ref<GameObject> matchMakingPanel;
  Ref<Animator> anim;
  std::vector<MaterialPtr> mymat;
  bool skipMatchMaking = false;  // the ring's restart scene: straight into the round

  static void Bind(MethodTable<UIFinder>& m);

  void Awake() override;
  void Start() override;

  void delayenemy();
  void EnemyAnim();
  void StartGame();
  void EnemyAIActive();

  // The HUD canvas: the child "Canvas" of the persistent "UI(Clone)".
  static GameObject* FindHudCanvas();

 private:
  bool matchRunning_ = false;
};
