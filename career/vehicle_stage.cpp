/*
 * Reads the vehicle-entry kit's static values for the mission controllers and opens the driving
 * stage in one fixed sequence.
 */
#include "career/vehicle_stage.h"

#include "career/statement.h"
#include "hero/hero_look.h"
#include "platform/kits/hud/hud_marker.h"
#include "shell/global_script.h"
#include "shell/reward_routines.h"

namespace vehicle_stage {

bool Flag(const links::Static<bool>& link) {
  // A link that resolves to nothing counts as false.
  const auto* flag = peer::Static<bool>(link);
  return flag && flag->get();
}

void TakeBoarded(Ref<GameObject>& currentVehicle) {
  if (const auto* entered = peer::Static<Ref<GameObject>>(links::enteredVehicle); entered && entered->get())
    currentVehicle = entered->get();
}

bool IsMissionVehicle(const Ref<GameObject>& currentVehicle) {
  return currentVehicle && peer::FindController(links::completed);
}

void Begin(const std::vector<Ref<GameObject>>& missions, int mission, const Ref<GameObject>& getOutButton) {
  // Must come before newMissionStatement, which outside the career uses CurrStatement as the index
  // of the line to type.
  Global_Script::CurrStatement = 0;
  if (Statement::instance) Statement::instance->newMissionStatement();
  hero_look::Show(missions, mission, true);
  HudMarkers::HideAll();
  if (getOutButton) getOutButton->SetActive(false);
}

}  // namespace vehicle_stage
