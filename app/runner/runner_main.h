#pragma once
// The superhero executable's entry: the command line, --help, run and play.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/runner/options.h"

namespace runner {

// The script `run` plays when none is given, and the headless `play`: demo.script in the
// data folder.
std::string DemoScriptPath();

// What `play` opens; a build without a window passes none and gets the demo script headless.
using WindowFrontEnd = std::function<int(const CommandLine&)>;

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         const WindowFrontEnd& window = {});

}  // namespace runner
