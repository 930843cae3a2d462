/*
 * Separates the window's own options from a command line in one pass, leaving the other words in
 * their original order for the runner. SplitWindowOptions walks the words, checks each value as it
 * meets it and stores it in the options, with ParseSize and ParseWholeNumber checking the size.
 * The first bad value ends the walk with an error text, so the result is usable only when that
 * text is empty. Rules that join several options are checked after the walk, so the order of the
 * options does not matter to them.
 */
#include "app/window/window_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace window {
namespace {

// The limits and defaults quoted here are plain text: the checks sit in ParseSize and the --at
// branch, the defaults in WindowOptions, so a change there has to be repeated here.
const char kWindowUsage[] =
    R"(window options (play only):
  --size WxH                      the window's size (default 1280x720; 160x120 to 7680x4320)
  --fullscreen                    full screen at the desktop's size
  --screenshot FILE               draw the game, write FILE as a PNG and exit; the game then
                                  runs on the virtual clock (--fps) as fast as it can draw,
                                  so the picture is the same on every machine
  --at SECONDS                    with --screenshot: seconds of unscaled game time to play
                                  first (default 0: the first frame; the game plays at
                                  headless speed up to then)
  --overlay LIST                  outline colliders, triggers and/or navmesh from the start
                                  (comma-separated; F3 toggles them too)
  --script FILE                   as for run: the script's lines drive the window; with a
                                  screenshot line or --screenshot it runs on the virtual
                                  clock, and --screenshot is taken when the script ends
)";

// Signs are refused up front because strtol would accept them. It sets errno only on failure, so
// errno is cleared first; a leftover character at end means trailing text. On failure out keeps
// its old value.
bool ParseWholeNumber(const std::string& text, long& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

// "1280x720" splits at index 4 into 1280 and 720; "1280x720x2" fails because the second part,
// "720x2", has trailing text. The range check comes before the casts, so both numbers fit an int,
// and w and h change only on success.
bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  long a, b;
  if (!ParseWholeNumber(text.substr(0, x), a) || !ParseWholeNumber(text.substr(x + 1), b))
    return false;
  if (a < 160 || a > 7680 || b < 120 || b > 4320) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

const char* WindowUsageText() { return kWindowUsage; }

WindowArgs SplitWindowOptions(const std::vector<std::string>& args) {
  WindowArgs r;
  bool isPlay = !args.empty() && args[0] == "play";
  std::string firstWindowOption;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // The command word at index 0 is never split. "--size=800x600" becomes the name --size with
    // the value 800x600.
    if (auto eq = name.find('='); i > 0 && name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    bool takesValue =
        name == "--size" || name == "--screenshot" || name == "--at" || name == "--overlay";
    bool isFlag = name == "--fullscreen";
    if (i == 0 || (!takesValue && !isFlag)) {
      // The original word is passed on, not name, which has lost any "=value" part by now.
      r.rest.push_back(args[i]);
      // The runner takes no bare words, so a bare word after one of its options is that
      // option's value and stays with it.
      if (i > 0 && !inlineValue && name.rfind("--", 0) == 0 && i + 1 < args.size() &&
          args[i + 1].rfind("--", 0) != 0)
        r.rest.push_back(args[++i]);
      continue;
    }
    if (firstWindowOption.empty()) firstWindowOption = name;
    std::string value;
    if (takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        r.error = name + " needs a value";
        return r;
      }
    } else if (inlineValue) {
      r.error = name + " takes no value";
      return r;
    }
    WindowOptions& o = r.options;
    if (name == "--size") {
      if (!ParseSize(value, o.width, o.height)) {
        r.error = "--size needs WxH from 160x120 to 7680x4320, not \"" + value + "\"";
        return r;
      }
    } else if (name == "--fullscreen") {
      o.fullscreen = true;
    } else if (name == "--screenshot") {
      if (value.empty()) {
        r.error = "--screenshot needs a file name";
        return r;
      }
      o.screenshot = value;
    } else if (name == "--overlay") {
      // For "colliders,navmesh" the first item ends at the comma at index 9 and the second starts
      // at 10. The loop also runs when from equals the length, so an empty list or a trailing
      // comma yields an empty item and is refused.
      size_t from = 0;
      while (from <= value.size()) {
        size_t comma = value.find(',', from);
        std::string item = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (item == "colliders") {
          o.overlay.colliders = true;
        } else if (item == "triggers") {
          o.overlay.triggers = true;
        } else if (item == "navmesh") {
          o.overlay.navMesh = true;
        } else {
          r.error = "--overlay takes colliders, triggers and navmesh, not \"" + item + "\"";
          return r;
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    } else if (name == "--at") {
      char* end = nullptr;
      errno = 0;
      double s = std::strtod(value.c_str(), &end);
      // strtod also reads "inf" and "nan", which is why finiteness is tested besides the range.
      if (value.empty() || errno || *end || !std::isfinite(s) || s < 0 || s > 3600) {
        r.error = "--at needs seconds from 0 to 3600, not \"" + value + "\"";
        return r;
      }
      o.at = s;
      o.atGiven = true;
    }
  }
  if (!firstWindowOption.empty() && !isPlay) {
    r.error = firstWindowOption + " is a window option: only play takes it";
    return r;
  }
  if (r.options.atGiven && r.options.screenshot.empty()) {
    r.error = "--at goes with --screenshot";
    return r;
  }
  return r;
}

}  // namespace window
