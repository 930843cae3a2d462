/*
 * Turns the window's own command-line options into a WindowOptions and leaves the other arguments,
 * in their order, for the runner. kOptions holds each option's name, argument, help and a function
 * that checks and stores the value; SplitWindowOptions walks the arguments against that table, and
 * WindowUsageText prints the same table as help. Errors travel as text: an empty string means
 * success, and the first error ends the split.
 */
#include "app/window/window_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/runner/option_table.h"

namespace window {
namespace {

// Refuses an empty text, a leading sign and trailing characters, and leaves out untouched on
// failure. errno is cleared first because strtol sets it on overflow but never resets it.
bool ParseWholeNumber(const std::string& text, long& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

// Splits at the first x, so 1280x720 gives 1280 and 720, while 1280x720x2 fails because 720x2 is
// no whole number. w and h are written only once both numbers are in range.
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

using WindowOption = runner::Option<WindowOptions>;
// Each entry's function returns an empty string on success or the message to show. A null argument
// name marks a flag, whose function is handed an empty value.
const WindowOption kOptions[] = {
    {"--size", "WxH", "the window's size (default 1280x720; 160x120 to 7680x4320)",
     [](WindowOptions& o, const std::string& v) {
       if (!ParseSize(v, o.width, o.height))
         return "--size needs WxH from 160x120 to 7680x4320, not \"" + v + "\"";
       return std::string();
     }},
    {"--fullscreen", nullptr, "full screen at the desktop's size",
     [](WindowOptions& o, const std::string&) {
       o.fullscreen = true;
       return std::string();
     }},
    {"--screenshot", "FILE",
     "draw the game, write FILE as a PNG and exit; the game then\nruns on the virtual clock (--fps) as fast as it can draw,\nso "
     "the picture is the same on every machine",
     [](WindowOptions& o, const std::string& v) {
       if (v.empty()) return std::string("--screenshot needs a file name");
       o.screenshot = v;
       return std::string();
     }},
    {"--at", "SECONDS",
     "with --screenshot: seconds of unscaled game time to play\nfirst (default 0: the first frame; the game plays at\nheadless "
     "speed up to then)",
     [](WindowOptions& o, const std::string& v) {
       char* end = nullptr;
       errno = 0;
       const double s = std::strtod(v.c_str(), &end);
       // strtod also reads nan and inf, which isfinite turns away, and it reads nothing from an
       // empty text yet leaves end on the terminator, hence the separate empty check.
       if (v.empty() || errno || *end || !std::isfinite(s) || s < 0 || s > 3600)
         return "--at needs seconds from 0 to 3600, not \"" + v + "\"";
       o.at = s;
       // Kept apart from the value, since --at 0 equals the default and could not otherwise be
       // told from no --at.
       o.atGiven = true;
       return std::string();
     }},
    {"--overlay", "LIST",
     "outline colliders, triggers and/or navmesh from the start\n(comma-separated; F3 toggles them too)",
     [](WindowOptions& o, const std::string& v) {
       size_t from = 0;
       // The test is <= so that an empty list or a trailing comma yields an empty item, which is
       // refused: in "colliders," the second round starts at 10, the text's length.
       while (from <= v.size()) {
         const size_t comma = v.find(',', from);
         const std::string item = v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
         if (item == "colliders")
           o.overlay.colliders = true;
         else if (item == "triggers")
           o.overlay.triggers = true;
         else if (item == "navmesh")
           o.overlay.navMesh = true;
         else
           return "--overlay takes colliders, triggers and navmesh, not \"" + item + "\"";
         if (comma == std::string::npos) break;
         from = comma + 1;
       }
       return std::string();
     }},
};

}  // namespace

// The text is put together on the first call and kept, so the returned reference stays valid.
const std::string& WindowUsageText() {
  // --script is the runner's; the window only says what it does there.
  static const std::string text =
      "window options (play only):\n" + runner::OptionsHelp<WindowOptions>(kOptions) +
      runner::OptionHelp("--script", "FILE",
                         "as for run: the script's lines drive the window; with a\nscreenshot line or --screenshot it runs on the "
                         "virtual\nclock, and --screenshot is taken when the script ends");
  return text;
}

// On an error, options and rest may be half filled, so the caller must look at error first.
// args[0] is the command and goes to rest without being looked up as an option.
WindowArgs SplitWindowOptions(const std::vector<std::string>& args) {
  WindowArgs r;
  bool isPlay = !args.empty() && args[0] == "play";
  std::string firstWindowOption;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only the first = splits, so --screenshot=a=b.png keeps a=b.png as its value.
    if (auto eq = name.find('='); i > 0 && name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    const WindowOption* option = i > 0 ? runner::FindOption<WindowOptions>(kOptions, name) : nullptr;
    if (!option) {
      // The argument is passed on as it was written, not the shortened name, so an inline value
      // stays attached.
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
    if (option->arg) {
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
    if (std::string error = option->take(r.options, value); !error.empty()) {
      r.error = error;
      return r;
    }
  }
  // Checked after the loop, so a bad value is reported before the wrong command is.
  if (!firstWindowOption.empty() && !isPlay) {
    r.error = firstWindowOption + " is a window option: only play takes it";
    return r;
  }
  // Also left to the end, so --at and --screenshot may come in either order.
  if (r.options.atGiven && r.options.screenshot.empty()) {
    r.error = "--at goes with --screenshot";
    return r;
  }
  return r;
}

}  // namespace window
