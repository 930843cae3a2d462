#pragma once
// The superhero command line: the command, the game host's options and the script to play.
#include <optional>
#include <string>
#include <vector>

#include "app/runner/game_host.h"
#include "app/runner/script.h"

namespace runner {

struct CommandLine {
  enum class Command { Help, Run, Play };
  Command command = Command::Help;
  HostOptions host;
  std::optional<std::string> script;  // "-" reads standard input
  bool interactive = false;           // lines from standard input, answered one by one
  RunControls controls;
};

struct ParseResult {
  CommandLine line;
  std::string error;  // empty when the command line is usable
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// What superhero --help prints: every option and script line.
const std::string& UsageText();

}  // namespace runner
