/*
 * Plays the opening scenes, from the logos through the splash bar to the main menu, and checks the
 * screen shortly before and after each timed change. A test loads a scene, steps the runtime by
 * frames or seconds, then looks up objects by name and reads their state. Scene changes happen
 * inside those steps, so the active scene's name shows how far the sequence has come.
 */
#include <gtest/gtest.h>

#include "scenes/game_config.h"
#include "scenes/scene_builders.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "shell/splash_loader.h"
#include "shell/start_image_controller.h"
#include "shell/start_load_new.h"
#include "tests/support/runtime_fixture.h"

namespace {

// The real build list, started the way the platform starts the app: scene 0 at once.
class StartupTest : public RuntimeTest {
 protected:
  StartupTest() { scenes::RegisterBuildList(rt()); }
  void Launch() { rt().LoadSceneNow(scene_id::Start); }
  const std::string& SceneName() { return rt().activeScene().name; }
  // Walks every object of the runtime, so it also finds inactive ones such as the hidden
  // PrivacyObj. Returns the first match that is not destroyed, or null.
  GameObject* Find(const std::string& name) {
    for (GameObject* o : rt().AllObjects())
      if (o->name == name && !o->destroyed()) return o;
    return nullptr;
  }
  // Dereferences the result unchecked, so call it only while the start scene is loaded.
  StartImagecontroller& Controller() { return *FindObjectOfType<StartImagecontroller>(); }
};

TEST_F(StartupTest, LoadingByIndexAndByNameReachTheSameScenes) {
  struct Case {
    int index;
    const char* name;
  } cases[] = {{1, "Splash"},    {2, "MainMenu"},    {3, "LevelSelection"}, {4, "GamePlay"},
               {6, "Selection"}, {7, "ParkingGame"}, {8, "01_Game"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BuildListEntry* byIndex = rt().buildList().Find(c.index);
    // Checked for null before the comparison, because two failed lookups would otherwise compare
    // equal and pass.
    ASSERT_NE(byIndex, nullptr);
    EXPECT_EQ(byIndex, rt().buildList().Find(c.name));
  }
  for (int index : {0, 5, 9}) EXPECT_NE(rt().buildList().Find(index), nullptr) << index;
}

TEST_F(StartupTest, AFreshStartPlaysTheLogosThenTheSplashThenTheMenu) {
  Launch();
  EXPECT_FALSE(rt().logger().enabled());  // switched off until remote config starts
  ASSERT_NE(Find("PrivacyObj"), nullptr);
  EXPECT_FALSE(Find("PrivacyObj")->activeSelf());
  EXPECT_TRUE(Find("startimage")->activeSelf());
  EXPECT_FALSE(Find("gameLogo")->activeSelf());

  // The steps bracket each change: 5.9 s and 6.1 s lie around the game logo at 6 s, 8.95 s and
  // 9.15 s around the splash load at 9 s, and 15.95 s and 16.25 s around the end of the bar at
  // about 16 s.
  StepSeconds(5.9);  // company logo at 5 s, game logo one second later
  EXPECT_FALSE(Find("gameLogo")->activeSelf());
  StepSeconds(0.2);
  EXPECT_TRUE(Find("gameLogo")->activeSelf());
  EXPECT_EQ(Find("startimage")->GetComponent<Image>()->sprite, Controller().GameImg);
  StepSeconds(2.85);  // 8.95 s: the splash load starts at 9 s
  EXPECT_EQ(rt().activeScene().buildIndex, scene_id::Start);
  StepSeconds(0.2);
  EXPECT_EQ(SceneName(), "Splash");
  StepSeconds(6.8);  // the 7-second bar began with the splash's first frame
  EXPECT_EQ(SceneName(), "Splash");
  StepSeconds(0.3);
  EXPECT_EQ(SceneName(), "MainMenu");
  EXPECT_EQ(Prefs::GetInt(keys::GDPRConsentAd), 0);  // no consent asked on the way
}

TEST_F(StartupTest, AgreeingStoresConsentAndVolumeAndRestartsTheLogosOnce) {
  Launch();
  StepSeconds(1);
  Controller().AgreeBtn();
  EXPECT_EQ(Prefs::GetInt(keys::GDPRConsentAd), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::Volume), 0.5f);
  EXPECT_FALSE(Find("PrivacyObj")->activeSelf());
  EXPECT_TRUE(Find("startimage")->activeSelf());
  // Company logo 3 s after agreeing, game logo 1 s later, splash 3 s after that.
  StepSeconds(3.9);
  EXPECT_FALSE(Find("gameLogo")->activeSelf());
  StepSeconds(0.2);
  EXPECT_TRUE(Find("gameLogo")->activeSelf());
  // Comes to 7.3 s after agreeing, just past the 3 + 1 + 3 = 7 s of the restarted timeline.
  StepSeconds(3.2);
  EXPECT_EQ(SceneName(), "Splash");
  SplashLoader* first = FindObjectOfType<SplashLoader>();
  // Agreeing came at 1 s, so this step runs from 8.3 s to 10.3 s after launch, across the 9 s at
  // which the first timeline would have loaded the splash again with a new loader. The 7-second
  // bar is still running, so the menu is not due yet.
  StepSeconds(2);  // the timeline of creation was replaced: no second splash
  EXPECT_EQ(FindObjectOfType<SplashLoader>(), first);
  EXPECT_EQ(SceneName(), "Splash");
}

TEST_F(StartupTest, ThePrivacyButtonOpensTheConfiguredAddress) {
  Launch();
  GameObject* button = Find("PrivacyBtn");
  ASSERT_NE(button, nullptr);
  Find("PrivacyObj")->SetActive(true);  // as when the panel is up
  button->GetComponent<Button>()->Click();
  ASSERT_NE(rt().recordingUrlOpener(), nullptr);
  ASSERT_EQ(rt().recordingUrlOpener()->opened.size(), 1u);
  // Compared with the configured value rather than a spelled address, so the shipped link can
  // change without touching this test.
  EXPECT_EQ(rt().recordingUrlOpener()->opened[0],
            GameConfig::Get().GetUrl("links.privacyPolicy", "unset"));
}

TEST_F(StartupTest, SplashShowsHalfAtThreeAndAHalfSecondsAndFullInTheFrameThatLoadsTheMenu) {
  rt().LoadSceneNow(scene_id::Splash);
  Text* percent = Find("progressText")->GetComponent<Text>();
  Image* fill = Find("progressFill")->GetComponent<Image>();
  StepSeconds(3.5);
  EXPECT_EQ(percent->text, "50%");
  EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-3f);

  // Watch the splash's last frame from inside it, before the menu replaces it.
  std::string lastSplashText;
  // The hook looks the text up again in each splash frame and copies it, since the object is gone
  // once the menu has replaced the scene. The last copy is what the final splash frame showed.
  rt().AddFrameHook(FramePhase::Render, [&] {
    if (rt().activeScene().name == "Splash") {
      if (GameObject* t = Find("progressText")) lastSplashText = t->GetComponent<Text>()->text;
    }
  });
  int frames = 0;
  // The limit of 600 frames ends the loop if the menu never loads; the scene check below then
  // fails instead of the test hanging.
  while (SceneName() == "Splash" && frames < 600) {
    StepFrames(1);
    ++frames;
  }
  EXPECT_EQ(SceneName(), "MainMenu");
  EXPECT_NEAR(frames * kFrame, 3.5, 0.05);
  EXPECT_EQ(lastSplashText, "100%");
}

TEST_F(StartupTest, TheSplashShowsOneBarWhileItsAssetsTimerRunsUnseen) {
  Time::SetTimeScale(0);  // a paused screen came home this way
  rt().LoadSceneNow(scene_id::Splash);
  EXPECT_EQ(Time::timeScale(), 1);
  StepSeconds(1);
  std::vector<const Image*> bars;
  // Counts a bar only if it can be seen: active along with its parents, image enabled, and drawn
  // with the BarFill sprite. AssetsBar is not the one found, yet its fill must have passed a tenth
  // after one second.
  for (GameObject* o : rt().AllObjects())
    if (const Image* i = o->GetComponent<Image>(); i && o->activeInHierarchy() && i->enabled() && i->sprite == "BarFill")
      bars.push_back(i);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0], Find("progressFill")->GetComponent<Image>());
  EXPECT_GT(Find("AssetsBar")->GetComponent<Image>()->fillAmount, 0.1f);
}

TEST_F(StartupTest, TimedStartShowsOneLoadingLinePerSecondThenLoadsByName) {
  StartLoad_New* timed = nullptr;
  // The fields are set while the scene is being built, before its first frame. With a delay of 4
  // the line changes at about 1 s and 2 s, then stays through 3.9 s, and the menu has loaded by
  // 4.1 s.
  rt().LoadSceneWith("Timed", 0, [&](Runtime& r) {
    auto& line = r.CreateObject("loadingText").AddComponent<Text>();
    timed = &r.CreateObject("StartLoad_New").AddComponent<StartLoad_New>();
    timed->loadingText = Ref(&line);
    timed->sceneNameToLoad = "MainMenu";
    timed->delay = 4;
  });
  Text* line = timed->loadingText.get();
  StepFrames(1);
  EXPECT_EQ(line->text, "Loading  Sounds...");
  StepSeconds(1.0);
  EXPECT_EQ(line->text, "Loading  Assets...");
  StepSeconds(1.0);
  EXPECT_EQ(line->text, "Preparing  Graphics...");
  StepSeconds(1.9);
  EXPECT_EQ(SceneName(), "Timed");
  EXPECT_EQ(line->text, "Preparing  Graphics...");
  StepSeconds(0.2);
  EXPECT_EQ(SceneName(), "MainMenu");
}

}  // namespace
