#pragma once
// Name patterns of the hand-edited tables and the runner's lines.
#include <string_view>

// Whether `text` matches `pattern`, where '*' matches any run of characters.
bool GlobMatch(std::string_view pattern, std::string_view text);
