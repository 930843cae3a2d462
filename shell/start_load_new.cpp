/*
 * Start sets two independent timers going: a delayed call that loads the named scene, and a
 * coroutine that writes the loading texts.
 */
#include "shell/start_load_new.h"

void StartLoad_New::Bind(MethodTable<StartLoad_New>& m) {
  m.Add("LoadNextScene", &StartLoad_New::LoadNextScene);
  m.Field("sceneNameToLoad", &StartLoad_New::sceneNameToLoad);
  m.Field("delay", &StartLoad_New::delay);
  m.Field("loadingText", &StartLoad_New::loadingText);
}

void StartLoad_New::Start() {
  Invoke("LoadNextScene", delay);
  StartCoroutine(ShowLoadingTexts());
}

void StartLoad_New::LoadNextScene() { SceneManager::LoadScene(sceneNameToLoad); }

Routine StartLoad_New::ShowLoadingTexts() {
  static constexpr const char* kLines[] = {"Loading  Sounds...", "Loading  Assets...",
                                           "Preparing  Graphics..."};
  for (size_t i = 0; i < std::size(kLines); ++i) {
    // The first text shows at once; with the default delay of 3 the others follow at 1 and 2
    // seconds, before the load.
    if (i > 0) co_await WaitForSeconds{1};
    if (loadingText) loadingText->text = kLines[i];
  }
}
