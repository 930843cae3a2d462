// superhero: the headless runner (and, in the browser build, the window front end too).
#include <iostream>
#include <string>
#include <vector>

#include "app/runner/runner_main.h"
#ifdef SUPERHERO_HAS_WINDOW
#include "app/window/window_app.h"
#endif
#ifdef SUPERHERO_WINDOW_PROGRAM
#include "app/runner/window_handoff.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef SUPERHERO_WINDOW_PROGRAM
  if (runner::IsWindowCommand(args)) runner::HandOffToWindow(SUPERHERO_WINDOW_PROGRAM, argv);
#endif
#ifdef SUPERHERO_HAS_WINDOW
  return window::Main(args, std::cout, std::cerr);
#else
  return runner::Main(args, std::cout, std::cerr);
#endif
}
