#pragma once
// What the fight scenes' screens show and a player presses, by name: the ring's start button,
// the beat 'em up's claim at a won level, and the touch buttons' objects (pressed by their
// touch-kit names, combat_controls). The scenes' builder and a test pilot spell them from here.
namespace fight_controls {

inline constexpr const char* StartButton = "StartButton";          // the ring's matchmaking
inline constexpr const char* ClaimSkinButton = "ClaimSkinButton";  // shown once a level is won

// ---- The touch buttons ----
inline constexpr const char* PunchButton = "PunchButton";
inline constexpr const char* KickButton = "KickButton";
inline constexpr const char* JumpButton = "JumpButton";

}  // namespace fight_controls
