/*
 * Picks out the window's commands and swaps this process for the window program through execv,
 * which returns only on failure.
 */
#include "app/runner/window_handoff.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace runner {

bool IsWindowCommand(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const std::string& cmd = args[0];
  return cmd == "play" || cmd == "--help" || cmd == "-h" || cmd == "help";
}

void HandOffToWindow(const char* program, char** argv) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return;
  const std::string path = (exe.parent_path() / program).string();
  // Tested before argv[0] is replaced, so a missing program leaves the caller's arguments as they
  // were.
  if (access(path.c_str(), X_OK) != 0) return;
  argv[0] = const_cast<char*>(path.c_str());
  execv(path.c_str(), argv);
}

}  // namespace runner
