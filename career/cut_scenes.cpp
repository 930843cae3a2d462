#include "career/cut_scenes.h"

#include "career/career_game_play_manager.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

namespace {
// The levels' scene lengths, seconds, by level.
constexpr float kCareerDelays[] = {5, 10, 5, 10, 10, 5, 10};
}  // namespace

void CareerCutSceneBase::CameraOnTarget() {
  if (player) player->SetActive(false);
  if (!mainCamera) return;
  if (auto* follow = mainCamera->GetComponent<FollowTargetCamera>()) {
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
      orbit->Snap();
    }
  }
  if (player) player->SetActive(true);
}

void CareerCutSceneBase::disableScene() {
  CameraBack();
  // Vehicle wake: the mission vehicle's controller comes on for its level.
  CareerGamePlayManager* m = CareerGamePlayManager::instance.get().get();
  if (!m) return;
  const int level = Prefs::GetInt(keys::CareerLevel);
  const Ref<GameObject>& vehicle = level == 2 ? m->missionVehicle : level == 5 ? m->missionVehicle1 : Ref<GameObject>();
  if (!vehicle) return;
  // The car's controller on level 2, the bike's on level 5.
  VehicleControl* control = level == 5 ? vehicle->GetComponent<BikeControl>() : vehicle->GetComponent<VehicleControl>();
  if (control) control->set_enabled(true);
}

void CareerGM_Cut_Scene::Bind(MethodTable<CareerGM_Cut_Scene>& m) {
  m.Add("disableScene", &CareerGM_Cut_Scene::disableScene);
  m.Field("player", &CareerGM_Cut_Scene::player);
  m.Field("target", &CareerGM_Cut_Scene::target);
  m.Field("mainCamera", &CareerGM_Cut_Scene::mainCamera);
  m.Field("switchTargets", &CareerGM_Cut_Scene::switchTargets);
  m.Field("ActiveObject", &CareerGM_Cut_Scene::ActiveObject);
}

void CareerGM_Cut_Scene::Start() {
  instance = Ref(this);
  levelindex = Prefs::GetInt(keys::CareerLevel);
  CameraOnTarget();
  if (levelindex < 0 || levelindex > 6) return;  // nothing scheduled: the camera stays
  if ((levelindex == 2 || levelindex == 5) && ActiveObject) ActiveObject->SetActive(true);
  Invoke("disableScene", kCareerDelays[levelindex]);
}

void CareerGamePlayCutScene1::Bind(MethodTable<CareerGamePlayCutScene1>& m) {
  m.Add("disableScene", &CareerGamePlayCutScene1::disableScene);
  m.Field("player", &CareerGamePlayCutScene1::player);
  m.Field("target", &CareerGamePlayCutScene1::target);
  m.Field("mainCamera", &CareerGamePlayCutScene1::mainCamera);
  m.Field("switchTargets", &CareerGamePlayCutScene1::switchTargets);
}

void CareerGamePlayCutScene1::Awake() { instance = Ref(this); }
void CareerGamePlayCutScene1::Start() { Invoke("disableScene", 0); }

void HospitalScene::Bind(MethodTable<HospitalScene>& m) {
  m.Add("disableScene", &HospitalScene::disableScene);
  m.Field("player", &HospitalScene::player);
  m.Field("target", &HospitalScene::target);
  m.Field("mainCamera", &HospitalScene::mainCamera);
  m.Field("switchTargets", &HospitalScene::switchTargets);
}

void HospitalScene::Start() {
  CameraOnTarget();
  Invoke("disableScene", 3);
}
