/*
 * Loads a scene behind a progress bar driven by elapsed time, not by real loading progress.
 * LoadScene starts the load with activation held back, and TimedLoad fills the bar each frame and
 * then releases it.
 */
#include "shell/scene_loader.h"

#include <algorithm>

void SceneLoader::Bind(MethodTable<SceneLoader>& m) {
  m.Add("LoadScene", &SceneLoader::LoadScene);
  m.Field("image", &SceneLoader::image);
  m.Field("progressText", &SceneLoader::progressText);
  m.Field("versionText", &SceneLoader::versionText);
  m.Field("fillDuration", &SceneLoader::fillDuration);
}

void SceneLoader::Awake() {
  if (versionText) versionText->text = "v" + Application::version();
}

void SceneLoader::LoadScene(int sceneIndex) {
  AsyncOperationPtr op = SceneManager::LoadSceneAsync(sceneIndex);
  op->allowSceneActivation = false;
  StartCoroutine(TimedLoad(std::move(op)));
}

Routine SceneLoader::TimedLoad(AsyncOperationPtr op) {
  float timer = 0;
  while (!op->isDone) {
    timer += Time::deltaTime();
    // With the default 10 seconds, 4 seconds elapsed show 40%; a duration of 0 fills the bar at
    // once instead of dividing by zero.
    float p = fillDuration > 0 ? std::clamp(timer / fillDuration, 0.0f, 1.0f) : 1.0f;
    if (image) image->fillAmount = p;
    if (progressText) progressText->text = text::FormatNumber(p * 100.0, "0") + "%";
    if (timer >= fillDuration) op->allowSceneActivation = true;
    co_await NextFrame{};
  }
}
