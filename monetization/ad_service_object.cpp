/*
 * Assembles the service object in code between BeginConstruction and EndConstruction, so that ids
 * and panel are in place when Awake runs.
 */
#include "monetization/ad_service_object.h"

#include "monetization/ad_service.h"
#include "monetization/ads_config.h"
#include "monetization/ads_helper.h"
#include "platform/ui/ui.h"

Ads_Manager& CreateAdServiceObject(Runtime& rt, const std::string& configPath) {
  // Fields are wired before Awake runs, as a scene's data would be.
  rt.BeginConstruction();
  GameObject& root = rt.CreateObject("Ads_Manager");
  GameObject& panel = rt.CreateObject("panelDelay", &root.transform());
  // Starts hidden; AdsHelper's panel routine switches it on and off.
  panel.SetActive(false);
  Ads_Manager& manager = root.AddComponent<Ads_Manager>();
  ConfigureAdsManager(manager, configPath);
  manager.panelDelay = Ref<GameObject>(&panel);
  GameObject& fill = rt.CreateObject("fillImage", &panel.transform());
  manager.fillImage = Ref<Image>(&fill.AddComponent<Image>());
  // Shares the manager's root, so both components live and persist together.
  root.AddComponent<AdsHelper>();
  rt.EndConstruction();
  return manager;
}
