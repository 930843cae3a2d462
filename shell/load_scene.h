#pragma once
// The main menu's and the selection scene's scene loader: the loading-screen sequence on
// this scene's panel, and the mode screen's delayed way back to the menu.
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class Load_Scene : public Behaviour {
 public:
  static inline RunStatic<Ref<Load_Scene>> instance{"Load_Scene.instance"};

  // Scene data.
  Ref<GameObject> load;  // the loading panel
  Ref<Image> filling;    // its progress image

  // Working state: the running load.
  AsyncOperationPtr async;

  static void Bind(MethodTable<Load_Scene>& m);

  void Start() override;

  void load_screen(int sceneIndex);
  Routine loadingScreen(int sceneIndex);
  // The mode screen's back button: the menu after 2.5 seconds of real time.
  void ModesBackBtn();

 private:
  Routine ModesBack();
};
