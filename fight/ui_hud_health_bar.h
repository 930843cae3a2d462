#pragma once
// One health bar of the fight HUD (the hero's or the current enemy's). In the ring it also
// counts knock-outs, shows the round banners and decides the match; it lives on the
// persistent menu manager, so its counters carry over from round to round.
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class UIHUDHealthBar : public Behaviour {
 public:
  static inline RunStatic<Ref<UIHUDHealthBar>> instance{"UIHUDHealthBar.instance"};
  static inline RunStatic<int> ForRound{"UIHUDHealthBar.ForRound", 0};

  // ---- Scene data ----
  Ref<Text> nameField;
  Ref<Image> playerPortrait;
  Ref<Slider> HpSlider;
  bool isPlayer = false;
  Ref<GameObject> Fight;
  Ref<GameObject> win;
  Ref<GameObject> lose;
  Ref<GameObject> Rounds;
  Ref<GameObject> Round2;
  Ref<GameObject> Round3;
  Ref<Text> player;
  Ref<Text> Opponent;
  Ref<GameObject> newhealthbar;

  // ---- Working state ----
  int RoundcounterEnemy = 0;
  int RoundcounterPlayer = 0;

  static void Bind(MethodTable<UIHUDHealthBar>& m);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void UpdateHealth(float percentage, GameObject* go);
  void RoundText();
  void Round();
  void Reload();
  void playersuccess();
  void OpponentSuccess();
  void Destroy1();
  void Destroy2();
  void WIN();
  void LOSE();
  void HideOnDestroy();
  void EnableMovement();
  void SetPlayerPortraitAndName();
  // The bar's initialization, at creation and 1 s after each reload.
  void Initialize();

 private:
  void CountKnockOut(GameObject& go);
  int subscription_ = 0;
};
