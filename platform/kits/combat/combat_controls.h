#pragma once
// What a fighting screen shows and a player presses, by the names the combat kit reads: the
// touch buttons of the fighter and the menus the UI manager shows at a fight's end.
namespace combat_controls {

// ---- Touch buttons ----
inline constexpr const char* Punch = "Punch";
inline constexpr const char* Kick = "Kick";
inline constexpr const char* Jump = "Jump";

// ---- Menus (UIManager::ShowMenu) ----
inline constexpr const char* LevelComplete = "LevelComplete";
inline constexpr const char* GameOver = "GameOver";

}  // namespace combat_controls
