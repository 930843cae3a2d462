#pragma once
// How the simulated ad networks behave: per network and format a fill rate, a load latency,
// the error names a failed load reports and the revenue of an impression; how long
// full-screen ads stay up and what the simulated user does with them.
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sdk/ads/ad_formats.h"

struct AdFormatSim {
  double fill_rate = 1.0;        // chance that a load succeeds, 0..1
  double latency_seconds = 1.0;  // real seconds from request to answer
  // MAX: error-code names; AdMob: error messages. One is drawn per failed load.
  std::vector<std::string> errors;
  double revenue = 0.0;            // USD per impression
  double display_fail_rate = 0.0;  // chance that showing a ready ad fails, 0..1
};

struct AdNetworkSim {
  std::string network_name;  // reported as the impression's network / ad source
  double init_seconds = 0.5;
  std::array<AdFormatSim, kAdFormatCount> formats;
  AdFormatSim& format(AdFormat f) { return formats[static_cast<int>(f)]; }
  const AdFormatSim& format(AdFormat f) const { return formats[static_cast<int>(f)]; }
};

struct AdmobAdapterSim {
  std::string name;
  bool ready = true;
  std::string description;
};

struct AdSimConfig {
  std::array<AdNetworkSim, kAdNetworkCount> networks;
  // Seconds a full-screen ad stays on screen when watched to the end.
  double interstitial_seconds = 2.0;
  double rewarded_seconds = 5.0;
  double appopen_seconds = 2.0;
  // Banners and medium rectangles load again by themselves this often (0: never).
  double banner_refresh_seconds = 30.0;
  SimUserAction user_action = SimUserAction::Complete;
  std::string currency = "USD";
  std::vector<AdmobAdapterSim> admob_adapters;

  AdNetworkSim& network(AdNetwork n) { return networks[static_cast<int>(n)]; }
  const AdNetworkSim& network(AdNetwork n) const { return networks[static_cast<int>(n)]; }
  double ShowSeconds(AdFormat format) const;

  // The values used when no file is given.
  static AdSimConfig BuiltIn();
};

// Reads a JSON document over `base`: keys present replace values, absent keys keep them.
// On any error `out` is left untouched and the message names the key at fault.
// Returns the empty string on success.
std::string ParseAdSimConfig(const std::string& text, const AdSimConfig& base, AdSimConfig& out);
// The same for a document already parsed (by the guarded loader of json_file.h).
std::string ReadAdSimConfig(const nlohmann::json& doc, const AdSimConfig& base, AdSimConfig& out);
