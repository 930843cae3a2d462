#pragma once
// The career's opening camera scenes: the main camera follows a target for a few seconds
// with the hero hidden, then goes back to the player's orbit camera (and wakes the level's
// vehicle on the vehicle levels).
#include "platform/engine/engine.h"

// What they share: the camera on the target, and back.
class CareerCutSceneBase : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> player, target, mainCamera;
  // Views a scripted scene (a street accident) cuts the camera to, by number.
  std::vector<Ref<GameObject>> switchTargets;

  void disableScene();

 protected:
  void CameraOnTarget();
  void CameraBack();
};

class CareerGM_Cut_Scene : public CareerCutSceneBase {
 public:
  static inline RunStatic<Ref<CareerGM_Cut_Scene>> instance{"CareerGM_Cut_Scene.instance"};
  Ref<GameObject> ActiveObject;  // switched on at once on the vehicle levels
  static void Bind(MethodTable<CareerGM_Cut_Scene>& m);
  void Start() override;

 private:
  int levelindex = 0;
};

class CareerGamePlayCutScene1 : public CareerCutSceneBase {
 public:
  static inline RunStatic<Ref<CareerGamePlayCutScene1>> instance{"CareerGamePlayCutScene1.instance"};
  static void Bind(MethodTable<CareerGamePlayCutScene1>& m);
  void Awake() override;
  void Start() override;
};

class HospitalScene : public CareerCutSceneBase {
 public:
  static void Bind(MethodTable<HospitalScene>& m);
  void Start() override;
};
