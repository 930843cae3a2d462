/*
 * Turns the arguments into an exit code. Main parses them, answers errors and help itself, and
 * otherwise hands the host options and controls to the window callback, the interactive loop or
 * the script runner. A `play` without a window falls through to the script runner.
 */
#include "app/runner/runner_main.h"

#include <iostream>
#include <ostream>

#include "app/runner/script.h"
#include "platform/engine/data_files.h"

namespace runner {

std::string DemoScriptPath() { return DataPath("demo.script"); }

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         const WindowFrontEnd& window) {
  ParseResult parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    err << "superhero: " << parsed.error << "\n"
        << "usage: superhero run|play [options]; "
        << "superhero --help lists them" << std::endl;
    return kBadScript;
  }
  CommandLine& cl = parsed.line;
  if (cl.command == CommandLine::Command::Help) {
    out << UsageText() << std::flush;
    return kPassed;
  }
  // Before any path into the data folder is made.
  if (!cl.host.dataDir.empty()) SetDataDirectory(cl.host.dataDir);
  // The argument of value_or is evaluated even when a script was given, so DemoScriptPath runs on
  // either route.
  std::string path = cl.script.value_or(DemoScriptPath());
  if (cl.command == CommandLine::Command::Play) {
    if (window) return window(cl);
    out << "no window build; playing the demo script headless" << std::endl;
    path = DemoScriptPath();
  } else if (cl.interactive) {
    // Reached only for `run`: the play branch is tested first, so `interactive` changes nothing
    // there.
    return RunInteractive(std::cin, std::move(cl.host), out, err, std::move(cl.controls));
  }
  Script script;
  if (!LoadScript(path, script, err)) return kBadScript;
  return RunScript(script, std::move(cl.host), out, err, std::move(cl.controls));
}

}  // namespace runner
