/*
 * Ends a vehicle mission when its vehicle stays in the goal zone. OnTriggerStay does the work in
 * one pass: it picks the career or the mission controller, closes the zone, asks that controller
 * for the delayed win and freezes the vehicle the level uses. outVehicle follows through a timed
 * Invoke. The controllers are reached by name through peer, so the names in links must match their
 * fields and methods.
 */
#include "world/completed.h"

#include "platform/kits/hud/hud_marker.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "shell/career_levels.h"
#include "shell/global_script.h"
#include "shell/mode_links.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

namespace {
// The mission vehicle stops where it was dropped off.
void Freeze(const Ref<GameObject>& vehicle) {
  if (!vehicle) return;
  if (auto* car = vehicle->GetComponent<VehicleControl>()) car->set_enabled(false);
  // Disabling the control alone would leave the body its momentum; kinematic stops it from rolling
  // on.
  if (auto* rb = vehicle->GetComponent<Rigidbody>()) rb->isKinematic = true;
}
}  // namespace

void completed::Bind(MethodTable<completed>& m) { m.Add("outVehicle", &completed::outVehicle); }

void completed::OnTriggerStay(Collider& other) {
  GameObject& zone = other.gameObject();
  // Stay callbacks repeat while the vehicle is inside. The zone is switched off below, so later
  // ones return here and the win is requested once.
  if (zone.tag != "Completed" || !zone.activeInHierarchy()) return;
  const bool career = Prefs::GetInt(keys::CareerMode) == 1;
  Component* controller = peer::FindController(career ? links::CareerGamePlayManager : links::Game_Controller);
  // The get-out button is hidden in the career and shown in the other missions.
  if (Ref<GameObject> out = peer::ObjectField(controller, career ? links::Career_getOutButton : links::GC_getOutButton))
    out->SetActive(!career);
  zone.SetActive(false);
  peer::Call(controller, career ? links::Career_successAfter : links::GC_successAfter, MethodArg{3.0f});
  HudMarkers::HideAll();
  // The two modes keep their level number in different places: saved preferences for the career, a
  // run-time value otherwise.
  const int level = career ? Prefs::GetInt(keys::CareerLevel) : Global_Script::CurrLevelPlay.get();
  if (career_levels::Rides(level, career_levels::Ride::Car))
    Freeze(peer::ObjectField(controller, career ? links::Career_missionVehicle : links::GC_missionVehicle));
  if (career_levels::Rides(level, career_levels::Ride::Bike))
    Freeze(peer::ObjectField(controller, career ? links::Career_missionVehicle1 : links::GC_missionVehicle1));
  Invoke("outVehicle", 1.0f);
}

void completed::outVehicle() {
  if (GameControl::manager) GameControl::manager->GetOutVehicle();
}
