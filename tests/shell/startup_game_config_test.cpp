/*
 * Checks the reader of the JSON settings: typed lookups by dotted path, and the fallback to the
 * caller's built-in value, with a warning, when a value is absent, of the wrong type or out of
 * range. The first test reads the shipped file; the others feed a text through the fixture, read
 * keys with a built-in beside them, and compare both the values and the logged warnings. The range
 * test also loads the splash scene to see which values reach its loader.
 */
#include <gtest/gtest.h>

#include "scenes/game_config.h"
#include "scenes/scene_builders.h"
#include "shell/splash_loader.h"
#include "tests/support/runtime_fixture.h"

namespace {

class GameConfigTest : public RuntimeTest {
 protected:
  // Installs a new service on every call, so neither values nor already reported keys carry over
  // from an earlier load. The log is cleared before the text is parsed, so later counts cover this
  // text and the reads after it, not the unreadable path given to the constructor.
  GameConfig& Load(const std::string& text) {
    auto& config = rt().SetService(std::make_unique<GameConfig>("/nonexistent/none.json"));
    ClearLog();
    config.LoadText(text, "tuning.json");
    return config;
  }
  int Warnings() const {
    int n = 0;
    for (auto& l : LogLines()) n += l.level == LogLevel::Warning;
    return n;
  }
};

TEST_F(GameConfigTest, TheShippedFileHasEveryValueTheStartScreensRead) {
  GameConfig& config = GameConfig::Get();  // data/game_config.json from the working directory
  ASSERT_TRUE(config.loaded()) << "run the tests from the repository root";
  // The fallback -1 differs from the expected 7, so a key missing from the shipped file fails here
  // instead of passing on its built-in.
  EXPECT_FLOAT_EQ(config.GetFloat("shell.splash.fakeLoadDuration", -1), 7);
  EXPECT_EQ(config.GetString("shell.splash.sceneToLoad", ""), "MainMenu");
  EXPECT_FLOAT_EQ(config.GetFloat("shell.start.companyLogoSeconds", -1), 5);
  EXPECT_EQ(config.GetUrl("links.privacyPolicy", "").rfind("https://", 0), 0u);
  EXPECT_EQ(Warnings(), 0);
  EXPECT_EQ(&GameConfig::Get(), &config);  // read once per runtime
}

TEST_F(GameConfigTest, TypedValuesByDottedPath) {
  GameConfig& c = Load(R"({"a": {"i": 3, "f": 2.5, "b": true, "s": "x",
                              "li": [1, 2], "lf": [0.5, 1], "ls": ["p", "q"],
                              "arr": [{"v": 9}]}})");
  EXPECT_EQ(c.GetInt("a.i", 0), 3);
  EXPECT_FLOAT_EQ(c.GetFloat("a.f", 0), 2.5f);
  EXPECT_FLOAT_EQ(c.GetFloat("a.i", 0), 3.0f);  // a whole number is a number too
  EXPECT_TRUE(c.GetBool("a.b", false));
  EXPECT_EQ(c.GetString("a.s", ""), "x");
  EXPECT_EQ(c.GetIntList("a.li", {}), (std::vector<int>{1, 2}));
  EXPECT_EQ(c.GetFloatList("a.lf", {}), (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(c.GetStringList("a.ls", {}), (std::vector<std::string>{"p", "q"}));
  // A number in the path picks an array element: a.arr.0.v takes the first object of arr and reads
  // its v.
  EXPECT_EQ(c.GetInt("a.arr.0.v", 0), 9);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(GameConfigTest, AKeyAtFaultIsNamedOnceAndTheBuiltInValueKept) {
  // Each value is at fault in its own way: 2.5 is not whole, 99999999999 exceeds the 2147483647 a
  // 32-bit int can hold, and two lists have one bad element. Such an element discards the whole
  // list, so times gives {5}, not {3}.
  GameConfig& c = Load(R"({"shell": {"splash": {"fakeLoadDuration": "seven",
                                                "count": 2.5, "huge": 99999999999,
                                                "list": [1, "two"], "times": [3, -1]}}})");
  struct Case {
    // Reads the key and tells whether the built-in came back. Each case needs a key of its own,
    // since a config reports a key once and a second case on it would find no warning.
    std::function<bool()> keepsBuiltIn;
    const char* named;
  } cases[] = {
      {[&] { return c.GetFloat("shell.splash.fakeLoadDuration", 7) == 7; },
       "\"shell.splash.fakeLoadDuration\" in tuning.json should be a number, not \"seven\"; "
       "using the built-in 7"},
      {[&] { return c.GetInt("shell.splash.count", 4) == 4; }, "\"shell.splash.count\""},
      {[&] { return c.GetInt("shell.splash.huge", 4) == 4; }, "\"shell.splash.huge\""},
      {[&] { return c.GetIntList("shell.splash.list", {5}) == std::vector<int>{5}; },
       "\"shell.splash.list\""},
      {[&] { return c.GetIntList("shell.splash.times", {5}, 1, 10) == std::vector<int>{5}; },
       "\"shell.splash.times\" in tuning.json holds -1 at [1], outside 1 to 10; using the "
       "built-in [5]"},
      {[&] { return c.GetString("shell.start.sprite", "Logo") == "Logo"; },
       "\"shell.start.sprite\" in tuning.json is missing; using the built-in \"Logo\""},
      {[&] { return c.GetBool("shell.splash.fakeLoadDuration.deeper", true); },
       "\"shell.splash.fakeLoadDuration.deeper\""},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.named);
    ClearLog();
    EXPECT_TRUE(k.keepsBuiltIn());
    EXPECT_TRUE(k.keepsBuiltIn());  // read again: no second report
    EXPECT_EQ(LogCount(k.named), 1);
    EXPECT_EQ(Warnings(), 1);
  }
}

TEST_F(GameConfigTest, AMalformedOrMissingFileIsOneLineAndEveryValueBuiltIn) {
  GameConfig& c = Load("{\n  \"shell\": {\"splash\": 7,,}\n}");
  EXPECT_FALSE(c.loaded());
  EXPECT_TRUE(LogContains("game config: tuning.json: not valid JSON at line 2, column 25 (in shell.splash)"));
  EXPECT_FLOAT_EQ(c.GetFloat("shell.splash.fakeLoadDuration", 7), 7);
  EXPECT_EQ(Warnings(), 1);  // keys are not reported one by one on top

  c.LoadText("[1, 2]", "list.json");
  EXPECT_TRUE(LogContains("list.json must hold a JSON object at the top"));

  ClearLog();
  c.LoadFile("/nonexistent/game_config.json");
  EXPECT_TRUE(LogContains("game config: /nonexistent/game_config.json: cannot read"));
  EXPECT_EQ(c.GetString("links.privacyPolicy", "https://a.example/p"), "https://a.example/p");
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(GameConfigTest, AddressesMustBePlainUrlsOfAnAllowedScheme) {
  // The raw string needs the delimiter J because the text holds a closing parenthesis followed by
  // a quote, after alert(1), which would end a plain one.
  GameConfig& c = Load(R"J({"links": {"ok": "https://studio.example/privacy?x=1",
                                     "script": "javascript:alert(1)",
                                     "file": "file:///etc/passwd",
                                     "spaced": "https://a.example/ rm -rf",
                                     "store": "amzn://apps/android"}})J");
  const std::string def = "https://default.example/privacy";
  EXPECT_EQ(c.GetUrl("links.ok", def), "https://studio.example/privacy?x=1");
  EXPECT_EQ(c.GetUrl("links.script", def), def);
  EXPECT_EQ(c.GetUrl("links.file", def), def);
  EXPECT_EQ(c.GetUrl("links.spaced", def), def);
  EXPECT_EQ(c.GetUrl("links.store", def), def);
  // The last argument names the schemes the caller accepts, so the address refused just above
  // under the default schemes is now returned.
  EXPECT_EQ(c.GetUrl("links.store", def, {"amzn"}), "amzn://apps/android");
  EXPECT_TRUE(LogContains("\"links.script\" in tuning.json should be a https or http address"));
}


// Timings and scene targets a typing error could make endless: a warning and the built-in.
TEST_F(GameConfigTest, TimingsAndSceneTargetsOutOfRangeKeepTheBuiltIn) {
  // Settings laid over valid ones, the warning they must cause (null for none) and what the loader
  // must end up with. Start is refused like Splash because it loads the splash itself, which would
  // make a loop.
  struct Case {
    const char* splash;
    const char* warning;
    float duration;
    const char* target;
  } cases[] = {
      {R"({"fakeLoadDuration": 1e9})",
       "\"shell.splash.fakeLoadDuration\" in tuning.json is 1E+09, outside 0.1 to 60; using the "
       "built-in 7",
       7, "MainMenu"},
      {R"({"fakeLoadDuration": 0})", "outside 0.1 to 60", 7, "MainMenu"},
      {R"({"fakeLoadDuration": 2.5, "sceneToLoad": "LevelSelection"})", nullptr, 2.5f,
       "LevelSelection"},
      {R"({"sceneToLoad": "Splash"})", "names \"Splash\", which leads back to the splash", 7,
       "MainMenu"},
      {R"({"sceneToLoad": "Start"})", "which leads back to the splash", 7, "MainMenu"},
      {R"({"sceneToLoad": "Moon"})", "names \"Moon\", which is not in the build list", 7,
       "MainMenu"},
  };
  scenes::RegisterBuildList(rt());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.splash);
    // Every key starts out valid and update() overwrites just those the case names, so a warning
    // can only stem from the case.
    nlohmann::json splash = {{"fakeLoadDuration", 7}, {"sceneToLoad", "MainMenu"},
                             {"assetsBarSeconds", 5}};
    splash.update(nlohmann::json::parse(c.splash));
    // The config must be in place before scene 1, the splash, is loaded: the loader's fields are
    // checked right after, with no frame stepped.
    Load(nlohmann::json{{"shell", {{"splash", splash}}}}.dump());
    rt().LoadSceneNow(1);
    auto* loader = rt().FindObjectOfType<SplashLoader>();
    ASSERT_TRUE(loader);
    EXPECT_FLOAT_EQ(loader->fakeLoadDuration, c.duration);
    EXPECT_EQ(loader->sceneToLoad, c.target);
    EXPECT_EQ(Warnings(), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(LogContains(c.warning)) << LogLines().back().text;
    }
  }
  Load(R"({"shell": {"start": {"companyLogoSeconds": 1e12, "gameLogoSeconds": -1}}})");
  // The caller passes the range 0 to 60 here: 1e12 lies above it and -1 below, so 5 and 3 come
  // back with one warning each.
  EXPECT_FLOAT_EQ(GameConfig::Get().GetFloat("shell.start.companyLogoSeconds", 5, 0, 60), 5);
  EXPECT_FLOAT_EQ(GameConfig::Get().GetFloat("shell.start.gameLogoSeconds", 3, 0, 60), 3);
  EXPECT_EQ(Warnings(), 2);
}

}  // namespace
