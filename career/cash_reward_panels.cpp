/*
 * Runs two cash offers. On the level-reward panel, OnEnable books the level's cash and arms
 * OneTimeReward, WatchRevardVideo starts the Loading countdown, and GiveReward pays three times
 * the cash while the flag is still set. Loading is steered by the stored Showing2XRewarded value,
 * which OnEnable sets to 1 and which ends the countdown early when it reads 0. For the city's
 * pick-ups, onClickMoney starts a 30-second rush, Update shows the time left, and two delayed
 * calls put the pick-ups away and ready them for the next rush.
 */
#include "career/cash_reward_panels.h"

#include <cmath>

#include <fmt/format.h>

#include "career/career_game_play_manager.h"
#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "shell/outside_links.h"
#include "shell/profile_keys.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
template <class T>
void ShowC(const Ref<T>& c, bool on) {
  // Switches the whole object that carries the component, not just the component; an unassigned
  // reference is skipped.
  if (c) c->gameObject().SetActive(on);
}
}  // namespace

void GiveRewardvideoAd::Bind(MethodTable<GiveRewardvideoAd>& m) {
  m.Add("WatchRevardVideo", &GiveRewardvideoAd::WatchRevardVideo);
  m.Add("GiveReward", &GiveRewardvideoAd::GiveReward);
  m.Field("LoadingPanel", &GiveRewardvideoAd::LoadingPanel);
  m.Field("loadCircle", &GiveRewardvideoAd::loadCircle);
  m.Field("internetprob", &GiveRewardvideoAd::internetprob);
  m.Field("loadingVideoText", &GiveRewardvideoAd::loadingVideoText);
  m.Field("videoLoadingFailed", &GiveRewardvideoAd::videoLoadingFailed);
  m.Field("LoadingCounterText", &GiveRewardvideoAd::LoadingCounterText);
  m.Field("currRewardText", &GiveRewardvideoAd::currRewardText);
  m.Field("NewRewardText", &GiveRewardvideoAd::NewRewardText);
  m.Field("TotalCash", &GiveRewardvideoAd::TotalCash);
  m.Field("LevelReward", &GiveRewardvideoAd::LevelReward);
  m.Field("NewReward", &GiveRewardvideoAd::NewReward);
  m.Field("RewardButton", &GiveRewardvideoAd::RewardButton);
  m.Field("OneTimeReward", &GiveRewardvideoAd::OneTimeReward);
}

void GiveRewardvideoAd::OnEnable() {
  // Every activation of the panel books the stored cash, before any offer is taken up. GiveReward
  // adds its payment on top of this.
  const int cash = Prefs::GetInt(keys::Cash);
  if (currRewardText) currRewardText->text = std::to_string(cash) + "  Cash";
  const int total = profile::AddTotalCash(cash);
  if (TotalCash) TotalCash->text = std::to_string(total) + "  TotalCash";
  Show(NewReward, false);
  ShowC(RewardButton, true);
  Show(loadingVideoText, true);
  Prefs::SetInt(keys::Showing2XRewarded, 1);
  // Arms one payment for this opening; GiveReward clears it.
  OneTimeReward = true;
}

void GiveRewardvideoAd::WatchRevardVideo() { StartCoroutine(Loading()); }

void GiveRewardvideoAd::Digits(const char* s) {
  if (LoadingCounterText) LoadingCounterText->text = s;
}

Routine GiveRewardvideoAd::Loading() {
  Show(LoadingPanel, true);
  ShowC(RewardButton, false);
  // Offline, the panel shows its loading circle for 2 seconds and the connection message for 2
  // more, then gives the button back so that the player can try again.
  if (!links::IsConnected()) {
    ShowC(LoadingCounterText, false);
    Show(loadCircle, true);
    Show(loadingVideoText, true);
    co_await WaitForSecondsRealtime{2};
    Show(loadCircle, false);
    Show(loadingVideoText, false);
    Show(internetprob, true);
    Debug::Log("Error. Check internet connection!");
    co_await WaitForSecondsRealtime{2};
    Show(internetprob, false);
    ShowC(RewardButton, true);
    Show(LoadingPanel, false);
    co_await WaitForSecondsRealtime{0.5f};
    co_return;
  }
  Show(loadCircle, true);
  ShowC(LoadingCounterText, true);
  Digits("8");
  Show(internetprob, false);
  // The failed ending further down leaves this message switched on, so a new attempt has to clear
  // it first.
  Show(videoLoadingFailed, false);
  Show(loadingVideoText, true);
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
  co_await WaitForSecondsRealtime{1};
  // Sampled one second in and acted on half a second later. The stored value is read afresh when
  // the count reaches 0.
  int showing = Prefs::GetInt(keys::Showing2XRewarded);
  co_await WaitForSecondsRealtime{0.5f};
  // Shared by both early endings. It leaves RewardButton hidden, unlike the offline and failed
  // endings, which offer the button again.
  auto close = [this] {
    Show(LoadingPanel, false);
    ShowC(LoadingCounterText, false);
    Show(loadCircle, false);
  };
  if (showing == 0) {
    close();
    co_await WaitForSecondsRealtime{0.5f};
    co_return;
  }
  // Real-time waits keep counting while game time is stopped. The 8 has already been up for 1.5
  // seconds and these four digits take 6, so the 3 appears after 7.5 seconds and the 0 after about
  // 11 at normal game speed.
  for (const char* d : {"7", "6", "5", "4"}) {
    Digits(d);
    co_await WaitForSecondsRealtime{1.5f};
  }
  Digits("3");
  co_await WaitForSeconds{1.5f};  // game time: a stopped game holds the count at 3
  Digits("2");
  co_await WaitForSecondsRealtime{1};
  Digits("1");
  co_await WaitForSecondsRealtime{1};
  Digits("0");
  if (Prefs::GetInt(keys::Showing2XRewarded) == 0) {
    close();
    co_await WaitForSecondsRealtime{0.5f};
    co_return;
  }
  // The value is still nonzero at the end of the count, so the attempt is treated as failed: the
  // message stays for 2 seconds, then the level reward and its button return.
  Show(videoLoadingFailed, true);
  Show(loadingVideoText, false);
  Show(internetprob, false);
  co_await WaitForSecondsRealtime{2};
  Show(LoadingPanel, false);
  ShowC(RewardButton, true);
  Show(LevelReward, true);
  Show(NewReward, false);
  ShowC(LoadingCounterText, false);
  Show(loadCircle, false);
  co_await WaitForSecondsRealtime{0.5f};
}

void GiveRewardvideoAd::GiveReward() {
  Debug::Log("Coungratulation");
  // Repeated calls within one opening stop here. The flag is cleared before the payment is made.
  if (!OneTimeReward) return;
  Debug::Log("Coungratulation   reward is given");
  OneTimeReward = false;
  const int cash = Prefs::GetInt(keys::Cash);
  // The 3LL makes the multiplication 64-bit, so a large cash value cannot overflow int here. With
  // 200 cash, OnEnable has booked 200 and this adds 600, which makes 800 for the level.
  const long long tripled = 3LL * cash;
  const int total = profile::AddTotalCash(tripled);
  if (NewRewardText) NewRewardText->text = std::to_string(tripled) + "  Cash";
  if (TotalCash) TotalCash->text = std::to_string(total) + "  Total Cash";
  Show(LoadingPanel, false);
  Show(NewReward, true);
  ShowC(RewardButton, false);
}

void SpawnMoney::Bind(MethodTable<SpawnMoney>& m) {
  // onClickMoney passes "DeactivateCash" and "ActivateCash" to Invoke as strings, so the names
  // here and there must stay the same.
  m.Add("watchVideoRewardCash", &SpawnMoney::watchVideoRewardCash);
  m.Add("onClickMoney", &SpawnMoney::onClickMoney);
  m.Add("giveReward", &SpawnMoney::giveReward);
  m.Add("rewardVideoLoading", &SpawnMoney::rewardVideoLoading);
  m.Add("ActivateCash", &SpawnMoney::ActivateCash);
  m.Add("DeactivateCash", &SpawnMoney::DeactivateCash);
  m.Field("Money", &SpawnMoney::Money);
  m.Field("CashButton", &SpawnMoney::CashButton);
  m.Field("cashRewardButton", &SpawnMoney::cashRewardButton);
  m.Field("backGround", &SpawnMoney::backGround);
  m.Field("hand", &SpawnMoney::hand);
  m.Field("TimeText", &SpawnMoney::TimeText);
  m.Field("timer", &SpawnMoney::timer);
  m.Field("timeRunning", &SpawnMoney::timeRunning);
}

void SpawnMoney::Awake() {
  instance = Ref(this);
  Prefs::SetInt(keys::CoinButton, 1);
  if (Prefs::GetInt(keys::CoinButton) == 1) {
    ShowC(cashRewardButton, true);
    ShowC(CashButton, false);
    ShowC(hand, false);
  }
}

void SpawnMoney::watchVideoRewardCash() {
  if (Ads_Manager::instance && AdsHelper::instance)
    AdsHelper::instance->RunWithPanelDelay(
        [] {
          // Checked again because this runs as a callback, and the instance tested outside may be
          // gone by then.
          if (Ads_Manager::instance) Ads_Manager::instance->ShowInterstitial();
        },
        false);
  // Called directly and not from the ad callback, so the rush starts whether or not an ad service
  // is present.
  giveReward();
  if (CareerGamePlayManager::instance) Show(CareerGamePlayManager::instance->dialogaward, true);
}

void SpawnMoney::onClickMoney() {
  Prefs::SetInt(keys::CoinButton, 1);
  ShowC(TimeText, true);
  ShowC(backGround, true);
  // The on-screen clock and the two Invoke calls below count separately, so all three values of 30
  // have to change together.
  timer = 30;
  timeRunning = true;
  Show(Money, true);
  ShowC(CashButton, false);
  ShowC(hand, false);
  // DeactivateCash must take effect before ActivateCash. The first hides Money and its children,
  // the second switches only the children back on; in reverse order the children would stay off
  // and the next rush would show nothing.
  Invoke("DeactivateCash", 30);
  Invoke("ActivateCash", 30);
}

void SpawnMoney::giveReward() {
  onClickMoney();
  ShowC(cashRewardButton, false);
}

void SpawnMoney::rewardVideoLoading() {
  ShowC(cashRewardButton, true);
  ShowC(backGround, false);
}

void SpawnMoney::DeactivateCash() {
  if (!Money) return;
  Money->SetActive(false);
  for (int i = 0; i < Money->transform().childCount(); ++i) Money->transform().GetChild(i)->gameObject().SetActive(false);
}

void SpawnMoney::ActivateCash() {
  if (!Money) return;
  // Money itself stays off, so nothing appears yet. Resetting the children here means that the
  // next onClickMoney only has to switch on the parent.
  for (int i = 0; i < Money->transform().childCount(); ++i) Money->transform().GetChild(i)->gameObject().SetActive(true);
}

void SpawnMoney::Update() {
  if (!timeRunning) return;
  timer -= Time::deltaTime();
  if (TimeText) {
    // The last frame can take timer below zero, and floor would turn that into minute -1, so the
    // display is clamped. A timer of 9.4 shows as " 0: 09".
    const float t = std::max(0.0f, timer);
    const int minutes = static_cast<int>(std::floor(t / 60));
    const int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
    TimeText->text = fmt::format(" {}: {:02}", minutes, seconds);
    const bool hurry = timer <= 10;
    // The animator runs only in the last 10 seconds, together with the red text; a new rush turns
    // both off again.
    if (auto* a = TimeText->gameObject().GetComponent<Animator>()) a->set_enabled(hurry);
    TimeText->color = hurry ? Color(1, 0, 0, 1) : Color::white();
  }
  if (timer <= 0) {
    // Cleared first so that Update stops here and the coroutine is started once per rush.
    timeRunning = false;
    ShowC(TimeText, false);
    StartCoroutine(NextFrameThen());
  }
}

Routine SpawnMoney::NextFrameThen() {
  // The offer button comes back and the background goes one frame after the clock is hidden.
  co_await NextFrame{};
  rewardVideoLoading();
}
