#include "career/city_boarding.h"

#include "career/career_game_play_manager.h"
#include "career/commercial_ad_delay.h"
#include "career/cut_scenes.h"
#include "career/game_controller.h"
#include "career/player_handler.h"
#include "career/statement.h"
#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "platform/kits/hud/hud_marker.h"
#include "shell/career_levels.h"
#include "shell/global_script.h"
#include "shell/profile_keys.h"
#include "world/completed.h"
#include "world/game_ui.h"
#include "world/mobile_manager.h"
#include "world/vehicle_entry.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void HideMarkersOn(const Ref<GameObject>& target) {
  if (!target) return;
  for (HudMarker* m : target->GetComponentsInChildren<HudMarker>(true)) m->showMarker = false;
}

// The mission vehicle's stage opens: the goal's marker goes, the scene's first view comes on
// (career), the way out is hidden and the stage line is typed.
void NextStage(const Ref<GameObject>& getOutButton, CareerCutSceneBase* cut, bool firstView) {
  if (cut) HideMarkersOn(cut->target);
  if (firstView && cut && cut->transform().childCount() > 0)
    cut->transform().GetChild(0)->gameObject().SetActive(true);
  Show(getOutButton, false);
  if (auto* line = FindEnabledObjectOfType<Statement>()) line->newMissionStatement();
}
}  // namespace

CityBoarding::CityBoarding() : levelindex_(Prefs::GetInt(keys::CareerLevel)) {}

bool CityBoarding::MayBoard() { return !Player_Handler::pickedObject.get(); }

GameObject* CityBoarding::BoardedVehicle() { return VehicleEntry::currentVehicle.get().get(); }

void CityBoarding::Boarded() {
  // The radio comes on with the engine: a song of the phone's at random.
  if (auto* phone = FindEnabledObjectOfType<MobileManager>()) phone->PlayRadio();
}

bool CityBoarding::OnRamp() {
  auto* phone = FindEnabledObjectOfType<MobileManager>();
  return phone && phone->isOnRamp;
}

void CityBoarding::BikeRide() {
  if (Prefs::GetInt(keys::FirstTimeinBike) != 0) return;
  Prefs::SetInt(keys::FirstTimeinBike, 1);
  // The pacing helper's break: its panel on game time, then the interstitial.
  if (!FindEnabledObjectOfType<Ads_Manager>()) return;
  if (auto* helper = FindEnabledObjectOfType<AdsHelper>()) helper->ShowInterstitialWithPanel();
}

void CityBoarding::LeftVehicle() {
  if (auto* ui = FindEnabledObjectOfType<GameUI>()) ui->waitUIDisable();
}

void CityBoarding::Seated(GameObject* v) {
  const bool mission = v && v->GetComponent<completed>();
  GameUI* gameUi = FindEnabledObjectOfType<GameUI>();
  auto panelOff = [&](Ref<GameObject> GameUI::*panel) {
    if (gameUi) Show(gameUi->*panel, false);
  };
  if (Prefs::GetInt(keys::CareerMode) == 1) {
    auto* career = FindEnabledObjectOfType<CareerGamePlayManager>();
    auto* cut = FindEnabledObjectOfType<CareerGamePlayCutScene1>();
    const Ref<GameObject> getOut = career ? career->getOutButton : Ref<GameObject>();
    if (career_levels::Rides(levelindex_, career_levels::Ride::Bike)) {
      if (v) Debug::Log("Gari mili k nai");
      if (mission) {
        commercialAdDelay::disableTimer = true;
        Debug::Log("Script mili k nai");
        NextStage(getOut, cut, true);
        panelOff(&GameUI::playerControl);
        return;
      }
    } else if (career_levels::Rides(levelindex_, career_levels::Ride::Car)) {
      if (v) {
        Debug::Log("Level 3 ki Gari mili k nai");
        if (mission) {
          Debug::Log("Level 3 ki Script mili k nai");
          NextStage(getOut, cut, true);
          panelOff(&GameUI::playerControl);
          panelOff(&GameUI::vehicleControl);
          return;
        }
        Debug::Log("idhar q aay ho ?");
      } else {
        Debug::Log("Yahan ana mana hy");
      }
    }
  } else if (mission && career_levels::Is(Global_Script::CurrLevelPlay, career_levels::Kind::Vehicle)) {
    // The met giver's level (CurrLevelIndex is the stored Tank1, not a level); only the
    // mission's own vehicle starts its stage, any other car drives as usual.
    auto* controller = FindEnabledObjectOfType<Game_Controller>();
    NextStage(controller ? controller->getOutButton : Ref<GameObject>(), FindEnabledObjectOfType<CutScene1>(), false);
    panelOff(&GameUI::playerControl);
    return;
  }
  // Any other car: the driving controls come up a second later.
  panelOff(&GameUI::playerControl);
  if (gameUi) gameUi->waitUIEnable();
}
