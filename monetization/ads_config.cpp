/*
 * Moves ad ids from the game configuration into the manager: load the file, check the "ads" object
 * into a copy, then assign field by field. Two tables pair each JSON name with a member of
 * AdsConfig, so one loop per table does the checking and storing. Errors travel as strings, empty
 * meaning success, and the manager is written only after a success.
 */
#include "monetization/ads_config.h"

#include <nlohmann/json.hpp>

#include "monetization/ad_service.h"
#include "platform/engine/data_files.h"
#include "platform/engine/json_file.h"

namespace {
struct Key {
  const char* name;
  std::string AdsConfig::*field;
};
// A new id needs a field in AdsConfig, a row here and an assignment in ApplyTo; with the last one
// left out it would be read but never reach the manager.
const Key kMaxKeys[] = {
    {"MaxSdkKey", &AdsConfig::MaxSdkKey},
    {"LovinBanner", &AdsConfig::LovinBanner},
    {"LovinBanner2", &AdsConfig::LovinBanner2},
    {"LovinMRec", &AdsConfig::LovinMRec},
    {"LovinInterstitial", &AdsConfig::LovinInterstitial},
    {"LovinRewarded", &AdsConfig::LovinRewarded},
    {"LovinAppOpen", &AdsConfig::LovinAppOpen},
};
// These names are looked up inside the nested ADMOB_ID object, not beside the MAX keys.
const Key kAdmobKeys[] = {
    {"ADMOB_APP_ID", &AdsConfig::ADMOB_APP_ID},
    {"ADMOB_BANNER_AD_ID", &AdsConfig::ADMOB_BANNER_AD_ID},
    {"ADMOB_BANNER2_AD_ID", &AdsConfig::ADMOB_BANNER2_AD_ID},
    {"ADMOB_INTERTITIAL_AD_ID", &AdsConfig::ADMOB_INTERTITIAL_AD_ID},
    {"ADMOB_AppOpen_AD_ID", &AdsConfig::ADMOB_AppOpen_AD_ID},
    {"ADMOB_AppOpen_AD_ID2", &AdsConfig::ADMOB_AppOpen_AD_ID2},
    {"ADMOB_AppOpen_AD_ID3", &AdsConfig::ADMOB_AppOpen_AD_ID3},
};
}  // namespace

std::string AdsConfig::ParseGameConfig(const std::string& text) {
  // The guarded loader never quotes the text, which may hold the SDK key.
  JsonDocument parsed = ParseJson(text, "the document");
  if (!parsed.ok) return parsed.error;
  return ReadGameConfig(parsed.value);
}

std::string AdsConfig::ReadGameConfig(const nlohmann::json& doc) {
  using nlohmann::json;
  if (!doc.is_object()) return "the document is not an object";
  // A document without the section succeeds and changes nothing, whereas one that is not an object
  // is an error.
  if (!doc.contains("ads")) return "";
  const json& ads = doc["ads"];
  if (!ads.is_object()) return "ads: expected an object";
  // Values go into a copy, so a bad fifth key does not leave the first four already changed.
  AdsConfig next = *this;
  for (const Key& k : kMaxKeys) {
    // The test must come before the lookup: operator[] on a const json object has undefined
    // behaviour for a missing key.
    if (!ads.contains(k.name)) continue;
    // A JSON null counts as a wrong type, not as a missing key, so it is reported.
    if (!ads[k.name].is_string()) return std::string("ads.") + k.name + ": expected a string";
    next.*k.field = ads[k.name].get<std::string>();
  }
  if (ads.contains("ADMOB_ID")) {
    const json& ids = ads["ADMOB_ID"];
    if (!ids.is_object()) return "ads.ADMOB_ID: expected an object";
    for (const Key& k : kAdmobKeys) {
      if (!ids.contains(k.name)) continue;
      if (!ids[k.name].is_string()) {
        return std::string("ads.ADMOB_ID.") + k.name + ": expected a string";
      }
      next.*k.field = ids[k.name].get<std::string>();
    }
  }
  *this = std::move(next);
  return "";
}

std::string AdsConfig::LoadGameConfig(const std::string& path) {
  JsonDocument doc = LoadJsonFile(path);
  // Tested before ok, so that an absent file counts as success and not as a load error.
  if (doc.missing) return "";
  if (!doc.ok) return doc.error;
  std::string error = ReadGameConfig(doc.value);
  return error.empty() ? "" : path + ": " + error;
}

void AdsConfig::ApplyTo(Ads_Manager& m) const {
  m.MaxSdkKey = MaxSdkKey;
  m.LovinBanner = LovinBanner;
  m.LovinBanner2 = LovinBanner2;
  m.LovinMRec = LovinMRec;
  m.LovinInterstitial = LovinInterstitial;
  m.LovinRewarded = LovinRewarded;
  m.LovinAppOpen = LovinAppOpen;
  // Positional: the order must match the members of AdmobId.
  m.ADMOB_ID = {
      ADMOB_APP_ID,        ADMOB_BANNER_AD_ID,   ADMOB_BANNER2_AD_ID, ADMOB_INTERTITIAL_AD_ID,
      ADMOB_AppOpen_AD_ID, ADMOB_AppOpen_AD_ID2, ADMOB_AppOpen_AD_ID3};
}

void ConfigureAdsManager(Ads_Manager& manager, const std::string& path) {
  AdsConfig config;
  std::string error = config.LoadGameConfig(path);
  if (!error.empty()) {
    // The message names the key at fault, never a value: the SDK key is a secret.
    Debug::LogError("Ad configuration not read, ads keep their built-in ids: " + error);
    return;
  }
  config.ApplyTo(manager);
}
