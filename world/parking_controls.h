#pragma once
// What a parking level's screen shows and a player presses, by name: the briefing with its
// start button, the two end panels and the driving panel's buttons (pressed by their
// touch-kit names, driving_buttons). The level's builder and a test pilot spell them from here.
// And the way into the spot its designer drew, published as the level is built.
#include <vector>

#include "platform/engine/engine.h"

namespace parking_controls {

inline constexpr const char* ParkingCanvas = "ParkingCanvas";  // the screen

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

// The way into the spot the level's designer drew (the level file's parking section): points
// on the ground, each driven to forwards or backing into; empty when the level draws none.
struct ParkingApproach : RuntimeService {
  struct Step {
    Vector3 at;
    bool reverse = false;
  };
  std::vector<Step> steps;
};
