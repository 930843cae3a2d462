// libFuzzer target for the runner's script parser: any bytes give lines or one issue, never a
// crash, and what is parsed keeps its own rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/runner/script_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  runner::Script script;
  std::optional<runner::ScriptIssue> issue = runner::ParseScript("fuzz.script", text, script);
  if (issue && (issue->message.empty() || issue->line < 1)) __builtin_trap();
  int last = 0;
  for (const runner::ScriptLine& line : script.lines) {
    // Lines come in order, each with a command; a comment or a blank line is never one.
    if (line.number <= last || line.words.empty() || line.text.empty() || line.text[0] == '#')
      __builtin_trap();
    last = line.number;
  }
  return 0;
}
