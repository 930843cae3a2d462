#pragma once
// The test pilot: plays the current gameplay scene the way a player would, only through the
// inputs a player has (the touch joystick and the touch buttons, and taps on the buttons the
// screen shows), to show that a level can be won. It reads the screen's state the way a
// player watches it, never the game's rules. One pilot per kind of level; the fight pilot is
// the first.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace pilot {

struct Outcome {
  enum class Kind { Won, Lost, TimedOut, NothingToPlay };
  Kind kind = Kind::NothingToPlay;
  double gameSeconds = 0;
  std::string summary;  // one line for the runner to print
};

class Pilot {
 public:
  virtual ~Pilot() = default;
  // Looks at the frame that was just played and sets the inputs for the next one. Returns
  // false once the level has ended (won or lost).
  virtual bool Step(Runtime& rt) = 0;
  virtual bool won() const = 0;
  // Lets go of every input it holds.
  virtual void Release(Runtime& rt) = 0;
};

// The career city's pilot, or nullptr when the city is not loaded.
std::unique_ptr<Pilot> CareerPilotFor(Runtime& rt);

// The pilot for the scene now loaded, or nullptr when no pilot knows its kind of level.
std::unique_ptr<Pilot> ForScene(Runtime& rt);
// The parking pilot when a parking level is loaded, else nullptr (parking_pilot.cpp).
std::unique_ptr<Pilot> ParkingPilotFor(Runtime& rt);

// Plays with `frame` (one frame of the host, with the runner's per-frame work) until the level
// ends or `timeout` seconds of game time have passed.
// `atTimeout`, when given, runs once time is up, while the pilot still holds the controls.
Outcome Autoplay(Runtime& rt, const std::function<void()>& frame, double timeout,
                 const std::function<void()>& atTimeout = {});

}  // namespace pilot
