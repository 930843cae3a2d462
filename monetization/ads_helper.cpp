/*
 * Paces interstitials behind a loading panel. Both show methods hand a callback to one coroutine,
 * which fills the bar frame by frame and runs the callback at the half-way point; the callback
 * then asks the ad service for the ad. The service is looked up again at each stage, because it
 * can disappear between frames.
 */
#include "monetization/ads_helper.h"

#include <algorithm>

#include "monetization/ad_service.h"
#include "monetization/ad_ui_bridge.h"
#include "monetization/remote_ad_flags.h"

void AdsHelper::Awake() {
  // A second helper leaves before it touches the shared instance or copies any flags.
  if (instance && instance.get().get() != this) {
    Destroy(this);  // the first helper stays
    return;
  }
  instance = Ref<AdsHelper>(this);
  if (!transform().parent()) DontDestroyOnLoad(gameObject());
  interstitialConfig = {KVT_AdIDs::isFirstIntersitialMax, KVT_AdIDs::isSecondIntersitialMax,
                        KVT_AdIDs::isThirdIntersitialMax, KVT_AdIDs::isFourthIntersitialMax,
                        KVT_AdIDs::isFifthIntersitialMax};
}

void AdsHelper::RunWithPanelDelay(std::function<void()> onMidComplete, bool useUnscaledTime) {
  StartCoroutine(PanelDelay(std::move(onMidComplete), useUnscaledTime));
}

Routine AdsHelper::PanelDelay(std::function<void()> onMidComplete, bool useUnscaledTime) {
  if (!Ads_Manager::instance) co_return;
  // Held as Refs and tested on each use, since the panel may be destroyed while the coroutine
  // waits.
  Ref<GameObject> panel = Ads_Manager::instance->panelDelay;
  Ref<Image> fill = Ads_Manager::instance->fillImage;
  if (panel) panel->SetActive(true);
  SetImageFill(fill, 0.0f);
  float elapsed = 0.0f;
  bool ran = false;
  while (true) {
    // Tested before time is added, so the full bar stays for one frame. With 2 seconds and frames
    // of 0.5, the callback runs on the second pass (1.0 / 2 = 0.5), the bar fills on the fourth
    // and the panel hides on the fifth.
    if (elapsed >= loadingDuration) {
      SetImageFill(fill, 1.0f);
      if (panel) panel->SetActive(false);
      co_return;
    }
    // On game time the bar stands still while the time scale is 0; real time keeps it moving.
    elapsed += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    float fraction = loadingDuration > 0 ? std::clamp(elapsed / loadingDuration, 0.0f, 1.0f) : 1.0f;
    SetImageFill(fill, fraction);
    // At or past half, not exactly half, because a long frame can jump over it; the ran flag keeps
    // it to one call.
    if (fraction >= 0.5f && !ran) {
      ran = true;
      if (onMidComplete) onMidComplete();
    }
    co_await NextFrame{};
  }
}

void AdsHelper::ShowInterstitialByIndex(int index) {
  // With a count of 3, index 3 is the limit; with a count of 10, index 5 passes that test and is
  // caught by the range test instead.
  if (!Ads_Manager::instance) return;
  // The count comes first: an index past it is the limit even when also out of range.
  if (index >= KVT_AdIDs::IntersitialCount) {
    Debug::Log("Interstitial limit reached");
    return;
  }
  if (index < 0 || index >= static_cast<int>(interstitialConfig.size())) {
    Debug::LogWarning("Invalid interstitial index");
    return;
  }
  // Read now and captured by value, so the callback does not depend on this helper.
  bool maxFirst = interstitialConfig[index];
  RunWithPanelDelay(
      [maxFirst] {
        if (!Ads_Manager::instance) return;
        if (maxFirst) {
          Ads_Manager::instance->ShowInterstitial();
        } else {
          Ads_Manager::instance->ShowAdmobInterstitial();
        }
      },
      false);
}

void AdsHelper::ShowInterstitialWithPanel() {
  if (!Ads_Manager::instance) return;
  RunWithPanelDelay(
      [] {
        if (Ads_Manager::instance) Ads_Manager::instance->ShowInterstitial();
      },
      false);
}
