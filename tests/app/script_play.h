#pragma once
// Scripts played headless against a test build list, as the runner's tests play them.
#include <functional>
#include <string>
#include <vector>

#include "app/runner/game_host.h"
#include "app/runner/script.h"

namespace runner_test {

struct Outcome {
  int code = -1;
  std::string out, err;
};

// A run that repeats and stays off the disk and the network: memory profile, seed 1, offline
// remote config, the log kept whatever the game says, none of it on standard output.
runner::HostOptions QuietOptions(std::function<void(Runtime&)> registerBuildList);

// Parses `text` as the script `name` and plays it; a script that does not parse ends as the
// runner ends it, with "NAME:LINE: reason".
Outcome PlayScript(const std::string& name, const std::string& text, runner::HostOptions options,
                   runner::RunControls controls = {});

// A script and a piece of what it should say on standard error.
struct ScriptCase {
  std::string script, message;
};

// Each case's script ends with `code` and says its message.
void ExpectEachEnds(const std::vector<ScriptCase>& cases, int code,
                    const std::function<Outcome(const std::string&)>& play);

}  // namespace runner_test
