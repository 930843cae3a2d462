/*
 * Switches on the panel controller's victory animation, object first and then component; with no
 * controller or animation nothing happens.
 */
#include "fight/victory_anim_event.h"

#include "fight/beu_panels_manager.h"

void VictoryAnimEvent::VictoryEvent() {
  BEU_PanelsManager* panels = BEU_PanelsManager::instance.get().get();
  if (!panels || !panels->victoryAnim) return;
  panels->victoryAnim->gameObject().SetActive(true);
  panels->victoryAnim->set_enabled(true);
}
