/*
 * Once started, a coroutine adds each frame's delta to a timer, draws the clamped fraction on
 * whichever widgets are set, and loads the scene by name when the timer reaches the duration. The
 * bar follows the clock alone and measures no loading.
 */
#include "shell/splash_loader.h"

#include <algorithm>

void SplashLoader::Bind(MethodTable<SplashLoader>& m) {
  m.Field("progressText", &SplashLoader::progressText);
  m.Field("progressFill", &SplashLoader::progressFill);
  m.Field("fakeLoadDuration", &SplashLoader::fakeLoadDuration);
  m.Field("sceneToLoad", &SplashLoader::sceneToLoad);
}

void SplashLoader::Start() { StartCoroutine(FakeLoad()); }

void SplashLoader::Show(float progress) {
  if (progressFill) progressFill->fillAmount = progress;
  if (progressText)
    progressText->text = std::to_string(text::RoundHalfEven(progress * 100.0)) + "%";
}

Routine SplashLoader::FakeLoad() {
  float timer = 0;
  while (timer < fakeLoadDuration) {
    timer += Time::deltaTime();
    Show(std::clamp(timer / fakeLoadDuration, 0.0f, 1.0f));
    co_await NextFrame{};
  }
  // A duration of zero or less skips the loop and its division, so the full bar is drawn here too.
  if (progressFill) progressFill->fillAmount = 1;
  if (progressText) progressText->text = "100%";
  SceneManager::LoadScene(sceneToLoad);
}
