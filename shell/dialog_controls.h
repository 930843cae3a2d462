#pragma once
// Dialogs that several screens build alike, by the names of what a player presses on them.
namespace dialog_controls {

inline constexpr const char* AwardOkButton = "AwardOkButton";  // closes a reward's congratulations

}  // namespace dialog_controls
