#pragma once
// The touch-kit buttons the flying hero answers to, by the names his controller reads.
namespace flight_buttons {

inline constexpr const char* Fly = "Fly";    // take off, or land when flying
inline constexpr const char* Jump = "Jump";  // held: climb (on foot: jump)
inline constexpr const char* Dive = "Dive";  // held: dive

}  // namespace flight_buttons
