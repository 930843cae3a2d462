#pragma once
// The touch-kit buttons of the on-screen driving panel, by the names the pedals read. Every
// screen with a driving panel builds them under these names; a test pilot presses them.
namespace driving_buttons {

inline constexpr const char* Accelerate = "Accelerate";
inline constexpr const char* Reverse = "Reverse";  // the brake while rolling forward
inline constexpr const char* SteerLeft = "SteerLeft";
inline constexpr const char* SteerRight = "SteerRight";
inline constexpr const char* HandBrake = "HandBrake";

}  // namespace driving_buttons
