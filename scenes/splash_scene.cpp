// Scene 1, the splash: a simulated progress bar, then the main menu by name. A real-time
// assets timer also brings the game time back to 1 for the splash's bar when a paused
// screen comes home this way; it keeps its fill off the screen, so one bar shows.
#include "platform/ui/ui.h"
#include "scenes/game_config.h"
#include "scenes/scene_builders.h"
#include "shell/loading_assets.h"
#include "shell/scene_ids.h"
#include "shell/scene_loader.h"
#include "shell/splash_loader.h"

namespace scenes {
namespace {

constexpr float kMinLoadSeconds = 0.1f, kMaxLoadSeconds = 60;

// The scene the splash goes on to: one of the build list, past the start and the splash
// (either of those would loop back here for ever).
std::string SceneToLoad(Runtime& rt, const GameConfig& config) {
  constexpr const char* kKey = "shell.splash.sceneToLoad";
  const std::string builtIn = scene_id::MainMenuName;
  std::string name = config.GetString(kKey, builtIn);
  if (name == builtIn) return name;
  const BuildListEntry* entry = rt.buildList().Find(name);
  if (!entry) {
    config.Reject(kKey, "names \"" + name + "\", which is not in the build list",
                  "\"" + builtIn + "\"");
    return builtIn;
  }
  if (entry->index == scene_id::Start || entry->index == scene_id::Splash) {
    config.Reject(kKey, "names \"" + name + "\", which leads back to the splash",
                  "\"" + builtIn + "\"");
    return builtIn;
  }
  return name;
}

}  // namespace

void BuildSplashScene(Runtime& rt) {
  const GameConfig& config = GameConfig::Get();

  GameObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& background = rt.CreateObject("Background", &canvas.transform());
  background.AddComponent<UiRect>() = UiRect(0, 0, 1, 1);
  background.AddComponent<Image>().sprite = "SplashBackground";

  GameObject& barFrame = rt.CreateObject("ProgressBar", &canvas.transform());
  barFrame.AddComponent<UiRect>() = UiRect::Corners(0.2f, 0.12f, 0.8f, 0.16f);
  barFrame.AddComponent<Image>().sprite = "BarFrame";
  GameObject& fillObject = rt.CreateObject("progressFill", &barFrame.transform());
  fillObject.AddComponent<UiRect>() = UiRect(0, 0, 1, 1);
  auto& fill = fillObject.AddComponent<Image>();
  fill.sprite = "BarFill";
  fill.fillAmount = 0;
  GameObject& textObject = rt.CreateObject("progressText", &canvas.transform());
  textObject.AddComponent<UiRect>() = UiRect::Corners(0.4f, 0.17f, 0.6f, 0.22f);
  auto& percent = textObject.AddComponent<Text>();
  percent.text = "0%";

  GameObject& assetsObject = rt.CreateObject("AssetsBar", &canvas.transform());
  assetsObject.AddComponent<UiRect>() = UiRect::Corners(0.2f, 0.08f, 0.8f, 0.1f);
  auto& assetsBar = assetsObject.AddComponent<Image>();
  assetsBar.sprite = "BarFill";
  assetsBar.set_enabled(false);  // two bars with two fills would tell two stories

  GameObject& versionObject = rt.CreateObject("versionText", &canvas.transform());
  versionObject.AddComponent<UiRect>() = UiRect::Corners(0.85f, 0.02f, 0.98f, 0.06f);
  auto& version = versionObject.AddComponent<Text>();

  auto& splash = rt.CreateObject("SplashLoader").AddComponent<SplashLoader>();
  splash.progressText = Ref(&percent);
  splash.progressFill = Ref(&fill);
  splash.fakeLoadDuration =
      config.GetFloat("shell.splash.fakeLoadDuration", 7, kMinLoadSeconds, kMaxLoadSeconds);
  splash.sceneToLoad = SceneToLoad(rt, config);

  auto& assets = rt.CreateObject("LoadingAssets").AddComponent<LoadingAssets>();
  assets.Bar = Ref(&assetsBar);
  assets.TimeDelay =
      config.GetFloat("shell.splash.assetsBarSeconds", 5, kMinLoadSeconds, kMaxLoadSeconds);

  // Shows the version; the splash itself loads through SplashLoader.
  auto& versionLoader = rt.CreateObject("SceneLoader").AddComponent<SceneLoader>();
  versionLoader.versionText = Ref(&version);
}

}  // namespace scenes
