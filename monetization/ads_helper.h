#pragma once
// The pacing helper beside the ad service: the ad-loading panel that opens an ad half-way
// through, and the placement-paced interstitials.
#include <array>
#include <functional>

#include "platform/engine/engine.h"

class AdsHelper : public Behaviour {
 public:
  static inline RunStatic<Ref<AdsHelper>> instance{"AdsHelper.instance"};

  // Scene data.
  float loadingDuration = 2.0f;

  // One flag per placement 0..4: true = MAX first, false = AdMob first. Copied from the
  // remote flags when the helper is created; later fetches do not reach it.
  std::array<bool, 5> interstitialConfig{true, true, true, true, true};

  static void Bind(MethodTable<AdsHelper>& m) {
    m.Add("ShowInterstitialByIndex", &AdsHelper::ShowInterstitialByIndex);
    m.Add("ShowInterstitialWithPanel", &AdsHelper::ShowInterstitialWithPanel);
    m.Field("loadingDuration", &AdsHelper::loadingDuration);
    m.Field("interstitialConfig", &AdsHelper::interstitialConfig);
  }

  void Awake() override;

  // Shows the ad-loading panel for loadingDuration seconds and runs onMidComplete once,
  // half-way. Game time, or real time when useUnscaledTime.
  void RunWithPanelDelay(std::function<void()> onMidComplete, bool useUnscaledTime);
  void ShowInterstitialByIndex(int index);
  // The usual break: the panel on game time, then the service's interstitial (scripts, buttons).
  void ShowInterstitialWithPanel();

 private:
  Routine PanelDelay(std::function<void()> onMidComplete, bool useUnscaledTime);
};
