/*
 * Serves one pair of ad networks to the rest of the program: simulated ones built on the current
 * runtime, or two handed in, reached through the same plain pointers in both cases.
 */
#include "platform/sdk/ads/ad_networks.h"

#include <stdexcept>

namespace {
Runtime& RequireRuntime() {
  Runtime* rt = Runtime::Current();
  if (!rt) throw std::logic_error("the ad networks need a running runtime");
  return *rt;
}
}  // namespace

AdNetworks::AdNetworks() {
  Runtime& rt = RequireRuntime();
  Runtime* r = &rt;
  sim_ = std::make_unique<AdNetworkSimulation>(
      rt.dispatcher(), [r] { return r->realtimeSinceStartup(); }, rt.seed());
  sim_->SetReachability([r] { return r->reachability() != NetworkReachability::NotReachable; });
  max_ = &sim_->max();
  admob_ = &sim_->admob();
}

void AdNetworks::BeginFrame(Runtime&) {
  // There is no simulation to tick when the networks were handed in.
  if (sim_) sim_->Tick();
}

AdNetworks::AdNetworks(std::unique_ptr<AppLovinMax> max, std::unique_ptr<GoogleAdMob> admob)
    : ownedMax_(std::move(max)), ownedAdmob_(std::move(admob)) {
  max_ = ownedMax_.get();
  admob_ = ownedAdmob_.get();
}

AdNetworks::~AdNetworks() = default;

AdNetworks& AdNetworks::Current() { return RequireRuntime().Service<AdNetworks>(); }
