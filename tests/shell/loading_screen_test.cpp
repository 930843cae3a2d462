#include "shell/loading_screen.h"

#include <gtest/gtest.h>

#include "shell/load_scene.h"
#include "shell/loading_assets.h"
#include "shell/scene_loader.h"
#include "tests/support/runtime_fixture.h"

namespace {

// A controller with its own copy of the sequence, for the parameters Load_Scene does not use.
class PanelController : public Behaviour {
 public:
  Ref<GameObject> panel;
  Ref<Image> filling;
  AsyncOperationPtr async;
  LoadingScreenParts parts;
  // Load overwrites panel, filling and keep in parts but leaves the other fields alone, so options
  // such as hidePanelWhenDone are set on parts before the call.
  void Load(int i) {
    parts.panel = panel;
    parts.filling = filling;
    parts.keep = &async;
    StartCoroutine(RunLoadingScreen(i, parts));
  }
};

class LoadingTest : public RuntimeTest {
 protected:
  LoadingTest() {
    // The target scenes log when they are built; the menu scene carries a Load_Scene.
    for (int i : {1, 2, 3, 5, 8}) {
      // The final 3 is how many frames the load takes, so progress climbs by 0.3 a frame and
      // reaches 0.9 on the third.
      rt().buildList().Add(
          i, "Scene" + std::to_string(i),
          [i](Runtime& r) {
            r.CreateObject("Marker");
            Debug::Log("built scene " + std::to_string(i));
          },
          3);
    }
    // The menu takes index 2 without going through the build list, so "built scene 2" is logged
    // only when something later loads index 2 from the list.
    rt().LoadSceneWith("Menu", 2, [this](Runtime& r) {
      auto& panel = r.CreateObject("LoadingPanel");
      panel.SetActive(false);
      auto& bar = r.CreateObject("Filling", &panel.transform()).AddComponent<Image>();
      loader = &r.CreateObject("Load_Scene").AddComponent<Load_Scene>();
      loader->load = Ref(&panel);
      loader->filling = Ref(&bar);
    });
    StepFrames(1);  // the scene's first frame
  }

  int ActiveIndex() { return rt().activeScene().buildIndex; }
  Load_Scene* loader = nullptr;
};

TEST_F(LoadingTest, StartedFromAPausedDialogItStillFinishesAndHoldsTheSceneUntilTheBarIsFull) {
  Time::SetTimeScale(0);
  ASSERT_EQ(Load_Scene::instance.get().get(), loader);
  Image* bar = loader->filling.get();
  loader->load_screen(3);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(loader->load->activeSelf());
  ASSERT_TRUE(loader->async);
  EXPECT_FALSE(loader->async->allowSceneActivation);

  std::vector<float> fills;
  // The bar trails the operation by one frame: after the third step progress is 0.9 while the bar
  // still shows 0.6.
  for (int frame = 0; frame < 3; ++frame) {
    StepFrames(1);
    fills.push_back(bar->fillAmount);
  }
  // The bar follows the load; at 0.9 the load is complete but not yet let in.
  EXPECT_FLOAT_EQ(fills[1], 0.3f);
  EXPECT_FLOAT_EQ(fills[2], 0.6f);
  EXPECT_NEAR(loader->async->progress, 0.9f, 1e-6f);
  EXPECT_EQ(ActiveIndex(), 2);
  // Holds the operation in a local, since loader goes away with the menu scene in the next step.
  AsyncOperationPtr op = loader->async;
  StepFrames(1);  // full bar, activation allowed, the new scene replaces the panel
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(ActiveIndex(), 3);
  EXPECT_TRUE(LogContains("built scene 3"));
}

TEST_F(LoadingTest, ThePanelCanBeLeftOutOrHiddenWhenDoneAndTheLoadDelayed) {
  // The fight panels hide theirs; the in-game mode switch shows none and waits first.
  auto& host = MakeObject("PersistentController");
  // The host runs the coroutine, so it has to survive the scene change for the sequence to reach
  // its last step and hide the panel.
  rt().DontDestroyOnLoad(host);
  auto& c = host.AddComponent<PanelController>();
  auto& panel = MakeObject("Panel", &host.transform());
  panel.SetActive(false);
  c.panel = Ref(&panel);
  c.parts.hidePanelWhenDone = true;
  c.Load(5);
  EXPECT_TRUE(panel.activeSelf());
  StepFrames(4);
  EXPECT_EQ(ActiveIndex(), 5);
  EXPECT_TRUE(panel.activeSelf());
  StepFrames(1);  // the controller outlived the load: its panel goes
  EXPECT_FALSE(panel.activeSelf());

  LoadingScreenParts delayed;
  delayed.waitBeforeLoad = 2;
  AsyncOperationPtr kept;
  delayed.keep = &kept;
  c.StartCoroutine(RunLoadingScreen(8, delayed));
  // With a wait of 2 seconds, kept must be empty at 1.9 and filled at 2.1, which shows that the
  // load itself starts late and not just its activation.
  StepSeconds(1.9);
  EXPECT_FALSE(kept);
  StepSeconds(0.2);
  ASSERT_TRUE(kept);
  StepFrames(5);
  EXPECT_EQ(ActiveIndex(), 8);
}

TEST_F(LoadingTest, ModesBackBtnReturnsToTheMenuAfterTwoAndAHalfRealSeconds) {
  rt().LoadSceneWith("Modes", 3, [this](Runtime& r) {
    loader = &r.CreateObject("Load_Scene").AddComponent<Load_Scene>();
  });
  StepFrames(1);
  Time::SetTimeScale(0);  // real time: a paused screen still goes back
  loader->ModesBackBtn();
  // 2.45 seconds falls just short of the 2.5 second wait, and the further 0.15 takes the total
  // past it.
  StepSeconds(2.45);
  EXPECT_EQ(ActiveIndex(), 3);
  StepSeconds(0.15);
  EXPECT_EQ(ActiveIndex(), 2);
  EXPECT_TRUE(LogContains("built scene 2"));
}

TEST_F(LoadingTest, LoadSceneInstanceIsPublishedOnTheFirstFrameAndReplacedByTheNextScene) {
  // (A weak handle: the new one may well be made where the old one was freed.)
  Ref<Load_Scene> old(loader);
  rt().LoadSceneWith("Selection", 6, [this](Runtime& r) {
    loader = &r.CreateObject("Load_Scene").AddComponent<Load_Scene>();
  });
  EXPECT_NE(Load_Scene::instance.get().get(), loader);  // not before its first frame
  StepFrames(1);
  EXPECT_EQ(Load_Scene::instance.get().get(), loader);
  EXPECT_FALSE(old);  // the last scene's is gone
}

TEST_F(LoadingTest, SceneLoaderAlwaysTakesItsFillDurationAndShowsTheVersion) {
  SceneLoader* timed = nullptr;
  rt().LoadSceneWith("Timed", 0, [&](Runtime& r) {
    auto& bar = r.CreateObject("Bar").AddComponent<Image>();
    auto& percent = r.CreateObject("Percent").AddComponent<Text>();
    auto& version = r.CreateObject("Version").AddComponent<Text>();
    timed = &r.CreateObject("SceneLoader").AddComponent<SceneLoader>();
    timed->image = Ref(&bar);
    timed->progressText = Ref(&percent);
    timed->versionText = Ref(&version);
    timed->fillDuration = 2;
  });
  // The references are assigned after AddComponent, yet the text is right before a frame is
  // stepped, so start-up has to run after the builder and within the scene load.
  EXPECT_EQ(timed->versionText->text, "v" + Application::version());
  StepFrames(1);
  timed->LoadScene(3);  // loads in three frames; the first step runs at once
  // One frame less than a second, because LoadScene has already taken its first step; half of the
  // 2 second fill then gives 0.5 and 50%.
  StepSeconds(1.0 - kFrame);
  EXPECT_EQ(ActiveIndex(), 0);
  EXPECT_NEAR(timed->image->fillAmount, 0.5f, 0.01f);
  EXPECT_EQ(timed->progressText->text, "50%");
  StepSeconds(0.95);
  EXPECT_EQ(ActiveIndex(), 0);
  StepSeconds(0.1);
  EXPECT_EQ(ActiveIndex(), 3);
}

TEST_F(LoadingTest, LoadingAssetsFillsOnRealTimeWithTheGamePausedThenHidesItsBar) {
  LoadingAssets* assets = nullptr;
  Time::SetTimeScale(0.25f);
  rt().LoadSceneWith("Bar", 1, [&](Runtime& r) {
    auto& bar = r.CreateObject("Bar").AddComponent<Image>();
    bar.fillAmount = 0.7f;
    assets = &r.CreateObject("LoadingAssets").AddComponent<LoadingAssets>();
    assets->Bar = Ref(&bar);
    assets->TimeDelay = 2;
  });
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);  // set on creation
  EXPECT_FLOAT_EQ(assets->Bar->fillAmount, 0.0f);
  Time::SetTimeScale(0);
  StepSeconds(1.0);
  EXPECT_NEAR(assets->Bar->fillAmount, 0.5f, 0.01f);
  EXPECT_TRUE(assets->Bar->gameObject().activeSelf());
  StepSeconds(1.05);
  EXPECT_FALSE(assets->Bar->gameObject().activeSelf());
}

TEST_F(LoadingTest, CheckLoadingImagesShowsOrHidesTheListAndCanNoteEachIndex) {
  auto& a = MakeObject("A");
  auto& b = MakeObject("B");
  // The empty reference in the middle must be passed over without shifting the numbering, so B is
  // still logged as 2.
  std::vector<Ref<GameObject>> images{Ref(&a), Ref<GameObject>(), Ref(&b)};
  ShowLoadingImages(images, false);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  EXPECT_FALSE(LogContains("value check: "));
  ShowLoadingImages(images, true, /*logEach=*/true);
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(LogContains("value check: 0"));
  EXPECT_TRUE(LogContains("value check: 2"));
}

}  // namespace
