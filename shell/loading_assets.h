#pragma once
// A bar that fills over TimeDelay seconds of real time, paused game or not, then hides.
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class LoadingAssets : public Behaviour {
 public:
  // Scene data.
  Ref<Image> Bar;
  float TimeDelay = 5;  // seconds for a full bar

  static void Bind(MethodTable<LoadingAssets>& m);

  void Awake() override;
  void Update() override;

 private:
  bool check = false;
};
