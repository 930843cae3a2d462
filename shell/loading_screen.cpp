#include "shell/loading_screen.h"

#include <string>

namespace {
// A load that has finished loading reports exactly 0.9 until it is let in.
constexpr float kLoaded = 0.9f;
}  // namespace

Routine RunLoadingScreen(int sceneIndex, LoadingScreenParts parts) {
  // Loads are often started from paused dialogs.
  Time::SetTimeScale(1);
  if (parts.panel) parts.panel->SetActive(true);
  if (parts.waitBeforeLoad > 0) co_await WaitForSeconds{parts.waitBeforeLoad};

  AsyncOperationPtr op = SceneManager::LoadSceneAsync(sceneIndex);
  op->allowSceneActivation = false;
  if (parts.keep) *parts.keep = op;

  while (!op->isDone) {
    if (parts.filling) parts.filling->fillAmount = op->progress;
    if (op->progress >= kLoaded) {
      if (parts.filling) parts.filling->fillAmount = 1;
      op->allowSceneActivation = true;
    }
    co_await NextFrame{};
  }
  if (parts.hidePanelWhenDone && parts.panel) parts.panel->SetActive(false);
}

void ShowLoadingImages(const std::vector<Ref<GameObject>>& images, bool on, bool logEach) {
  for (size_t i = 0; i < images.size(); ++i) {
    if (images[i]) images[i]->SetActive(on);
    if (logEach) Debug::Log("value check: " + std::to_string(i));
  }
}
