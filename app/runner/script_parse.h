#pragma once
// The runner's script text: lines and words, before anything is checked or played. Kept apart
// from the runner so the parser can be fuzzed on its own.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct ScriptLine {
  int number = 0;                  // 1-based line in the file
  std::string text;                // as written, for messages
  std::vector<std::string> words;  // words[0] is the command
};

struct Script {
  std::string file;  // shown in messages
  std::vector<ScriptLine> lines;
};

struct ScriptIssue {
  int line = 0;
  std::string message;
};

// Scripts longer than this are refused (an endless input must not grow without bound).
inline constexpr size_t kMaxScriptBytes = 16u << 20;
// One line of live input.
inline constexpr size_t kMaxLineBytes = 1u << 20;

// Splits the text into lines and words: blank lines and lines starting with '#' are skipped,
// words are split on spaces and tabs, "..." quotes one word (\" and \\ inside). A leading
// UTF-8 byte-order mark is skipped; a NUL byte is an issue. `firstLine` numbers the first
// line (live input parses one line at a time).
std::optional<ScriptIssue> ParseScript(const std::string& file, std::string_view text, Script& out,
                                       int firstLine = 1);

}  // namespace runner
