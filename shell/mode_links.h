#pragma once
// The links between modes by name: run statics and controllers that one folder reaches in
// another without depending on its code. Every such name is declared here, once, with the
// folder that owns it; a test checks that each resolves once its owner is linked. A link
// whose owner is not part of the game yet is marked pending (the test lists them; when the
// owner lands, clear the mark).
#include "platform/engine/engine.h"

namespace links {

// A run static of type T, by its qualified name.
template <class T>
struct Static {
  const char* name;
  const char* owner;  // the folder that defines it
  bool pending;       // that folder is not part of the game yet
};

// A controller (a component type) found by its published type name.
struct Controller {
  const char* type;
  const char* owner;
  bool pending;
};

// A published member of a controller: a field or a method.
struct Member {
  enum class Kind { Field, Method };
  const Controller* controller;
  const char* name;
  Kind kind;
};

// ---- Run statics ----
// The parking countdown runs only while this is clear.
inline constexpr Static<bool> isGamePaused{"TimeController.isGamePaused", "world", false};
// Set while a fight is being played; the menus clear the fight HUD when it is.
inline constexpr Static<bool> isNotGameplay{"BEU_PanelsManager.isNotGameplay", "fight", false};
// The hero screen's environment choice, which the parking dialogs' sky follows.
inline constexpr Static<int> skyboxIndex{"changeSkyboxes.skyboxIndex", "hero", false};
// The fight camera's victory confetti.
inline constexpr Static<Ref<GameObject>> confettiParticle{"CameraFollow.confettiParticle", "world",
                                                          false};

// The vehicle-entry kit's flags: the hero is getting into a car / onto a bike.
inline constexpr Static<bool> gettingInCar{"VehicleEntry.gettingInCar", "world", false};
inline constexpr Static<bool> gettingOnBike{"VehicleEntry.gettingOnBike", "world", false};
// The vehicle the hero boarded last.
inline constexpr Static<Ref<GameObject>> enteredVehicle{"VehicleEntry.currentVehicle", "world", false};
// The career city's idle-ad countdown is held while this is set.
inline constexpr Static<bool> idleAdSuspended{"commercialAdDelay.disableTimer", "career", false};
// The mission scene's controller reports its pause, failure and success.
inline constexpr Static<bool> missionPaused{"Game_Controller.pauseCheck", "career", false};
inline constexpr Static<bool> missionFailed{"Game_Controller.failCheck", "career", false};
inline constexpr Static<bool> missionCompleted{"Game_Controller.completedCheck", "career", false};

// ---- Controllers and their members ----
inline constexpr Controller rewardVehicles{"rewardVehicles", "hero", false};
inline constexpr Controller rewardSuperhero{"rewardSuperhero", "hero", false};
inline constexpr Controller BEU_PanelsManager{"BEU_PanelsManager", "fight", false};
inline constexpr Controller CareerGamePlayManager{"CareerGamePlayManager", "career", false};
// The stand-alone mission scene's controller, the twin of the career manager.
inline constexpr Controller Game_Controller{"Game_Controller", "career", false};
// The vehicle missions' drop-off goal, carried by a mission vehicle.
inline constexpr Controller completed{"completed", "world", false};
// The vehicle controls' screen and the hero's vehicle-entry component.
inline constexpr Controller GameUI{"GameUI", "world", false};
inline constexpr Controller VehicleEntry{"VehicleEntry", "world", false};
// The hero's mission contacts in the career city.
inline constexpr Controller Player_Handler{"Player_Handler", "career", false};
// The in-game phone: the stunt ramp, its spawned helicopter, the award dialog.
inline constexpr Controller MobileManager{"MobileManager", "world", false};
// Boards the tank and the helicopter; the phone starts its helicopter entry.
inline constexpr Controller TankEnter_Exit{"TankEnter_Exit", "world", false};

inline constexpr Member rewardVehicles_giveReward{&rewardVehicles, "giveReward",
                                                  Member::Kind::Method};
inline constexpr Member rewardSuperhero_BEUgiveReward{&rewardSuperhero, "BEUgiveReward",
                                                      Member::Kind::Method};
inline constexpr Member BEU_CongratsPanel{&BEU_PanelsManager, "CongratsPanel", Member::Kind::Field};
inline constexpr Member BEU_maskImages{&BEU_PanelsManager, "maskImages", Member::Kind::Field};
inline constexpr Member BEU_successBtns{&BEU_PanelsManager, "successBtns", Member::Kind::Field};
inline constexpr Member BEU_rewardBtns{&BEU_PanelsManager, "rewardBtns", Member::Kind::Field};
inline constexpr Member Career_successBtns{&CareerGamePlayManager, "successBtns",
                                           Member::Kind::Field};
inline constexpr Member Career_rewardBtns{&CareerGamePlayManager, "rewardBtns",
                                          Member::Kind::Field};
// What the shared career components call and read on the mission scene's controller.
inline constexpr Member GC_ClearUI{&Game_Controller, "ClearUI", Member::Kind::Method};
inline constexpr Member GC_successFuntion{&Game_Controller, "successFuntion", Member::Kind::Method};
inline constexpr Member GC_failFunction{&Game_Controller, "failFunction", Member::Kind::Method};
inline constexpr Member GC_successAfter{&Game_Controller, "successAfter", Member::Kind::Method};
inline constexpr Member GC_leveling{&Game_Controller, "leveling", Member::Kind::Method};
inline constexpr Member GC_diableStatements{&Game_Controller, "diableStatements",
                                            Member::Kind::Method};
inline constexpr Member GC_Hosingfalse{&Game_Controller, "Hosingfalse", Member::Kind::Method};
inline constexpr Member GC_playerJoystick{&Game_Controller, "playerJoystick", Member::Kind::Field};
inline constexpr Member GC_damageEffect{&Game_Controller, "damageEffect", Member::Kind::Field};
inline constexpr Member GC_gameCanvas{&Game_Controller, "gameCanvas", Member::Kind::Field};
inline constexpr Member GC_healthBar{&Game_Controller, "healthBar", Member::Kind::Field};
inline constexpr Member GC_fireButton{&Game_Controller, "fireButton", Member::Kind::Field};
inline constexpr Member GC_healthBarObject{&Game_Controller, "healthBarObject", Member::Kind::Field};
inline constexpr Member GC_Missions{&Game_Controller, "Missions", Member::Kind::Field};
inline constexpr Member GC_CutScenes{&Game_Controller, "CutScenes", Member::Kind::Field};
inline constexpr Member GC_missionCollectors{&Game_Controller, "missionCollectors",
                                             Member::Kind::Field};
// The phone dresses, names and moves the hero through the career manager.
inline constexpr Member Career_PlayerMaterial{&CareerGamePlayManager, "PlayerMaterial",
                                              Member::Kind::Field};
inline constexpr Member Career_player{&CareerGamePlayManager, "player", Member::Kind::Field};
inline constexpr Member Career_playerName{&CareerGamePlayManager, "playerName",
                                          Member::Kind::Field};
inline constexpr Member Career_currentVehicle{&CareerGamePlayManager, "currentVehicle",
                                              Member::Kind::Field};
inline constexpr Member TankEnter_Exit_EnterHelicopter{&TankEnter_Exit, "EnterHelicopter",
                                                       Member::Kind::Method};

// Every run static, for the test that checks them: name, owner, whether pending, and whether
// a run static of that name and type is part of the app.
struct StaticEntry {
  const char* name;
  const char* owner;
  bool pending;
  bool (*resolves)(const char* name);
};
template <class T>
constexpr StaticEntry Entry(const Static<T>& s) {
  return {s.name, s.owner, s.pending, [](const char* name) {
            return dynamic_cast<RunStatic<T>*>(RunStaticBase::Find(name)) != nullptr;
          }};
}
inline constexpr StaticEntry kStatics[] = {Entry(isGamePaused),    Entry(isNotGameplay),
                                           Entry(skyboxIndex),     Entry(confettiParticle),
                                           Entry(gettingInCar),    Entry(gettingOnBike),
                                           Entry(enteredVehicle),  Entry(idleAdSuspended),
                                           Entry(missionPaused),   Entry(missionFailed),
                                           Entry(missionCompleted)};

// Every member, for the test that checks them.
inline constexpr const Member* kMembers[] = {
    &rewardVehicles_giveReward, &rewardSuperhero_BEUgiveReward,
    &BEU_CongratsPanel,         &BEU_maskImages,
    &BEU_successBtns,           &BEU_rewardBtns,
    &Career_successBtns,        &Career_rewardBtns,
    &GC_ClearUI,                &GC_successFuntion,
    &GC_failFunction,           &GC_successAfter,
    &GC_leveling,               &GC_diableStatements,
    &GC_Hosingfalse,            &GC_playerJoystick,
    &GC_damageEffect,           &GC_gameCanvas,
    &GC_healthBar,              &GC_fireButton,
    &GC_healthBarObject,        &GC_Missions,
    &GC_CutScenes,              &GC_missionCollectors,
    &Career_PlayerMaterial,     &Career_player,
    &Career_playerName,         &Career_currentVehicle,
    &TankEnter_Exit_EnterHelicopter,
};

}  // namespace links
