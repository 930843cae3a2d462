#pragma once
// What the career city's screen shows and a player presses, by name: the objects its builder
// makes and the touch-kit buttons its controls answer to. The screen's builder, the rules that
// read a button and a test pilot all spell them from here.
namespace career_city_controls {

// ---- The hero ----
inline constexpr const char* Player = "Player";

// ---- The on-screen controls (touch-kit button names; the flight's in flight_buttons) ----
inline constexpr const char* Hose = "Hose";
inline constexpr const char* Sprint = "Sprint";
inline constexpr const char* FlyButton = "FlyButton";
inline constexpr const char* JumpButton = "JumpButton";
inline constexpr const char* DiveButton = "DiveButton";
inline constexpr const char* SprintButton = "SprintButton";
inline constexpr const char* FireButton = "FireButton";  // holds the hose
inline constexpr const char* PlayerJoystick = "PlayerJoystick";
inline constexpr const char* RescueButton = "RescueButton";
inline constexpr const char* GetInVehicle = "GetInVehicle";
inline constexpr const char* GetInBike = "GetInBike";

// ---- The briefing ----
inline constexpr const char* StatementPanel = "StatementPanel";
inline constexpr const char* MissionHead = "MissionHead";      // a stage line
inline constexpr const char* MissionBottom = "MissionBottom";  // the opening briefing
inline constexpr const char* StartMissionButton = "StartMissionButton";
inline constexpr const char* ContinueMissionButton = "ContinueMissionButton";

// ---- Panels ----
inline constexpr const char* SuccessPanel = "SuccessPanel";
inline constexpr const char* FailPanel = "FailPanel";
inline constexpr const char* AdBreakPanel = "AdBreakPanel";
inline constexpr const char* CloseAdBreakButton = "CloseAdBreakButton";

}  // namespace career_city_controls
