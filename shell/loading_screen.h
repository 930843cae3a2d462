#pragma once
// The loading-screen sequence every scene controller shares: time scale back to 1, the
// controller's panel up, an asynchronous load with activation held until the bar is full.
// Controllers differ only in the parts they hand over:
//
//   Routine loadingScreen(int sceneIndex) {
//     return RunLoadingScreen(sceneIndex, {loadingPanel, filling, &async});
//   }
//   void load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

struct LoadingScreenParts {
  Ref<GameObject> panel;              // shown at the start; none for controllers without one
  Ref<Image> filling;                 // follows the load's progress
  AsyncOperationPtr* keep = nullptr;  // where the controller keeps the running load
  bool hidePanelWhenDone = false;     // the fight panels hide theirs once the load is done
  float waitBeforeLoad = 0;           // game seconds between the panel and the load
};

// Runs on the calling controller (its routine ends with its scene).
Routine RunLoadingScreen(int sceneIndex, LoadingScreenParts parts);

// The controllers' checkLoadingImages(on): shows or hides every object of the list; with
// logEach, writes "value check: " and the index for each (the selection screen's copy).
void ShowLoadingImages(const std::vector<Ref<GameObject>>& images, bool on, bool logEach = false);
