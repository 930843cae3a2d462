// The opening camera scenes: how long each holds the camera on its target with the hero
// hidden, and what its ending hands back (the orbit camera, the hero, the mission screen,
// the level's vehicle).
#include "career/cut_scenes.h"

#include "career/career_game_play_manager.h"
#include "career/career_types.h"
#include "career/game_controller.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "shell/global_script.h"
#include "shell/profile_keys.h"
#include "tests/support/runtime_fixture.h"

namespace {

enum class Scene { Career, Mission };
// Which mission vehicle's control must be enabled once the scene has ended.
enum class Wake { None, Car, Bike };

// Rig must run first: Controller and CutScene use the objects it makes. Controller then sets the
// mode and level, and CutScene<T> adds the component under test without starting it. The pointers
// do not own their objects, which belong to the runtime, so after a restart they are stale until
// Rig fills them again.
class CutScenesTest : public RuntimeTest {
 protected:
  CutScenesTest() { RegisterCareerTypes(); }
  // The camera, the hero, the target, the mission screen and the two mission vehicles.
  void Rig() {
    eye_ = &MakeObject("Main Camera");
    orbit_ = &eye_->AddComponent<PlayerOrbitCamera>();
    follow_ = &eye_->AddComponent<FollowTargetCamera>();
    // The follow camera starts off and the orbit camera is left on, so OnTarget can hold only
    // after a cut scene has swapped them.
    follow_->set_enabled(false);
    player_ = &MakeObject("Player");
    target_ = &MakeObject("Target");
    screen_ = &MakeObject("CompleteUI");
    car_ = &MakeObject("MissionCar").AddComponent<VehicleControl>();
    bike_ = &MakeObject("MissionBike").AddComponent<BikeControl>();
    // Both vehicles start disabled, so one found enabled later was woken by the cut scene's
    // ending.
    car_->set_enabled(false);
    bike_->set_enabled(false);
  }
  // The scene's controller, as the career city or the mission scene has it.
  void Controller(Scene scene, int level) {
    GameObject& o = MakeObject("Controller");
    // The two modes keep the level in different places: the career in the saved CareerLevel, the
    // mission scene in the static CurrLevelPlay. Each is written before the controller is added,
    // so the controller never sees the previous case's level.
    if (scene == Scene::Career) {
      Prefs::SetInt(keys::CareerMode, 1);
      Prefs::SetInt(keys::CareerLevel, level);
      auto& m = o.AddComponent<CareerGamePlayManager>();
      m.missionVehicle = Ref(&car_->gameObject());
      m.missionVehicle1 = Ref(&bike_->gameObject());
      m.completeUI = Ref(screen_);
    } else {
      Prefs::SetInt(keys::CareerMode, 0);
      Global_Script::CurrLevelPlay = level;
      auto& gc = o.AddComponent<Game_Controller>();
      gc.missionVehicle = Ref(&car_->gameObject());
      gc.missionVehicle1 = Ref(&bike_->gameObject());
      gc.completeUI = Ref(screen_);
    }
    // Gives the new controller a frame to run before a cut scene is switched on.
    StepFrames(1);
  }
  // A level's cut-scene object, asleep until the level switches it on.
  template <class T>
  T& CutScene() {
    GameObject& cut = MakeObject("CutScene");
    // The object goes to sleep before the component is added, so player, target and camera are all
    // set by the time the test activates it.
    cut.SetActive(false);
    auto& c = cut.AddComponent<T>();
    c.player = Ref(player_);
    c.target = Ref(target_);
    c.mainCamera = Ref(eye_);
    return c;
  }
  // All four conditions must hold together: hero hidden, follow camera on, orbit camera off, and
  // the follow camera aimed at this rig's target.
  bool OnTarget() const {
    return !player_->activeSelf() && follow_->enabled() && !orbit_->enabled() && follow_->target.get() == target_;
  }
  // Covers the hero and the cameras only; the vehicles and the mission screen differ by case and
  // are checked apart.
  bool Back() const { return player_->activeSelf() && !follow_->enabled() && orbit_->enabled(); }

  GameObject *eye_ = nullptr, *player_ = nullptr, *target_ = nullptr, *screen_ = nullptr;
  PlayerOrbitCamera* orbit_ = nullptr;
  FollowTargetCamera* follow_ = nullptr;
  VehicleControl* car_ = nullptr;
  BikeControl* bike_ = nullptr;
};

TEST_F(CutScenesTest, EachSceneHoldsTheCameraForItsTimeThenHandsBackWhatItsSceneExpects) {
  struct Case {
    const char* component;
    Scene scene;
    int level;
    float seconds;  // < 0: never handed back
    Wake wake;
    bool screenDuring, screenAfter;  // the mission screen (completeUI) shown
  } cases[] = {
      {"CareerGM_Cut_Scene", Scene::Career, 0, 5, Wake::None, true, true},
      {"CareerGM_Cut_Scene", Scene::Career, 1, 10, Wake::None, true, true},
      {"CareerGM_Cut_Scene", Scene::Career, 2, 5, Wake::Car, true, true},
      {"CareerGM_Cut_Scene", Scene::Career, 5, 5, Wake::Bike, true, true},
      {"CareerGM_Cut_Scene", Scene::Career, 6, 10, Wake::None, true, true},
      {"CareerGM_Cut_Scene", Scene::Career, 7, -1, Wake::None, true, true},
      {"HospitalScene", Scene::Career, 2, 3, Wake::Car, true, true},
      {"CutScene1", Scene::Mission, 0, 3, Wake::None, false, true},
      {"CutScene1", Scene::Mission, 2, 3, Wake::Car, false, true},
      {"CutScene1", Scene::Mission, 5, 3, Wake::Bike, false, true},
      {"OldHospitalCutScene", Scene::Mission, 1, 3, Wake::None, false, false},
      {"OldHospitalCutScene", Scene::Mission, 5, 3, Wake::Bike, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.component) + " level " + std::to_string(c.level));
    // Every case gets a fresh runtime, so no controller, camera or cut scene from the case before
    // can answer for this one. Rig has to follow at once to replace the old pointers.
    RestartRuntime(false);
    Rig();
    Controller(c.scene, c.level);
    const std::string kind = c.component;
    // The branches return references to different types, so each is cast to Behaviour* to give the
    // expression one type. Only the chosen branch runs, so a single cut scene is made.
    Behaviour* cut = kind == "CareerGM_Cut_Scene" ? static_cast<Behaviour*>(&CutScene<CareerGM_Cut_Scene>())
                     : kind == "HospitalScene"    ? static_cast<Behaviour*>(&CutScene<HospitalScene>())
                     : kind == "CutScene1"        ? static_cast<Behaviour*>(&CutScene<CutScene1>())
                                                  : static_cast<Behaviour*>(&CutScene<OldHospitalCutScene>());
    cut->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_TRUE(OnTarget());
    EXPECT_EQ(screen_->activeSelf(), c.screenDuring);
    // The wait stops just short of the hand-over and the next one steps past it. For a 5 s scene
    // that is one frame plus 4.9 s, still on the target, then 0.2 s more, which ends just after
    // 5.1 s. A scene that never ends is watched for 20 s, twice the longest time in the table.
    StepSeconds(c.seconds < 0 ? 20 : c.seconds - 0.1);
    EXPECT_TRUE(OnTarget());
    // Neither vehicle may wake while the scene still holds the camera, even in the cases that end
    // by waking one.
    EXPECT_FALSE(car_->enabled() || bike_->enabled());
    if (c.seconds < 0) continue;
    StepSeconds(0.2);
    EXPECT_TRUE(Back());
    EXPECT_EQ(car_->enabled(), c.wake == Wake::Car);
    EXPECT_EQ(bike_->enabled(), c.wake == Wake::Bike);
    EXPECT_EQ(screen_->activeSelf(), c.screenAfter);
  }
}

// A scene with a camera of its own keeps it until the scene ends it or is switched off.
TEST_F(CutScenesTest, ACutSceneWithItsOwnCameraKeepsItUntilEndedOrSwitchedOff) {
  GameObject& main = MakeObject("Main Camera");
  GameObject& camera = MakeObject("CutSceneCamera");
  auto& follow = camera.AddComponent<FollowTargetCamera>();
  follow.set_enabled(false);
  GameObject& view = MakeObject("CutSceneView");
  GameObject& target = MakeObject("Target");
  // Camera, view and main camera all start off, so finding them active below shows that the scene
  // switched them on.
  for (GameObject* o : {&main, &camera, &view}) o->SetActive(false);
  GameObject& cut = MakeObject("CutScene");
  cut.SetActive(false);
  auto& scene = cut.AddComponent<Cut_Scenes>();
  scene.cutSceneView = Ref(&view);
  scene.cutSceneCamera = Ref(&camera);
  scene.target = Ref(&target);
  scene.mainCamera = Ref(&main);

  cut.SetActive(true);
  StepFrames(1);
  EXPECT_EQ(Cut_Scenes::instance.get().get(), &scene);
  EXPECT_TRUE(camera.activeSelf() && main.activeSelf() && view.activeSelf());
  EXPECT_TRUE(follow.enabled());
  EXPECT_EQ(follow.target.get(), &target);
  StepSeconds(30);  // nothing of its own ends it
  EXPECT_TRUE(camera.activeSelf() && view.activeSelf());

  // Ending the scene puts away only its camera. The view stays until the cut-scene object itself
  // is switched off.
  scene.disableScene();
  EXPECT_FALSE(camera.activeSelf());
  EXPECT_TRUE(view.activeSelf());
  cut.SetActive(false);
  EXPECT_FALSE(view.activeSelf());
  EXPECT_TRUE(main.activeSelf());
}

}  // namespace
