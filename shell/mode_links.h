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
// The hero's vehicle-entry component.
inline constexpr Controller VehicleEntry{"VehicleEntry", "world", false};
// The hero's mission contacts in the career city.
inline constexpr Controller Player_Handler{"Player_Handler", "career", false};
// Boards the tank and the helicopter; the phone starts its helicopter entry.
inline constexpr Controller TankEnter_Exit{"TankEnter_Exit", "world", false};
// The career's score pop-up.
inline constexpr Controller FloatingPoint{"FloatingPoint", "career", false};
// The opening camera scenes: the career's own and the mission scene's.
inline constexpr Controller CareerGM_Cut_Scene{"CareerGM_Cut_Scene", "career", false};
inline constexpr Controller CutScene1{"CutScene1", "career", false};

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
// The drop-off ends the vehicle stage on whichever mission controller runs it.
inline constexpr Member Career_getOutButton{&CareerGamePlayManager, "getOutButton", Member::Kind::Field};
inline constexpr Member Career_successAfter{&CareerGamePlayManager, "successAfter", Member::Kind::Method};
inline constexpr Member Career_missionVehicle{&CareerGamePlayManager, "missionVehicle", Member::Kind::Field};
inline constexpr Member Career_missionVehicle1{&CareerGamePlayManager, "missionVehicle1",
                                               Member::Kind::Field};
inline constexpr Member GC_successAfter{&Game_Controller, "successAfter", Member::Kind::Method};
inline constexpr Member GC_getOutButton{&Game_Controller, "getOutButton", Member::Kind::Field};
inline constexpr Member GC_missionVehicle{&Game_Controller, "missionVehicle", Member::Kind::Field};
inline constexpr Member GC_missionVehicle1{&Game_Controller, "missionVehicle1", Member::Kind::Field};
// The city's screens: the career's canvas, camera and pause.
inline constexpr Member Career_gameCanvas{&CareerGamePlayManager, "gameCanvas", Member::Kind::Field};
inline constexpr Member Career_mainCamera{&CareerGamePlayManager, "mainCamera", Member::Kind::Field};
inline constexpr Member Career_pauseButton{&CareerGamePlayManager, "pauseButton", Member::Kind::Method};
// Traffic money shows on the career's coin read-out and pops up its amount.
inline constexpr Member Career_coinText{&CareerGamePlayManager, "coinText", Member::Kind::Field};
inline constexpr Member FloatingPoint_showFloatingText{&FloatingPoint, "showFloatingText",
                                                       Member::Kind::Method};
// The street accident cuts the running opening scene's camera to its views.
inline constexpr Member CareerCut_mainCamera{&CareerGM_Cut_Scene, "mainCamera", Member::Kind::Field};
inline constexpr Member CareerCut_switchTargets{&CareerGM_Cut_Scene, "switchTargets", Member::Kind::Field};
inline constexpr Member MissionCut_mainCamera{&CutScene1, "mainCamera", Member::Kind::Field};
inline constexpr Member MissionCut_switchTargets{&CutScene1, "switchTargets", Member::Kind::Field};
// The hero's contacts: the mid-level ad as the mode panel closes, the helicopter's button.
inline constexpr Member Player_Handler_ShowStaticAdMidLevel{&Player_Handler, "ShowStaticAdMidLevel",
                                                            Member::Kind::Method};
inline constexpr Member Player_Handler_EnterHeliBtn{&Player_Handler, "EnterHeliBtn", Member::Kind::Field};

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
    &Career_PlayerMaterial,     &Career_player,
    &Career_playerName,         &Career_currentVehicle,
    &TankEnter_Exit_EnterHelicopter,
    &Career_getOutButton,       &Career_successAfter,
    &Career_missionVehicle,     &Career_missionVehicle1,
    &GC_successAfter,           &GC_getOutButton,           &GC_missionVehicle,
    &GC_missionVehicle1,        &Career_coinText,
    &FloatingPoint_showFloatingText,
    &CareerCut_mainCamera,      &CareerCut_switchTargets,
    &MissionCut_mainCamera,     &MissionCut_switchTargets,
    &Player_Handler_ShowStaticAdMidLevel,
    &Player_Handler_EnterHeliBtn,
    &Career_gameCanvas,         &Career_mainCamera,
    &Career_pauseButton,
};

}  // namespace links
