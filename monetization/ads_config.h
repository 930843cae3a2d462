#pragma once
// The ad account configuration from the "ads" section of data/game_config.json: the MAX
// SDK key and ad unit ids and the AdMob ids. Empty by default; a designer fills them in.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/data_files.h"

class Ads_Manager;

struct AdsConfig {
  std::string MaxSdkKey;
  std::string LovinBanner, LovinBanner2, LovinMRec, LovinInterstitial, LovinRewarded, LovinAppOpen;
  std::string ADMOB_APP_ID, ADMOB_BANNER_AD_ID, ADMOB_BANNER2_AD_ID, ADMOB_INTERTITIAL_AD_ID,
      ADMOB_AppOpen_AD_ID, ADMOB_AppOpen_AD_ID2, ADMOB_AppOpen_AD_ID3;

  // Reads the "ads" object of a game configuration document. A missing section or key keeps
  // the value already held; a wrong type or malformed document is reported (naming the key)
  // and changes nothing. Returns "" on success.
  std::string ParseGameConfig(const std::string& text);
  std::string ReadGameConfig(const nlohmann::json& doc);
  // The same from a file; a missing file is not an error (built-in empty values).
  std::string LoadGameConfig(const std::string& path);
  void ApplyTo(Ads_Manager& manager) const;
};

// Loads the file's "ads" section into the manager's scene data; logs an error (never the
// key's value) when the file is bad. Scene 0 calls it right after creating the manager.
void ConfigureAdsManager(Ads_Manager& manager,
                         const std::string& path = DataPath("game_config.json"));
