#pragma once
// The mission vehicle's driving stage, run the same way by both mission controllers (the
// career manager and the stand-alone mission scene's controller).
#include <vector>

#include "platform/engine/engine.h"
#include "shell/mode_links.h"

namespace vehicle_stage {

// The vehicle-entry kit's flag, when the kit is part of the game.
bool Flag(const links::Static<bool>& link);
// Takes the vehicle the vehicle-entry kit says was boarded last; keeps `currentVehicle` when
// there is none.
void TakeBoarded(Ref<GameObject>& currentVehicle);
// Only the mission's own vehicle (the one with the drop-off) starts the driving stage.
bool IsMissionVehicle(const Ref<GameObject>& currentVehicle);
// Opens the stage: its line typed, its objects shown, the markers and the way out hidden.
void Begin(const std::vector<Ref<GameObject>>& missions, int mission, const Ref<GameObject>& getOutButton);

}  // namespace vehicle_stage
