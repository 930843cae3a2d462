/*
 * Turns script text into numbered lines of words in one pass, cutting at newlines and then reading
 * each line character by character. The first issue ends the parse, and out then holds only the
 * lines before it. Nothing here checks whether a command exists, so words[0] can be anything, even
 * an empty string.
 */
#include "app/runner/script_parse.h"

namespace runner {

std::optional<ScriptIssue> ParseScript(const std::string& file, std::string_view text, Script& out,
                                       int firstLine) {
  out.file = file;
  out.lines.clear();
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (firstLine == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = firstLine - 1;
  size_t pos = 0;
  // The last line needs no newline: for "a\nb", pos goes 0, 2, 4, and 4 is past the size of 3,
  // which ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // A NUL would silently cut the argument it sits in.
    if (raw.find('\0') != std::string_view::npos)
      return ScriptIssue{number, "a NUL byte in the line (scripts are text)"};

    ScriptLine line;
    line.number = number;
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') {
      if (pos > text.size()) break;
      continue;
    }
    line.text = std::string(raw.substr(first));
    size_t i = first;
    while (i < raw.size()) {
      if (raw[i] == ' ' || raw[i] == '\t') {
        ++i;
        continue;
      }
      std::string word;
      // Quotes matter only at the start of a word, so a"b stays as written, and "" gives an empty
      // word.
      if (raw[i] == '"') {
        ++i;
        bool closed = false;
        while (i < raw.size()) {
          char c = raw[i++];
          if (c == '"') {
            closed = true;
            break;
          }
          // A backslash before any other character is kept, so "C:\dir" needs no doubling.
          if (c == '\\' && i < raw.size() && (raw[i] == '"' || raw[i] == '\\')) c = raw[i++];
          word.push_back(c);
        }
        if (!closed) return ScriptIssue{number, "unterminated quote in \"" + line.text + "\""};
        if (i < raw.size() && raw[i] != ' ' && raw[i] != '\t')
          return ScriptIssue{
              number, "a quoted argument must be followed by a space in \"" + line.text + "\""};
      } else {
        while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') word.push_back(raw[i++]);
      }
      line.words.push_back(std::move(word));
    }
    out.lines.push_back(std::move(line));
    if (pos > text.size()) break;
  }
  return std::nullopt;
}

}  // namespace runner
