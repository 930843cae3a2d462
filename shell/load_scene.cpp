/*
 * Runs scene changes as coroutines on this component: load_screen plays the shared loading
 * sequence with this scene's panel and bar, while ModesBackBtn waits and then loads the menu
 * without showing a panel.
 */
#include "shell/load_scene.h"

#include "shell/loading_screen.h"
#include "shell/scene_ids.h"

void Load_Scene::Bind(MethodTable<Load_Scene>& m) {
  m.Add("load_screen", &Load_Scene::load_screen);
  m.Add("ModesBackBtn", &Load_Scene::ModesBackBtn);
  m.Field("load", &Load_Scene::load);
  m.Field("filling", &Load_Scene::filling);
}

// Published on the first frame, so callers reach it only once the scene runs.
void Load_Scene::Start() { instance = Ref(this); }

void Load_Scene::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }

Routine Load_Scene::loadingScreen(int sceneIndex) {
  return RunLoadingScreen(sceneIndex, {load, filling, &async});
}

void Load_Scene::ModesBackBtn() { StartCoroutine(ModesBack()); }

Routine Load_Scene::ModesBack() {
  // Counted in real time, so the wait also ends when the time scale is 0.
  co_await WaitForSecondsRealtime{2.5f};
  SceneManager::LoadSceneAsync(scene_id::MainMenu);
}
