/*
 * Turns a button press into a call by name: Pass reads the current BEU_PanelsManager at each
 * press, so no reference to an unloaded scene's controller is kept.
 */
#include "fight/fight_menu_buttons.h"

#include "fight/beu_panels_manager.h"

void FightMenuButtons::Bind(MethodTable<FightMenuButtons>& m) {
  m.Add("Pause", &FightMenuButtons::Pause);
  m.Add("Resume", &FightMenuButtons::Resume);
  m.Add("Next", &FightMenuButtons::Next);
  m.Add("Restart", &FightMenuButtons::Restart);
  m.Add("Home", &FightMenuButtons::Home);
  m.Add("WatchAd2xReward", &FightMenuButtons::WatchAd2xReward);
  m.Add("WatchAdRewardClaim", &FightMenuButtons::WatchAdRewardClaim);
}

void FightMenuButtons::Pass(const std::string& method) {
  BEU_PanelsManager* panels = BEU_PanelsManager::instance.get().get();
  if (!panels) {
    Debug::LogWarning("Fight menu: no fight panel controller for " + method);
    return;
  }
  const MethodInfo* m = panels->type().FindMethod(method);
  // A name the controller's type does not know is ignored without a warning.
  if (m) m->call(*panels, {});
}
