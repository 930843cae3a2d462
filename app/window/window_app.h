#pragma once
// The window front end: `superhero play` as a player meets it, on the desktop, with mouse and
// keyboard standing in for the phone's touch screen.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/runner/options.h"
#include "app/window/window_options.h"

namespace window {

// The superhero executable's entry in a window build: takes the window's own options out of
// the command line, then hands the rest to the runner with `play` routed here.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Plays the game in a window until the player closes it (or, with --screenshot, until the
// picture is written). Without a display it says so and plays the demo script headless.
int RunWindow(const runner::CommandLine& line, const WindowOptions& options, std::ostream& out,
              std::ostream& err);

}  // namespace window
