#pragma once
// The markup of rich text: <b>, <i>, <color=red|#RRGGBB[AA]>, <size=N>, each closed by its
// </tag>. Anything else in angle brackets is shown as typed, as the engine does.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace rich_text {

struct Run {
  std::string text;
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;  // none: the text's own colour
  int size = 0;                // 0: the text's own size
};

// The text split into runs of the same style (empty runs are left out).
std::vector<Run> Parse(const std::string& markup);
// The text without its markup.
std::string Strip(const std::string& markup);
// A colour by name ("red", "yellow", ...) or #RRGGBB / #RRGGBBAA.
std::optional<Color> ParseColor(const std::string& value);

}  // namespace rich_text
