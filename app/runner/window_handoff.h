#pragma once
// The window front end is its own executable beside `superhero` (superhero-window), so a
// headless run loads none of its libraries: SDL, OpenGL and what they bring in are most of
// a headless start-up's time. `superhero play` and `superhero --help` hand the whole command
// line over to it.
#include <string>
#include <vector>

namespace runner {

// Whether this command line is the window's: `play`, or `--help` (which lists its options).
bool IsWindowCommand(const std::vector<std::string>& args);

// Replaces this process with `program`, found next to this executable, given the same
// arguments. Returns only when it could not be started: a build or an install without the
// window, which then plays headless as such a build does.
void HandOffToWindow(const char* program, char** argv);

}  // namespace runner
