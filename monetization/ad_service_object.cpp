#include "monetization/ad_service_object.h"

#include "monetization/ad_service.h"
#include "monetization/ads_config.h"
#include "monetization/ads_helper.h"
#if __has_include("platform/ui/ui.h")
#include "platform/ui/ui.h"
#define SUPERHERO_HAS_UI 1
#endif

namespace {
#ifdef SUPERHERO_HAS_UI
// The panel's fill bar, when the UI offers images as components.
template <class I>
void AddFillImage(Runtime& rt, GameObject& panel, Ads_Manager& manager) {
  if constexpr (std::is_base_of_v<Component, I> && std::is_default_constructible_v<I>) {
    GameObject& fill = rt.CreateObject("fillImage", &panel.transform());
    manager.fillImage = Ref<I>(&fill.template AddComponent<I>());
  }
}
#endif
}  // namespace

Ads_Manager& CreateAdServiceObject(Runtime& rt, const std::string& configPath) {
  // Fields are wired before Awake runs, as a scene's data would be.
  rt.BeginConstruction();
  GameObject& root = rt.CreateObject("Ads_Manager");
  GameObject& panel = rt.CreateObject("panelDelay", &root.transform());
  panel.SetActive(false);
  Ads_Manager& manager = root.AddComponent<Ads_Manager>();
  ConfigureAdsManager(manager, configPath);
  manager.panelDelay = Ref<GameObject>(&panel);
#ifdef SUPERHERO_HAS_UI
  AddFillImage<Image>(rt, panel, manager);
#endif
  root.AddComponent<AdsHelper>();
  rt.EndConstruction();
  return manager;
}
