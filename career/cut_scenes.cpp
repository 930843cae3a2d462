/*
 * Plays short camera scenes by moving the main camera between two controllers. Start usually calls
 * CameraOnTarget, which hides the hero and follows the target, and schedules disableScene by name,
 * which calls CameraBack and then wakes the level's vehicle if it has one. The career scenes take
 * their level from the stored CareerLevel and their vehicles from CareerGamePlayManager, while the
 * mission scenes use CurrLevelPlay and Game_Controller and also clear the mission screen.
 * Cut_Scenes stands apart with a camera of its own and no scheduled end.
 */
#include "career/cut_scenes.h"

#include "career/career_game_play_manager.h"
#include "career/game_controller.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "shell/career_levels.h"
#include "shell/global_script.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

namespace {
// The career done (CareerLevel one past its last level) still hands the camera back, this late.
constexpr float kCareerDoneDelay = 10;
// The mission scene's scenes are all this long.
constexpr float kMissionDelay = 3;

// A vehicle level's vehicle: the car's controller, or the bike's.
void WakeVehicle(int level, const Ref<GameObject>& car, const Ref<GameObject>& bike) {
  const career_levels::Level* rules = career_levels::Of(level);
  // A level without an entry in the table, or one of another kind, wakes nothing.
  if (!rules || rules->kind != career_levels::Kind::Vehicle) return;
  const bool onBike = rules->ride == career_levels::Ride::Bike;
  const Ref<GameObject>& vehicle = onBike ? bike : car;
  if (!vehicle) return;
  // Both branches end up as a VehicleControl pointer, which works because BikeControl derives from
  // it; one set_enabled call then serves car and bike.
  VehicleControl* control = onBike ? vehicle->GetComponent<BikeControl>() : vehicle->GetComponent<VehicleControl>();
  if (control) control->set_enabled(true);
}

void MissionClearUI(bool check) {
  if (Game_Controller* gc = Game_Controller::instance.get().get()) gc->ClearUI(check);
}

// What every camera scene publishes.
template <class T>
void BindCutScene(MethodTable<T>& m) {
  // disableScene is not virtual, so the version is chosen here by T: CutScene1 and
  // OldHospitalCutScene bind their own endings, the other scenes the base one. A scene that needs
  // a different ending must declare its own and be bound with its own type.
  m.Add("disableScene", &T::disableScene);
  m.Field("player", &T::player);
  m.Field("target", &T::target);
  m.Field("mainCamera", &T::mainCamera);
  m.Field("switchTargets", &T::switchTargets);
}

}  // namespace

void CareerCutSceneBase::CameraOnTarget() {
  // The hero is hidden even when no main camera is assigned; CameraBack shows him again under the
  // same condition.
  if (player) player->SetActive(false);
  if (!mainCamera) return;
  if (auto* follow = mainCamera->GetComponent<FollowTargetCamera>()) {
    // The target is set before the follow camera is enabled, and the orbit camera is switched off
    // afterwards so that the two do not both steer the view.
    follow->SetTarget(target ? &target->transform() : nullptr);
    follow->set_enabled(true);
  }
  if (auto* orbit = mainCamera->GetComponent<PlayerOrbitCamera>()) orbit->set_enabled(false);
}

void CareerCutSceneBase::CameraBack() {
  if (mainCamera) {
    if (auto* follow = mainCamera->GetComponent<FollowTargetCamera>()) follow->set_enabled(false);
    if (auto* orbit = mainCamera->GetComponent<PlayerOrbitCamera>()) {
      orbit->set_enabled(true);
      // Snap is called once the orbit camera is enabled again, and the hero reappears after that.
      orbit->Snap();
    }
  }
  if (player) player->SetActive(true);
}

void CareerCutSceneBase::disableScene() {
  CameraBack();
  // Vehicle wake: the mission vehicle's controller comes on for its level.
  if (CareerGamePlayManager* m = CareerGamePlayManager::instance.get().get())
    WakeVehicle(Prefs::GetInt(keys::CareerLevel), m->missionVehicle, m->missionVehicle1);
}

void CareerCutSceneBase::MissionVehicleWake() {
  // Does the same as the base ending, but for the mission scene's own level and vehicles.
  if (Game_Controller* gc = Game_Controller::instance.get().get())
    WakeVehicle(Global_Script::CurrLevelPlay, gc->missionVehicle, gc->missionVehicle1);
}

void CareerGM_Cut_Scene::Bind(MethodTable<CareerGM_Cut_Scene>& m) {
  BindCutScene(m);
  m.Field("ActiveObject", &CareerGM_Cut_Scene::ActiveObject);
}

void CareerGM_Cut_Scene::Start() {
  instance = Ref(this);
  levelindex = Prefs::GetInt(keys::CareerLevel);
  CameraOnTarget();
  const career_levels::Level* level = career_levels::Of(levelindex);
  // An index equal to Count() has no entry either, but it passes and gets kCareerDoneDelay below.
  // With 12 levels, index 12 would end after 10 seconds, while index 13 would return here with the
  // hero still hidden.
  if (!level && levelindex != career_levels::Count()) return;  // nothing scheduled: the camera stays
  if (career_levels::Is(levelindex, career_levels::Kind::Vehicle) && ActiveObject) ActiveObject->SetActive(true);
  Invoke("disableScene", level ? level->cutSceneSeconds : kCareerDoneDelay);
}

void CareerGamePlayCutScene1::Bind(MethodTable<CareerGamePlayCutScene1>& m) {
  BindCutScene(m);
}

void CareerGamePlayCutScene1::Awake() { instance = Ref(this); }
// CameraOnTarget is not called, so there is no scene to watch: the ending runs with no delay, puts
// the orbit camera in charge and wakes the level's vehicle.
void CareerGamePlayCutScene1::Start() { Invoke("disableScene", 0); }

void HospitalScene::Bind(MethodTable<HospitalScene>& m) {
  BindCutScene(m);
}

void HospitalScene::Start() {
  CameraOnTarget();
  // Uses the base ending, so a career vehicle level also gets its vehicle woken here.
  Invoke("disableScene", 3);
}

void CutScene1::Bind(MethodTable<CutScene1>& m) {
  BindCutScene(m);
  m.Field("sceneSeconds", &CutScene1::sceneSeconds);
}

void CutScene1::Awake() { instance = Ref(this); }

void CutScene1::Start() {
  MissionClearUI(true);
  CameraOnTarget();
  Invoke("disableScene", sceneSeconds);
}

void CutScene1::disableScene() {
  CameraBack();
  // Undoes the ClearUI(true) from Start, once the camera is back with the hero.
  MissionClearUI(false);
  MissionVehicleWake();
}

void OldHospitalCutScene::Bind(MethodTable<OldHospitalCutScene>& m) {
  BindCutScene(m);
}

void OldHospitalCutScene::Start() {
  MissionClearUI(true);
  CameraOnTarget();
  Invoke("disableScene", kMissionDelay);
}

void OldHospitalCutScene::disableScene() {
  CameraBack();
  // Passes true again where CutScene1 passes false.
  MissionClearUI(true);
  MissionVehicleWake();
}

void Cut_Scenes::Bind(MethodTable<Cut_Scenes>& m) {
  m.Add("disableScene", &Cut_Scenes::disableScene);
  m.Field("cutSceneView", &Cut_Scenes::cutSceneView);
  m.Field("cutSceneCamera", &Cut_Scenes::cutSceneCamera);
  m.Field("target", &Cut_Scenes::target);
  m.Field("mainCamera", &Cut_Scenes::mainCamera);
}

void Cut_Scenes::Start() {
  instance = Ref(this);
  if (cutSceneCamera) cutSceneCamera->SetActive(true);
  if (mainCamera) mainCamera->SetActive(true);
  if (cutSceneView) cutSceneView->SetActive(true);
  // Here the follow component sits on the scene's own camera, so the main camera's controllers are
  // left untouched.
  if (!cutSceneCamera) return;
  if (auto* follow = cutSceneCamera->GetComponent<FollowTargetCamera>()) {
    follow->SetTarget(target ? &target->transform() : nullptr);
    follow->set_enabled(true);
  }
}

// Nothing is scheduled: the scene's own timeline or button ends it.
void Cut_Scenes::disableScene() {
  // Only the camera goes off here; cutSceneView stays until OnDisable.
  if (cutSceneCamera) cutSceneCamera->SetActive(false);
}

void Cut_Scenes::OnDisable() {
  // Repeats the camera switch-off for the case where the object is disabled without disableScene
  // having run.
  if (cutSceneCamera) cutSceneCamera->SetActive(false);
  if (cutSceneView) cutSceneView->SetActive(false);
}
