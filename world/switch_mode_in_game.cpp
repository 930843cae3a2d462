/*
 * Carries the hero from touching a mode zone to loading that mode's scene. OnTriggerEnter picks
 * the zone by tag and Offer opens its panel; a yes leads through ModePanel to BEULevels or
 * parkingLevels, which store the choice and start a cut scene, and Leave then loads the scene. A
 * no starts the countdown that Update runs before the zone works again. fightMode and ParkingMode
 * stay set from the offer until a countdown ends, and leaving_ blocks new offers once the
 * departure has begun.
 */
#include "world/switch_mode_in_game.h"

#include <cmath>

#include <fmt/format.h>

#include "monetization/ad_service.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/kits/hud/hud_marker.h"
#include "platform/physics/collider.h"
#include "platform/render/render.h"
#include "shell/global_game_settings.h"
#include "shell/global_script.h"
#include "shell/loading_screen.h"
#include "shell/mission_selection.h"
#include "shell/mode_links.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"
#include "shell/scene_ids.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void IdleAdSuspended(bool on) { peer::SetStatic(links::idleAdSuspended, on); }
// A zone's trigger box and its marker.
void Zone(const Ref<GameObject>& zone, bool box, bool marker) {
  // This only switches parts on: a false argument leaves that part as it is. A refusal brings back
  // the marker alone and the end of the countdown the box, so the zone is marked again before it
  // takes anyone.
  if (!zone) return;
  if (box)
    if (auto* c = zone->GetComponent<BoxCollider>()) c->set_enabled(true);
  if (marker)
    for (HudMarker* m : zone->GetComponentsInChildren<HudMarker>(true)) m->set_enabled(true);
}
// Works on the object the hero touched, while Zone later restores it through fightTrigger or
// ParkingTrigger, so those fields must point at the tagged objects themselves.
void ZoneOff(GameObject& zone) {
  if (auto* c = zone.GetComponent<BoxCollider>()) c->set_enabled(false);
  for (HudMarker* m : zone.GetComponentsInChildren<HudMarker>(true)) m->set_enabled(false);
}
// A mode button's attention animation.
void Attention(const Ref<Button>& b, bool on) {
  if (!b) return;
  if (auto* a = b->GetComponent<Animator>()) a->set_enabled(on);
  if (auto* a = b->GetComponent<Animation>()) a->set_enabled(on);
}
void Interactable(const Ref<Button>& b, bool on) {
  if (b) b->interactable = on;
}
void SetTimerText(const Ref<TextMesh>& t, const std::string& s) {
  if (t) t->text = s;
}
}  // namespace

// The Invoke calls in BEULevels and parkingLevels name cutSceneOff and cutSceneOffP by the strings
// registered here, so a renamed string has to change in both places.
void SwitchModeInGame::Bind(MethodTable<SwitchModeInGame>& m) {
  m.Add("onClickYes", &SwitchModeInGame::onClickYes);
  m.Add("onClickYesP", &SwitchModeInGame::onClickYesP);
  m.Add("onClickNo", &SwitchModeInGame::onClickNo);
  m.Add("BEULevels", &SwitchModeInGame::BEULevels);
  m.Add("parkingLevels", &SwitchModeInGame::parkingLevels);
  m.Add("cutSceneOn_1", &SwitchModeInGame::cutSceneOn_1);
  m.Add("cutSceneOn_2", &SwitchModeInGame::cutSceneOn_2);
  m.Add("cutSceneOff", &SwitchModeInGame::cutSceneOff);
  m.Add("cutSceneOffP", &SwitchModeInGame::cutSceneOffP);
  m.Add("load_screen", &SwitchModeInGame::load_screen);
  m.Field("fightTrigger", &SwitchModeInGame::fightTrigger);
  m.Field("ParkingTrigger", &SwitchModeInGame::ParkingTrigger);
  m.Field("agreePanel_1", &SwitchModeInGame::agreePanel_1);
  m.Field("agreePanel_2", &SwitchModeInGame::agreePanel_2);
  m.Field("modesPanel", &SwitchModeInGame::modesPanel);
  m.Field("CareerCanvas", &SwitchModeInGame::CareerCanvas);
  m.Field("CutScene1", &SwitchModeInGame::CutScene1);
  m.Field("CutScene2", &SwitchModeInGame::CutScene2);
  m.Field("loadingPanel", &SwitchModeInGame::loadingPanel);
  m.Field("carrerButton", &SwitchModeInGame::carrerButton);
  m.Field("parkingButton", &SwitchModeInGame::parkingButton);
  m.Field("FightingButton", &SwitchModeInGame::FightingButton);
  m.Field("filling", &SwitchModeInGame::filling);
  m.Field("timerText_1", &SwitchModeInGame::timerText_1);
  m.Field("timerText_2", &SwitchModeInGame::timerText_2);
  m.Field("joystick", &SwitchModeInGame::joystick);
  m.Field("cutSceneSeconds", &SwitchModeInGame::cutSceneSeconds);
  m.Field("countDownTime", &SwitchModeInGame::countDownTime);
  m.Field("timerActive", &SwitchModeInGame::timerActive);
  m.Field("fightMode", &SwitchModeInGame::fightMode);
  m.Field("ParkingMode", &SwitchModeInGame::ParkingMode);
}

void SwitchModeInGame::OnTriggerEnter(Collider& other) {
  GameObject& zone = other.gameObject();
  if (zone.CompareTag("FightingMode")) Offer(zone, fightMode, agreePanel_1);
  else if (zone.CompareTag("ParkingMode")) Offer(zone, ParkingMode, agreePanel_2);
}

// flag refers to fightMode or ParkingMode, so setting it records which zone the answer is for:
// onClickNo and Update read those fields to choose the sign and the zone.
void SwitchModeInGame::Offer(GameObject& zone, bool& flag, const Ref<GameObject>& panel) {
  // A zone counting down its lock-out, or an offer already open, takes no one.
  if (flag || leaving_) return;
  IdleAdSuspended(true);
  flag = true;
  Show(panel, true);
  Show(CareerCanvas, false);
  ZoneOff(zone);
}

// Leaves one live mode button: with fight true FightingButton can be pressed and animates, with
// false parkingButton does. The career button is disabled either way.
void SwitchModeInGame::ModePanel(bool fight) {
  if (joystick) joystick->Release();
  Show(agreePanel_1, false);
  Show(agreePanel_2, false);
  Show(modesPanel, true);
  Interactable(carrerButton, false);
  Interactable(parkingButton, !fight);
  Interactable(FightingButton, fight);
  Attention(fight ? parkingButton : FightingButton, false);
  Attention(fight ? FightingButton : parkingButton, true);
}

void SwitchModeInGame::onClickYes() { ModePanel(true); }
void SwitchModeInGame::onClickYesP() { ModePanel(false); }

void SwitchModeInGame::onClickNo() {
  if (joystick) joystick->Release();
  Show(agreePanel_1, false);
  Show(agreePanel_2, false);
  // Both zones share this one countdown. If parking is refused while the fight zone still has 12
  // seconds left, the clock goes back to 30 and both wait for it.
  timerActive = true;
  countDownTime = 30;
  if (fightMode) {
    Show(Ref<GameObject>(timerText_1 ? &timerText_1->gameObject() : nullptr), true);
    Zone(fightTrigger, false, true);
  }
  if (ParkingMode) {
    Show(Ref<GameObject>(timerText_2 ? &timerText_2->gameObject() : nullptr), true);
    Zone(ParkingTrigger, false, true);
  }
  IdleAdSuspended(false);
  Show(CareerCanvas, true);
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  peer::Call(peer::FindController(links::Player_Handler), links::Player_Handler_ShowStaticAdMidLevel);
}

void SwitchModeInGame::Update() {
  if (!timerActive) return;
  countDownTime -= Time::deltaTime();
  // The clamp keeps the last frame, where the count can drop below zero, from printing a negative
  // time. With 29.4 left, minutes is 0 and seconds 29, giving "00:29".
  const float left = std::max(0.0f, countDownTime);
  const int minutes = static_cast<int>(std::floor(left / 60));
  const int seconds = static_cast<int>(std::floor(std::fmod(left, 60.0f)));
  const std::string text = fmt::format("{:02}:{:02}", minutes, seconds);
  SetTimerText(timerText_1, text);
  SetTimerText(timerText_2, text);
  if (countDownTime > 0) return;
  if (timerText_1) timerText_1->gameObject().SetActive(false);
  if (timerText_2) timerText_2->gameObject().SetActive(false);
  // The flag has to be cleared along with restoring the box, because Offer turns the hero away for
  // as long as it is set.
  if (fightMode) {
    Zone(fightTrigger, true, false);
    fightMode = false;
  }
  if (ParkingMode) {
    Zone(ParkingTrigger, true, false);
    ParkingMode = false;
  }
  timerActive = false;
}

// Switches only the Camera component, so the object carrying it stays active. If the lookup yields
// no object, nothing changes.
void SwitchModeInGame::CareerCamera(bool on) {
  Ref<GameObject> cam = peer::ObjectField(peer::FindController(links::CareerGamePlayManager), links::Career_mainCamera);
  if (!cam) return;
  if (auto* c = cam->GetComponent<Camera>()) c->set_enabled(on);
}

void SwitchModeInGame::BEULevels(int n) {
  Show(modesPanel, false);
  Show(CutScene1, true);
  CareerCamera(false);
  Prefs::SetInt(keys::CareerMode, 2);
  Prefs::SetInt(keys::ModeSelected, 2);
  // A stored 0 becomes 1, so level 1 passes the test below on a first visit. With 3 unlocked, n =
  // 3 is selected, while n = 4 keeps the earlier selection and the cut scene still runs.
  if (Prefs::GetInt(keys::LevelUnlocked) == 0) Prefs::SetInt(keys::LevelUnlocked, 1);
  if (Prefs::GetInt(keys::LevelUnlocked) >= n) {
    Debug::LogError("Beat'em Up Level");
    BEU_Mission_Selection::levelSelected = n;
    GlobalGameSettings::currentLevelId = n;
  }
  Invoke("cutSceneOff", cutSceneSeconds);
}

void SwitchModeInGame::parkingLevels(int n) {
  Show(modesPanel, false);
  Show(CutScene2, true);
  CareerCamera(false);
  Prefs::SetInt(keys::ModeSelected, 1);
  if (Prefs::GetInt(keys::LevelLock) == 0) Prefs::SetInt(keys::LevelLock, 1);
  // Raised from 0 here as well, so CurrentLevel holds a level number even when n is locked and the
  // block below is skipped.
  if (Prefs::GetInt(keys::CurrentLevel) == 0) Prefs::SetInt(keys::CurrentLevel, 1);
  if (Prefs::GetInt(keys::LevelLock) >= n) {
    Debug::LogError("Parking Level");
    Prefs::SetInt(keys::CurrentLevel, n);
    Prefs::SetInt(keys::CareerSelection, 0);
    Global_Script::CurrLevelIndexParking = n;
  }
  Invoke("cutSceneOffP", cutSceneSeconds);
}

void SwitchModeInGame::cutSceneOn_1() { Show(CutScene1, true); }
void SwitchModeInGame::cutSceneOn_2() { Show(CutScene2, true); }

void SwitchModeInGame::Leave(const Ref<GameObject>& cutScene, int sceneIndex) {
  // The cut scene's own end event and the fallback timer may both arrive: leave once.
  if (leaving_) return;
  leaving_ = true;
  // Drops the fallback call still pending when the cut scene's end event came first.
  CancelInvoke();
  CareerCamera(true);
  Show(cutScene, false);
  Show(loadingPanel, true);
  load_screen(sceneIndex);
}

void SwitchModeInGame::cutSceneOff() { Leave(CutScene1, scene_id::FightScene); }
void SwitchModeInGame::cutSceneOffP() { Leave(CutScene2, scene_id::Selection); }

void SwitchModeInGame::load_screen(int sceneIndex) {
  StartCoroutine(RunLoadingScreen(sceneIndex, {{}, filling, &async, false, 2.0f}));
}
