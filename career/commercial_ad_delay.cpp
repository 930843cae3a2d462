/*
 * Paces the ad breaks and handles two small panels around them. commercialAdDelay counts down in
 * Update, raises the break panel at zero and suspends itself through the static disableTimer,
 * until resumeGame or cross refills the timer and clears that flag. panelDelay fills a bar and
 * then switches its own object off. ad_banner_switch opens a product link, or shows a connection
 * message for a few seconds when offline.
 */
#include "career/commercial_ad_delay.h"

#include <cmath>

#include "career/career_game_play_manager.h"
#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "monetization/remote_ad_flags.h"
#include "platform/kits/vehicles/game_control.h"
#include "shell/outside_links.h"
#include "shell/reward_routines.h"
#include "world/tank_enter_exit.h"

namespace {
// Read again at every refill, so a changed setting applies from the next countdown.
float IdleAdTime() { return static_cast<float>(KVT_AdIDs::idleAdTime.get()); }
// The mission scene's controller reports its own pause, failure and success.
bool MissionHalted() {
  // A flag that cannot be found counts as not set.
  for (const links::Static<bool>* flag : {&links::missionPaused, &links::missionFailed, &links::missionCompleted})
    if (const auto* s = peer::Static<bool>(*flag); s && s->get()) return true;
  return false;
}
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// The hero aboard anything (car, bike, tank, helicopter): the break waits until he is out,
// and every vehicle brings its own screen, so the city's controls stay away until then.
bool HeroAboard() {
  const TankEnter_Exit* vehicles = TankEnter_Exit::instance.get().get();
  return GameControl::driving.get() || TankEnter_Exit::Entered.get() ||
         (vehicles && vehicles->ifPlayerinHelicopter);
}
}  // namespace

void commercialAdDelay::Bind(MethodTable<commercialAdDelay>& m) {
  m.Add("resumeGame", &commercialAdDelay::resumeGame);
  m.Add("cross", &commercialAdDelay::cross);
  m.Field("showTime", &commercialAdDelay::showTime);
  m.Field("adsDelaypanel", &commercialAdDelay::adsDelaypanel);
  m.Field("adsPanel", &commercialAdDelay::adsPanel);
  m.Field("Control", &commercialAdDelay::Control);
  m.Field("timer", &commercialAdDelay::timer);
}

void commercialAdDelay::Awake() { timer = IdleAdTime(); }

void commercialAdDelay::Start() {
  instance = Ref(this);
  disableTimer = false;
}

void commercialAdDelay::Badge(bool on) {
  if (!showTime) return;
  if (Transform* parent = showTime->transform().parent()) parent->gameObject().SetActive(on);
}

void commercialAdDelay::Update() {
  // The timer is held, not refilled, so the count goes on from the same value afterwards. A badge
  // already on screen keeps its last number meanwhile.
  if (disableTimer || MissionHalted() || HeroAboard()) return;
  timer -= Time::deltaTime();
  if (timer < 5) {
    Badge(true);
    // Halves go to the even neighbour, so the badge counts 5, 4, ... 0.
    if (showTime) showTime->text = std::to_string(static_cast<int>(std::nearbyint(timer)));
  }
  if (timer <= 0) {
    Debug::Log("timerDelay Completed");
    Show(adsDelaypanel, true);
    Show(Control, false);
    Badge(false);
    // Without this, the timer would stay at or below zero and Update would raise the panel again
    // on every frame.
    disableTimer = true;
  }
}

void commercialAdDelay::resumeGame() {
  if (!Ads_Manager::instance) return;
  Ref<commercialAdDelay> self(this);
  // Closing the panels, refilling the timer and paying the 1000 coins all wait for the callback.
  // It holds a Ref and tests it, because this object may be destroyed before the callback runs.
  Ads_Manager::instance->ShowRewardedVideo([self] {
    if (!self) return;
    Show(self->adsPanel, false);
    Show(self->adsDelaypanel, false);
    // A hero who is aboard a vehicle by now keeps that vehicle's screen, so the city's controls
    // stay hidden.
    Show(self->Control, !HeroAboard());
    self->timer = IdleAdTime();
    disableTimer = false;
    Debug::Log("timerDelay Resume");
    if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
    if (CareerGamePlayManager::instance) CareerGamePlayManager::instance->dailyRewardAddCoins(1000);
  });
}

void commercialAdDelay::cross() {
  // The countdown is restarted before the interstitial is requested and does not depend on it
  // being available.
  timer = IdleAdTime();
  disableTimer = false;
  if (Ads_Manager::instance && AdsHelper::instance)
    AdsHelper::instance->RunWithPanelDelay(
        [] {
          if (Ads_Manager::instance) Ads_Manager::instance->ShowInterstitial();
        },
        false);
  Show(Control, !HeroAboard());
}

void panelDelay::Bind(MethodTable<panelDelay>& m) {
  m.Field("Bar", &panelDelay::Bar);
  m.Field("TimeDelay", &panelDelay::TimeDelay);
  m.Field("check", &panelDelay::check);
}

void panelDelay::OnEnable() {
  // Resetting both values lets the same panel be shown again after it has closed itself.
  check = false;
  if (Bar) Bar->fillAmount = 0;
}

void panelDelay::Update() {
  if (check || !Bar) return;
  // The bar gains the frame's share of TimeDelay: with a delay of 2 seconds, a frame of 0.02
  // seconds adds 0.01, so it is full after about 100 frames. A zero or negative delay is replaced
  // by a tiny one, which avoids dividing by zero and fills the bar almost at once.
  if (Bar->fillAmount < 1) Bar->fillAmount += Time::deltaTime() / (TimeDelay > 0 ? TimeDelay : 1e-6f);
  if (Bar->fillAmount >= 1) {
    gameObject().SetActive(false);
    check = true;
  }
}

void ad_banner_switch::Bind(MethodTable<ad_banner_switch>& m) {
  m.Add("read_strings", &ad_banner_switch::read_strings);
  m.Add("closepanel", &ad_banner_switch::closepanel);
  m.Field("InernetConnectionFail", &ad_banner_switch::InernetConnectionFail);
  m.Field("storePrefix", &ad_banner_switch::storePrefix);
  m.Field("checkonce", &ad_banner_switch::checkonce);
  m.Field("isInternetAvailable", &ad_banner_switch::isInternetAvailable);
}

bool ad_banner_switch::IsInternetConnection() {
  isInternetAvailable = links::IsConnected();
  return isInternetAvailable;
}

void ad_banner_switch::read_strings(std::string url) {
  if (IsInternetConnection()) {
    // The product id goes into the link percent-encoded, never as raw text.
    Application::OpenURL(storePrefix + links::PercentEncode(url));
    return;
  }
  if (!InernetConnectionFail) return;
  InernetConnectionFail->SetActive(true);
  // While the message is up, more presses neither schedule another closepanel nor replay the
  // sound. closepanel sets checkonce again.
  if (!checkonce) return;
  Invoke("closepanel", 3);
  if (AudioSource) AudioSource->Play();
  checkonce = false;
}

void ad_banner_switch::closepanel() {
  if (InernetConnectionFail) InernetConnectionFail->SetActive(false);
  checkonce = true;
}
