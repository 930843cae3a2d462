#pragma once
// A runtime with the simulated networks, the ad service and its helper on one persistent
// object, account ids filled in, and helpers to drive the networks.
#include <string>

#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "monetization/remote_ad_flags.h"
#include "monetization/telemetry_sink.h"
#include "platform/sdk/ads/ad_networks.h"
#include "platform/ui/ui.h"
#include "tests/support/runtime_fixture.h"

class AdsTest : public RuntimeTest {
 protected:
  AdsTest() {
    AdSimConfig c = sim().config();
    c.banner_refresh_seconds = 0;  // tests that want refreshes set them
    sim().SetConfig(c);
  }

  AdNetworkSimulation& sim() { return *AdNetworks::Current().simulation(); }
  MemoryTelemetrySink& telemetry() { return *Telemetry::Memory(); }

  // Creates the service object as scene 0 does; Start runs on the next frame.
  Ads_Manager& CreateService(const std::string& name = "AdsManager") {
    GameObject& go = MakeObject(name);
    panel = &MakeObject("panelDelay", &go.transform());
    panel->SetActive(false);
    Ads_Manager& m = go.AddComponent<Ads_Manager>();
    m.LovinInterstitial = "max-inter";
    m.LovinRewarded = "max-rewarded";
    m.LovinBanner = "max-banner-1";
    m.LovinBanner2 = "max-banner-2";
    m.LovinMRec = "max-mrec";
    m.LovinAppOpen = "max-appopen";
    m.MaxSdkKey = "secret-sdk-key";
    m.ADMOB_ID = {"admob-app",    "admob-banner-1", "admob-banner-2", "admob-inter",
                  "admob-open-1", "admob-open-2",   "admob-open-3"};
    m.panelDelay = Ref<GameObject>(panel);
    fill = &MakeObject("fillImage", &panel->transform()).AddComponent<Image>();
    m.fillImage = Ref<Image>(fill);
    go.AddComponent<AdsHelper>();
    return m;
  }

  // The service after both networks have started (AdMob's adapters reported).
  Ads_Manager& StartedService() {
    Ads_Manager& m = CreateService();
    StepSeconds(1.0);
    return m;
  }

  // Loads the MAX ad of that format and waits for it.
  void LoadMaxReady(AdFormat format) {
    sim().SetFill(AdNetwork::Max, format, true);
    StepSeconds(2.0);
  }

  GameObject* panel = nullptr;
  Image* fill = nullptr;
};
