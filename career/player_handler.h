#pragma once
// On the hero: turns his contacts with tagged zones into mission events (cash, mission
// givers, rescues, the goal, damage, failing, vehicles and reward pick-ups), carries a rescued
// person or pet with the hand goals of his rig, and runs the black fade of a meeting.
// Talks to the career manager when CareerMode is 1, else to the mission scene's controller.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"
#include "shell/career_levels.h"

class Player_Handler : public Behaviour {
 public:
  static inline RunStatic<Ref<Player_Handler>> instance{"Player_Handler.instance"};
  static inline RunStatic<bool> pickedObject{"Player_Handler.pickedObject", false};
  static inline RunStatic<bool> fireButton{"Player_Handler.fireButton", false};
  static inline RunStatic<bool> ikActive{"Player_Handler.ikActive", false};

  // ---- Scene data ----
  Ref<FlyingController> flyBehave;
  Ref<Animator> m_Animator;
  Ref<Image> fadeImage;
  std::vector<Ref<GameObject>> Rescue, RescuePET;  // waiting, held walking, held flying
  std::vector<Ref<GameObject>> maskImages, Trails;
  Ref<GameObject> rescueButton, mainButtons, coinButtons, mobileBtn, panelWatchVideoPickup,
      CongratsPanel, EnterTankButton, EnterHeliBtn;
  Ref<GameObject> rightHandObj, leftHandObj, FrightHandObj, FleftHandObj, fireRightHandObj;

  // ---- Working state ----
  Ref<GameObject> saveTrigger;
  Ref<GameObject> checkRewardType;
  int pickupsNum = 0;
  bool watchAd_Pickup = false;
  int num = 0;
  Ref<GameObject> currentMask;
  bool fading = false, fadeIn = false, fadeOut = false;

  static void Bind(MethodTable<Player_Handler>& m);

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnAnimatorIK(int layer) override;

  void GetCharacter();
  void WatchVideoPickup();
  void NoThanks();
  void ProcessTriggerEnter(GameObject& zone);
  void ShowStaticAdMidLevel() {}
  void cutSceneView();
  void resetPosition();

 private:
  // The rescue button's pick-up on rescue level `level`.
  Routine PickUp(int level);
  // The person's or the pet's copies: waiting, held walking, held flying.
  const std::vector<Ref<GameObject>>& Copies(career_levels::Carry carried) const;
  void StartFade();
  void MeetingPose();
  int LevelNumber() const;
  int pendingCutScene_ = -1;
};
