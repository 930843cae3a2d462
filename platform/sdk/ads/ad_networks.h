#pragma once
// The runtime's slot for the two ad networks. By default it holds the simulation, wired to
// the runtime: its dispatcher, its real-time clock (so ads run at time scale 0), its
// reachability and its seed, and ticked at the start of every frame before SDK callbacks are
// drained. A phone build installs real networks in its place.
//
//   AdNetworks& ads = Runtime::Current()->Service<AdNetworks>();
//   ads.max().LoadInterstitial(unit);
//   if (auto* sim = ads.simulation()) sim->SetFill(AdNetwork::Max, AdFormat::Interstitial, false);
#include <memory>

#include "platform/engine/runtime.h"
#include "platform/sdk/ads/ad_network_simulation.h"
#include "platform/sdk/ads/applovin_max.h"
#include "platform/sdk/ads/google_admob.h"

class AdNetworks : public FrameService {
 public:
  // Needs a current runtime: it builds the simulation on it.
  AdNetworks();
  // Real networks (or test doubles); no simulation then.
  AdNetworks(std::unique_ptr<AppLovinMax> max, std::unique_ptr<GoogleAdMob> admob);
  ~AdNetworks() override;

  // The current runtime's networks (created on first use).
  static AdNetworks& Current();

  AppLovinMax& max() { return *max_; }
  GoogleAdMob& admob() { return *admob_; }
  // The simulation behind both networks, or nullptr when real ones are installed.
  AdNetworkSimulation* simulation() { return sim_.get(); }
  void BeginFrame(Runtime&) override;

 private:
  std::unique_ptr<AdNetworkSimulation> sim_;
  std::unique_ptr<AppLovinMax> ownedMax_;
  std::unique_ptr<GoogleAdMob> ownedAdmob_;
  AppLovinMax* max_ = nullptr;
  GoogleAdMob* admob_ = nullptr;
};
