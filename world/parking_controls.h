#pragma once
// What a parking level's screen shows and a player presses, by name: the briefing with its
// start button, the two end panels and the driving panel's buttons (pressed by their
// touch-kit names, driving_buttons). The level's builder and a test pilot spell them from here.
namespace parking_controls {

// ---- The briefing ----
inline constexpr const char* StatementPanel = "StatementPanel";
inline constexpr const char* PlayButton = "PlayButton";

// ---- The end ----
inline constexpr const char* successPanel = "successPanel";
inline constexpr const char* failedPanel = "failedPanel";

// ---- The driving panel ----
inline constexpr const char* SteerLeftButton = "SteerLeftButton";
inline constexpr const char* SteerRightButton = "SteerRightButton";
inline constexpr const char* HandBrakeButton = "HandBrakeButton";
inline constexpr const char* ReverseButton = "ReverseButton";
inline constexpr const char* AccelerateButton = "AccelerateButton";

}  // namespace parking_controls
