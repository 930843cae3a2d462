#pragma once
// On the hero in the career city: two zones that offer a switch to the beat 'em up mode or to
// the parking mode. Accepting plays a cut scene and loads that mode; refusing locks the zone
// for thirty seconds, counted down on a sign at each zone.
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class Collider;
class TouchJoystick;

class SwitchModeInGame : public Behaviour {
 public:
  // ---- Scene data ----
  Ref<GameObject> fightTrigger, ParkingTrigger;  // tagged "FightingMode" / "ParkingMode"
  Ref<GameObject> agreePanel_1, agreePanel_2, modesPanel, CareerCanvas, CutScene1, CutScene2, loadingPanel;
  Ref<Button> carrerButton, parkingButton, FightingButton;  // on the mode panel
  Ref<Image> filling;
  Ref<TextMesh> timerText_1, timerText_2;
  Ref<TouchJoystick> joystick;  // let go so the hero stops at the offer
  float cutSceneSeconds = 3;  // a cut scene without its own end event ends after this

  // ---- Working state ----
  float countDownTime = 0;
  bool timerActive = false;
  bool fightMode = false;
  bool ParkingMode = false;
  AsyncOperationPtr async;

  static void Bind(MethodTable<SwitchModeInGame>& m);

  void OnTriggerEnter(Collider& other) override;
  void Update() override;

  void onClickYes();
  void onClickYesP();
  void onClickNo();
  void BEULevels(int n);
  void parkingLevels(int n);
  void cutSceneOn_1();
  void cutSceneOn_2();
  void cutSceneOff();
  void cutSceneOffP();
  void load_screen(int sceneIndex);

 private:
  void Offer(GameObject& zone, bool& flag, const Ref<GameObject>& panel);
  void ModePanel(bool fight);
  void CareerCamera(bool on);
  void Leave(const Ref<GameObject>& cutScene, int sceneIndex);
  bool leaving_ = false;
};
