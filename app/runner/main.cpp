// superhero: the headless runner (and, in a window build, the window front end).
#include <iostream>
#include <string>
#include <vector>

#include "app/runner/runner_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return runner::Main(args, std::cout, std::cerr);
}
