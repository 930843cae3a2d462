/*
 * Turns the hero's contacts with trigger zones into mission events such as meeting a giver,
 * picking up someone to carry, taking damage or winning. The zone's tag selects the event, and the
 * result goes to the career manager or to Game_Controller, as the CareerMode setting decides.
 * Events that take time go on elsewhere: StartFade is played out by Update, which calls
 * MeetingPose at full fade, while Invoke and the PickUp coroutine handle later steps. saveTrigger
 * and checkRewardType carry the touched zone over to those steps.
 */
#include "career/player_handler.h"

#include <charconv>

#include "career/career_game_play_manager.h"
#include "career/commercial_ad_delay.h"
#include "career/custam_attacks.h"
#include "career/game_controller.h"
#include "career/statement.h"
#include "hero/hero_look.h"
#include "hero/selection_controller.h"
#include "monetization/ads_helper.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/hud/hud_marker.h"
#include "shell/career_levels.h"
#include "shell/global_script.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

namespace {

// Read afresh on each call, because Game_Controller::Awake can rewrite the setting and a stored
// copy could then send calls to the wrong controller.
bool Career() { return Prefs::GetInt(keys::CareerMode) == 1; }
CareerGamePlayManager* Manager() { return CareerGamePlayManager::instance.get().get(); }
Game_Controller* MissionController() { return FindEnabledObjectOfType<Game_Controller>(); }

// The mission controller's operations and fields, whichever scene this is.
void ClearUI(bool check) {
  if (Career()) {
    if (auto* m = Manager()) m->ClearUI(check);
  } else {
    if (auto* gc = MissionController()) gc->ClearUI(check);
  }
}
void Succeed() {
  if (Career()) {
    if (auto* m = Manager()) m->successFuntion();
  } else {
    if (auto* gc = MissionController()) gc->successFuntion();
  }
}
void Fail() {
  if (Career()) {
    if (auto* m = Manager()) m->failFunction();
  } else {
    if (auto* gc = MissionController()) gc->failFunction();
  }
}
// A field both mission controllers have, read from whichever runs this scene.
template <class Read>
auto FromController(Read read) -> decltype(read(*Manager())) {
  if (Career()) {
    if (auto* m = Manager()) return read(*m);
  } else if (auto* gc = MissionController()) {
    return read(*gc);
  }
  // With no controller in the scene the caller gets a null reference or an empty list, which the
  // helpers below and their callers test for.
  return {};
}
Ref<GameObject> Joystick() {
  return FromController([](auto& c) { return c.playerJoystick; });
}
Ref<GameObject> DamageEffect() {
  return FromController([](auto& c) { return c.damageEffect; });
}
Image* HealthBar() {
  return FromController([](auto& c) { return c.healthBar.get(); });
}
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void ShowAll(const std::vector<Ref<GameObject>>& list, bool on) {
  for (const Ref<GameObject>& o : list) Show(o, on);
}
void ReleaseJoystick() {
  for (TouchJoystick* j : FindObjectsOfType<TouchJoystick>()) j->Release();
}
// The whole text must be a number: "7" is accepted, while "7a", "7 (1)" and an empty name are
// refused. Zone and giver names carry their numbers this way.
bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
ThirdPersonController* Walker(GameObject& hero) { return hero.GetComponent<ThirdPersonController>(); }
// Who a rescue level carries, or null on any other level.
const career_levels::Carry* Carried(int level) {
  const career_levels::Level* l = career_levels::Of(level);
  return l && l->kind == career_levels::Kind::Rescue ? &l->carry : nullptr;
}

}  // namespace

// cutSceneView and resetPosition have to stay registered under these names, since Invoke starts
// them by string.
void Player_Handler::Bind(MethodTable<Player_Handler>& m) {
  m.Add("GetCharacter", &Player_Handler::GetCharacter);
  m.Add("WatchVideoPickup", &Player_Handler::WatchVideoPickup);
  m.Add("NoThanks", &Player_Handler::NoThanks);
  m.Add("ShowStaticAdMidLevel", &Player_Handler::ShowStaticAdMidLevel);
  m.Add("cutSceneView", &Player_Handler::cutSceneView);
  m.Add("resetPosition", &Player_Handler::resetPosition);
#define F(x) m.Field(#x, &Player_Handler::x)
  F(flyBehave); F(m_Animator); F(fadeImage); F(Rescue); F(RescuePET); F(maskImages); F(Trails);
  F(rescueButton); F(mainButtons); F(coinButtons); F(mobileBtn); F(panelWatchVideoPickup);
  F(CongratsPanel); F(EnterTankButton); F(EnterHeliBtn); F(rightHandObj); F(leftHandObj);
  F(FrightHandObj); F(FleftHandObj); F(fireRightHandObj); F(saveTrigger); F(checkRewardType);
  F(pickupsNum); F(watchAd_Pickup); F(num); F(currentMask); F(fading); F(fadeIn); F(fadeOut);
#undef F
}

void Player_Handler::Awake() {
  instance = Ref(this);
  pickedObject = false;
  ikActive = false;
  // The animator may sit on the hero or on a model below; the hero's own is preferred.
  Animator* a = GetComponent<Animator>();
  m_Animator = Ref(a ? a : GetComponentInChildren<Animator>());
}

// Looks where OnTriggerStay stores the level at a meeting: the manager in career play,
// CurrLevelPlay otherwise.
int Player_Handler::LevelNumber() const {
  if (Career()) return Manager() ? Manager()->levelindex : 0;
  return Global_Script::CurrLevelPlay;
}

// Starts from full transparency even if a fade is already running. Without an image Update clears
// the flags again, and MeetingPose is not reached.
void Player_Handler::StartFade() {
  if (fadeImage) {
    fadeImage->gameObject().SetActive(true);
    Color c = fadeImage->color;
    c.a = 0;
    fadeImage->color = c;
  }
  fading = fadeIn = true;
  fadeOut = false;
}

// Stops the hero and turns the hero and the giver towards each other. Update calls it when the
// fade image is fully opaque, so the sudden turn happens behind it.
void Player_Handler::MeetingPose() {
  if (ThirdPersonController* w = Walker(gameObject())) {
    w->walkSpeed = 0;
    w->set_enabled(false);
  }
  if (saveTrigger) {
    if (Transform* giver = saveTrigger->transform().parent()) {
      Vector3 toHero = transform().position() - giver->position();
      // The height difference is dropped so that neither of them tilts. If both stand on one spot
      // no direction is left, and they keep their facing.
      toHero.y = 0;
      if (toHero.sqrMagnitude() > 1e-6f) {
        giver->SetRotation(Quaternion::LookRotation(toHero.normalized()));
        transform().SetRotation(Quaternion::LookRotation((toHero * -1.0f).normalized()));
      }
    }
  }
  ClearUI(true);
}

void Player_Handler::Update() {
  if (fading && fadeImage) {
    // About a second each way, whatever the frame rate.
    Color c = fadeImage->color;
    if (fadeIn) {
      c.a = std::min(1.0f, c.a + Time::deltaTime());
      fadeImage->color = c;
      if (c.a >= 1) {
        // Cleared in the same frame as the pose, so MeetingPose runs once for each fade.
        fadeIn = false;
        fadeOut = true;
        MeetingPose();
      }
    } else if (fadeOut) {
      c.a = std::max(0.0f, c.a - Time::deltaTime());
      fadeImage->color = c;
      if (c.a <= 0) {
        fading = fadeIn = fadeOut = false;
        fadeImage->gameObject().SetActive(false);
      }
    }
  } else if (fading) {
    fading = fadeIn = fadeOut = false;
  }
  // Without an animator the hero counts as off the ground, so the trails show.
  const bool grounded = m_Animator && m_Animator->GetBool("Grounded");
  ShowAll(Trails, !grounded);
}

void Player_Handler::OnTriggerEnter(Collider& other) {
  GameObject& zone = other.gameObject();
  if (zone.tag == "pickdrop") {
    int k = 0;
    if (!ParseInt(zone.name, k)) return;  // not a valid pick-up
    // Stored before the panel opens, because RewardPickups reads the number in its OnEnable.
    pickupsNum = k;
    checkRewardType = Ref(&zone);
    Show(panelWatchVideoPickup, true);
  } else if (zone.tag == "Tank") {
    Show(EnterTankButton, true);
  } else if (zone.tag == "Helicopter") {
    Show(EnterHeliBtn, true);
  }
}

// Runs again on each physics step while the contact lasts. Events meant to happen once, such as
// money or a meeting, therefore switch their zone or its collider off, while damage relies on the
// repetition.
void Player_Handler::OnTriggerStay(Collider& other) {
  GameObject& zone = other.gameObject();
  const std::string& tag = zone.tag;
  if (tag == "Money") {
    // Coins come in tens: a draw of 11 gives 110.
    const int coins = Random::Range(9, 14) * 10;
    if (FloatingPoint::instance) FloatingPoint::instance->showFloatingText(static_cast<float>(coins));
    const int balance = profile::AddCoins(coins);
    if (auto* m = Manager(); m && m->coinText) m->coinText->text = std::to_string(balance);
    zone.SetActive(false);
    return;
  }
  if (tag == "DisableFlying") {
    if (flyBehave && flyBehave->inFlight()) flyBehave->CheckFlight();
  }
  if (tag == "Statement") {
    Transform* giver = zone.transform().parent();
    int level = 0;
    // The giver's object is named after the level it starts. With another kind of name there is no
    // meeting, and the zone stays on.
    if (!giver || !ParseInt(giver->gameObject().name, level)) return;
    pendingCutScene_ = level;
    // The fade takes about one second each way, so the cut scene opens as the fade ends.
    Invoke("cutSceneView", 2);
    if (Career()) {
      if (auto* m = Manager()) m->levelindex = level;
    } else {
      Global_Script::CurrLevelPlay = level;
    }
    Debug::Log(std::to_string(level));
    Show(Joystick(), false);
    StartFade();
    if (Statement::instance) Statement::instance->missionStatement();
    // MeetingPose needs the zone about a second from now to find the giver, so it is remembered
    // although it is switched off below.
    saveTrigger = Ref(&zone);
    if (auto* a = giver->gameObject().GetComponent<Animator>()) a->Play("Talk", 0);
    zone.SetActive(false);
    ReleaseJoystick();
    HudMarkers::HideAll();
    return;
  }
  if (tag == "PlaneFire") {
    zone.SetActive(false);
    commercialAdDelay::disableTimer = true;
    return;
  }
  if (tag == "Rescue") {
    if (Career()) commercialAdDelay::disableTimer = true;
    saveTrigger = Ref(&zone);
    Show(rescueButton, true);
    StartFade();
    // The hero is placed at once by the direct call below and again after a second, when the fade
    // is about full, which undoes any movement made in between.
    Invoke("resetPosition", 1);
    other.set_enabled(false);
    Show(Joystick(), false);
    HudMarkers::HideAll();
    ReleaseJoystick();
    resetPosition();
    return;
  }
  if (tag == "FireRescue") {
    commercialAdDelay::disableTimer = true;
    Show(mainButtons, false);
    Show(coinButtons, false);
    Show(mobileBtn, false);
    if (flyBehave) flyBehave->EnableFlight();
    saveTrigger = Ref(&zone);
    Invoke("resetPosition", 1);
    resetPosition();
    return;
  }
  if (tag == "Success") {
    Show(Joystick(), false);
    ReleaseJoystick();
    zone.SetActive(false);
    if (Transform* p = zone.transform().parent()) p->gameObject().SetActive(false);
    Succeed();
    HudMarkers::HideAll();
    // Ends the carrying: OnAnimatorIK stops holding the hands in place and lets the hero enter
    // vehicles again.
    ikActive = false;
    // The carried copies must be hidden here, because OnAnimatorIK no longer touches them once
    // ikActive is false.
    if (const career_levels::Carry* carried = Carried(LevelNumber())) ShowAll(Copies(*carried), false);
    return;
  }
  if (tag == "Damage") {
    Show(DamageEffect(), true);
    Image* bar = HealthBar();
    if (!bar) return;
    // A fifth of the bar goes each second, so a full bar lasts five seconds of contact. The fixed
    // step is used because this runs with the physics.
    bar->fillAmount -= 0.2f * Time::fixedDeltaTime();
    if (bar->fillAmount <= 0) {
      bar->fillAmount = 0;
      // One failure: the fail panel stops game time, so the zone is not met again.
      if (Time::timeScale() > 0) Fail();
    }
  }
}

void Player_Handler::OnTriggerExit(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  // Meeting someone switches their zone's collider off; that is no walking away.
  if (tag == "Rescue") {
    if (other.enabled()) Show(rescueButton, false);
  }
  else if (tag == "Damage") Show(DamageEffect(), false);
  else if (tag == "Fail") Fail();
  else if (tag == "Tank") Show(EnterTankButton, false);
  else if (tag == "Helicopter") Show(EnterHeliBtn, false);
  else if (tag == "Crash") {
    // Goes straight to the career manager, so where there is none a crash zone has no effect.
    if (auto* m = Manager()) m->failFunction();
  }
}

// A call made through Invoke carries no argument here, so the level waits in pendingCutScene_. A
// level without a cut scene shows nothing.
void Player_Handler::cutSceneView() {
  std::vector<Ref<GameObject>> scenes = FromController([](auto& c) { return c.CutScenes; });
  if (pendingCutScene_ >= 0 && pendingCutScene_ < static_cast<int>(scenes.size())) Show(scenes[pendingCutScene_], true);
}

// Takes the zone's rotation as well as its position, so the way the zone faces decides where the
// hero looks.
void Player_Handler::resetPosition() {
  if (!saveTrigger) return;
  const Transform& t = saveTrigger->transform();
  transform().SetPositionAndRotation(t.position(), t.rotation());
}

void Player_Handler::GetCharacter() {
  const int level = Career() ? Prefs::GetInt(keys::CareerLevel) : Global_Script::CurrLevelPlay.get();
  // PickUp reads the level's rules without a null test, and this check is what makes that sound: a
  // level that carries someone has rules.
  if (Carried(level)) StartCoroutine(PickUp(level));
}

const std::vector<Ref<GameObject>>& Player_Handler::Copies(career_levels::Carry carried) const {
  return carried == career_levels::Carry::Pet ? RescuePET : Rescue;
}

Routine Player_Handler::PickUp(int level) {
  // A copy, so the rules stay available across the waits below.
  const career_levels::Level rules = *career_levels::Of(level);
  if (m_Animator && !m_Animator->GetBool("PickUp")) {
    m_Animator->SetBool("PickUp", true);
    // The button is dead during the lift, so a second press cannot start another pick-up.
    if (rescueButton)
      if (auto* b = rescueButton->GetComponent<Button>()) b->interactable = false;
  }
  co_await WaitForSecondsRealtime{3};
  // From here OnAnimatorIK holds the hands to their targets and shows the carried copy; the
  // lifting animation has had its three seconds.
  ikActive = true;
  if (m_Animator) m_Animator->SetBool("PickUp", false);
  if (rescueButton)
    if (auto* b = rescueButton->GetComponent<Button>()) b->interactable = true;
  const std::vector<Ref<GameObject>>& who = Copies(rules.carry);
  // Entry 0 is the one waiting in the scene. It goes as entries 1 and 2, the carried copies, take
  // over.
  if (!who.empty()) Show(who[0], false);
  ClearUI(true);
  if (Career() && Manager()) Show(Manager()->gameCanvas, true);
  Show(rescueButton, false);
  if (ThirdPersonController* w = Walker(gameObject())) w->set_enabled(true);
  co_await WaitForSecondsRealtime{1};
  std::vector<Ref<GameObject>> missions = FromController([](auto& c) { return c.Missions; });
  if (rules.mission >= 0 && rules.mission < static_cast<int>(missions.size()))
    Show(missions[rules.mission], true);
  Global_Script::CurrStatement = career_levels::StatementAfterPickUp(rules.carry);
  if (Statement::instance) Statement::instance->newMissionStatement();
  pickedObject = true;
}

// Runs in the animator's IK pass. While someone is carried it sets the hands and the matching copy
// anew each time, so taking off or landing is followed at once.
void Player_Handler::OnAnimatorIK(int) {
  if (!m_Animator || !m_Animator->isActiveAndEnabled()) return;
  auto goal = [this](AvatarIKGoal g, const Ref<GameObject>& target) {
    // A missing target leaves that hand to the animation.
    if (!target) return;
    m_Animator->SetIKPosition(g, target->transform().position());
    m_Animator->SetIKRotation(g, target->transform().rotation());
    m_Animator->SetIKPositionWeight(g, 1);
    m_Animator->SetIKRotationWeight(g, 1);
  };
  if (fireButton) goal(AvatarIKGoal::RightHand, fireRightHandObj);
  Behaviour* entry = dynamic_cast<Behaviour*>(peer::FindController(links::VehicleEntry));
  if (!ikActive) {
    if (entry) entry->set_enabled(true);
    return;
  }
  // Vehicles cannot be entered with someone in the arms; the branch above allows it again
  // afterwards.
  if (entry) entry->set_enabled(false);
  const bool inFlight = flyBehave && flyBehave->carryInFlight && FlyingController::flying;
  if (const career_levels::Carry* carried = Carried(LevelNumber())) {
    const std::vector<Ref<GameObject>>& held = Copies(*carried);
    // Copy 1 is shown on the ground and copy 2 in flight. A list with fewer than three entries is
    // left alone.
    if (held.size() >= 3) {
      Show(held[1], !inFlight);
      Show(held[2], inFlight);
    }
  }
  goal(AvatarIKGoal::RightHand, inFlight ? FrightHandObj : rightHandObj);
  goal(AvatarIKGoal::LeftHand, inFlight ? FleftHandObj : leftHandObj);
}

void Player_Handler::WatchVideoPickup() {
  // Must be set before ProcessTriggerEnter, which grants nothing without it and clears it again,
  // so one viewing gives one pick-up.
  watchAd_Pickup = true;
  panel_routines::InterstitialBehindPanel();  // skipped without the ad manager
  Show(CongratsPanel, true);
  if (checkRewardType) ProcessTriggerEnter(*checkRewardType);
  if (auto* m = Manager()) Show(m->completeUI, true);
  commercialAdDelay::disableTimer = false;
}

void Player_Handler::NoThanks() {
  ReleaseJoystick();
  Show(panelWatchVideoPickup, false);
  // A declined pick-up is switched off too, so the hero standing in it is not offered it again.
  Show(checkRewardType, false);
  if (auto* m = Manager()) Show(m->completeUI, true);
  if (AdsHelper::instance) panel_routines::InterstitialBehindPanel();
}

void Player_Handler::ProcessTriggerEnter(GameObject& zone) {
  ReleaseJoystick();
  checkRewardType = Ref(&zone);
  if (!watchAd_Pickup) return;
  watchAd_Pickup = false;
  int k = -1;
  // Names from 0 to 22 are valid; others grant nothing and leave the zone in place.
  if (!ParseInt(zone.name, k) || k < 0 || k > 22) return;
  auto* m = Manager();
  if (k <= 11) {
    if (m) hero_look::Show(m->glassesList, SelectionController::checkPlayerGlassesCost, false);
    Show(currentMask, false);
  } else if (m && m->PlayerMesh && k - 12 < static_cast<int>(m->PlayerMaterial.size())) {
    // Textures follow the twelve masks in the numbering, so pick-up 14 puts on PlayerMaterial[2].
    hero_look::PutTexture(m->PlayerMesh, m->PlayerMaterial[k - 12]);
  }
  // Entry 0 of glassesList is the fallback look, so pick-up k is found at k + 1 there, while
  // maskImages counts from 0. Pick-up 4 shows maskImages[4] and glassesList[5].
  num = k + 1;
  zone.SetActive(false);
  Show(panelWatchVideoPickup, false);
  hero_look::Show(maskImages, num > 0 ? num - 1 : 0, true);
  if (num <= 12 && m && num < static_cast<int>(m->glassesList.size())) {
    Show(m->glassesList[num], true);
    // Remembered so that the next mask taken can hide this one first.
    currentMask = m->glassesList[num];
  }
}
