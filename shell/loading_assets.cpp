#include "shell/loading_assets.h"

void LoadingAssets::Bind(MethodTable<LoadingAssets>& m) {
  m.Field("Bar", &LoadingAssets::Bar);
  m.Field("TimeDelay", &LoadingAssets::TimeDelay);
}

void LoadingAssets::Awake() {
  Time::SetTimeScale(1);
  if (Bar) Bar->fillAmount = 0;
  check = false;
}

void LoadingAssets::Update() {
  if (check || !Bar || Bar->fillAmount >= 1) return;
  // A zero or negative time fills the bar at once rather than dividing by it.
  float step = TimeDelay > 0 ? Time::unscaledDeltaTime() / TimeDelay : 1.0f;
  Bar->fillAmount = Bar->fillAmount + step;
  if (Bar->fillAmount >= 1) {
    check = true;
    Bar->gameObject().SetActive(false);
  }
}
