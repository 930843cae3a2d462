#pragma once
// The opening camera scenes of the career and of the stand-alone mission scene: the main
// camera follows a target for a few seconds with the hero hidden, then goes back to the
// player's orbit camera (and wakes the level's vehicle on the vehicle levels).
#include "platform/engine/engine.h"

// What they share: the camera on the target, and back.
class CareerCutSceneBase : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> player, target, mainCamera;
  // Views a scripted scene (a street accident) cuts the camera to, by number.
  std::vector<Ref<GameObject>> switchTargets;

  // The career's ending: camera back, then the career level's vehicle wakes.
  void disableScene();

 protected:
  void CameraOnTarget();
  void CameraBack();
  // The mission scene's vehicle wake: the level the met giver started.
  static void MissionVehicleWake();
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

// The mission scene's opening scene: the mission screen is cleared while it plays and
// comes back with the camera.
class CutScene1 : public CareerCutSceneBase {
 public:
  static inline RunStatic<Ref<CutScene1>> instance{"CutScene1.instance"};
  // Scene data: how long the camera stays; a scene with a street scene of its own holds
  // it until that has played out.
  float sceneSeconds = 3;
  static void Bind(MethodTable<CutScene1>& m);
  void Awake() override;
  void Start() override;
  void disableScene();
};

// The mission scene's look at the hospital. The screen stays cleared after it: the stage
// line typed meanwhile brings it back with its own button.
class OldHospitalCutScene : public CareerCutSceneBase {
 public:
  static void Bind(MethodTable<OldHospitalCutScene>& m);
  void Start() override;
  void disableScene();
};

// A scene with a camera of its own (either scene): its camera and view stay on until the
// scene's "disableScene" or until the object is switched off.
class Cut_Scenes : public Behaviour {
 public:
  static inline RunStatic<Ref<Cut_Scenes>> instance{"Cut_Scenes.instance"};

  // Scene data.
  Ref<GameObject> cutSceneView;    // the letterbox and skip screen over the scene
  Ref<GameObject> cutSceneCamera;  // carries a follow-a-target camera
  Ref<GameObject> target, mainCamera;

  static void Bind(MethodTable<Cut_Scenes>& m);
  void Start() override;
  void OnDisable() override;
  void disableScene();
};
