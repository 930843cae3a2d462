/*
 * Checks the way ad account ids travel from the JSON game configuration to the manager. AdsConfig
 * parses the "ads" section and returns an error text, ApplyTo copies the result into an
 * Ads_Manager, and ConfigureAdsManager and CreateAdServiceObject do this from a file path. Two
 * rules run through the tests: a document that fails changes no values, and the SDK key appears in
 * neither errors nor the log.
 */
#include "monetization/ads_config.h"

#include <fstream>
#include <set>

#include "monetization/ad_service_object.h"
#include "tests/monetization/ads_fixture.h"

namespace {

class AdsConfigTest : public AdsTest {};

TEST_F(AdsConfigTest, ShippedGameConfigHasDistinctDemoIdsAndTheBuiltInsStayEmpty) {
  AdsConfig builtIn;
  EXPECT_EQ(builtIn.MaxSdkKey, "");
  EXPECT_EQ(builtIn.LovinBanner, "");
  EXPECT_EQ(builtIn.ADMOB_AppOpen_AD_ID3, "");
  AdsConfig c;
  EXPECT_EQ(c.LoadGameConfig("data/game_config.json"), "");
  const std::string ids[] = {c.LovinBanner,         c.LovinBanner2,        c.LovinMRec,
                             c.LovinInterstitial,   c.LovinRewarded,       c.LovinAppOpen,
                             c.ADMOB_APP_ID,        c.ADMOB_BANNER_AD_ID,  c.ADMOB_BANNER2_AD_ID,
                             c.ADMOB_INTERTITIAL_AD_ID, c.ADMOB_AppOpen_AD_ID,
                             c.ADMOB_AppOpen_AD_ID2, c.ADMOB_AppOpen_AD_ID3};
  std::set<std::string> distinct;
  for (const std::string& id : ids) {
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(id.rfind("demo-", 0), 0u) << id;
    distinct.insert(id);
  }
  // The set drops repeats, so its size equals the 13 listed ids only if all of them differ.
  EXPECT_EQ(distinct.size(), std::size(ids));
}

TEST_F(AdsConfigTest, ReadsTheAdsSectionIntoTheManager) {
  AdsConfig c;
  ASSERT_EQ(c.ParseGameConfig(R"({"levels": [1, 2], "ads": {"LovinInterstitial": "i-1",
      "MaxSdkKey": "k", "ADMOB_ID": {"ADMOB_AppOpen_AD_ID2": "o-2"}}})"),
            "");
  Ads_Manager& m = CreateService();
  c.ApplyTo(m);
  EXPECT_EQ(m.LovinInterstitial, "i-1");
  EXPECT_EQ(m.MaxSdkKey, "k");
  EXPECT_EQ(m.ADMOB_ID.ADMOB_AppOpen_AD_ID2, "o-2");
  EXPECT_EQ(m.LovinRewarded, "");
}

TEST_F(AdsConfigTest, BadDocumentsNameTheKeyAndNeverQuoteTheKey) {
  struct Case {
    std::string text, message;
  };
  // The first document breaks off inside the key's value, where an error that quoted its input
  // would give the key away.
  const Case cases[] = {
      {R"({"ads": {"MaxSdkKey": "top-secret-key)", "not valid JSON"},
      {R"({"ads": [1]})", "ads: expected an object"},
      {R"({"ads": {"LovinBanner": 12}})", "ads.LovinBanner: expected a string"},
      {R"({"ads": {"ADMOB_ID": {"ADMOB_APP_ID": true}}})", "ads.ADMOB_ID.ADMOB_APP_ID"},
  };
  for (const Case& c : cases) {
    AdsConfig config;
    // Filled in beforehand to show that a failed parse leaves earlier values alone.
    config.LovinRewarded = "before";
    std::string error = config.ParseGameConfig(c.text);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find("top-secret"), std::string::npos) << error;
    EXPECT_EQ(config.LovinRewarded, "before");
  }
  std::string path = ::testing::TempDir() + "bad_game_config.json";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(path) << R"({"ads": {"MaxSdkKey": "top-secret-key)";
  Ads_Manager& m = CreateService();
  m.LovinRewarded = "scene value";
  ConfigureAdsManager(m, path);
  EXPECT_EQ(m.LovinRewarded, "scene value");
  EXPECT_TRUE(LogContains("Ad configuration not read"));
  for (auto& l : LogLines()) EXPECT_EQ(l.text.find("top-secret"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(AdsConfigTest, ServiceObjectAsTheStartScreenBuildsIt) {
  std::string path = ::testing::TempDir() + "game_config_ads.json";
  std::ofstream(path) << R"({"ads": {"LovinInterstitial": "from-file"}})";
  Ads_Manager& m = CreateAdServiceObject(rt(), path);
  EXPECT_EQ(m.LovinInterstitial, "from-file");
  // No frame has run yet: the instance is already set when the builder returns.
  EXPECT_EQ(Ads_Manager::instance.get().get(), &m);
  ASSERT_TRUE(AdsHelper::instance);
  ASSERT_TRUE(m.panelDelay);
  EXPECT_FALSE(m.panelDelay->activeSelf());
  ASSERT_TRUE(m.fillImage);
  EXPECT_EQ(&m.fillImage->gameObject().transform().parent()->gameObject(), m.panelDelay.get());
  // A second visit to the start screen.
  Ads_Manager& copy = CreateAdServiceObject(rt(), path);
  // Taken before the frames run, because the copy destroys itself and the plain reference must not
  // be used after that; the Ref then tests false.
  Ref<GameObject> copyObject(&copy.gameObject());
  StepFrames(2);
  EXPECT_FALSE(copyObject);
  EXPECT_EQ(Ads_Manager::instance.get().get(), &m);
  // Still one after the second visit: the copy goes away without starting MAX again.
  EXPECT_EQ(LogCount("Initial Max AppLovin"), 1);
}

}  // namespace
