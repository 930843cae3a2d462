/*
 * Turns the argument list into a ParseResult and builds the text that --help prints. Both walk the
 * same kOptions table: OptionsHelp formats its rows, and ParseCommandLine looks a name up and
 * hands the value to that row's take function. The take functions write into one Parsing object,
 * so a repeated option overwrites its earlier value. Rules that span several options are checked
 * after the loop, once the order in which they were given no longer matters. An error stops
 * parsing at once and comes back in ParseResult::error, not as an exception.
 */
#include "app/runner/options.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/runner/option_table.h"

namespace runner {

// Pads the first line to the help column and starts the later ones there. "  --seed N" is 10
// characters and gets 24 spaces, while "  --remote-config FILE|URL|offline" is 34, so its text
// follows after two spaces, at column 36.
std::string OptionHelp(const char* name, const char* arg, const char* help) {
  constexpr size_t kColumn = 34;
  std::string head = std::string("  ") + name + (arg ? std::string(" ") + arg : "");
  // The size test comes first because kColumn - head.size() is unsigned and would wrap around for
  // a longer head.
  head += head.size() + 2 <= kColumn ? std::string(kColumn - head.size(), ' ') : "  ";
  std::string out;
  std::string_view text = help;
  // The first flag forces one pass even for empty help, so the option's name is still printed. A
  // trailing newline adds no blank line, because the text left after it is empty and ends the
  // loop.
  for (bool first = true; !text.empty() || first; first = false) {
    const size_t nl = text.find('\n');
    out += (first ? head : std::string(kColumn, ' ')) + std::string(text.substr(0, nl)) + "\n";
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return out;
}

namespace {

// The continuation lines are aligned by hand to column 34, the same column OptionHelp uses; a
// change to kColumn there has to be repeated here.
const char kUsage[] =
    R"(usage: superhero run [options]    play the game headless, driven by a script
                                  (data/demo.script when no --script is given)
       superhero play [options]   play the game in a window (without a window build: the
                                  demo script, headless)
       superhero --help           this text

options:
)";

// Closes the option list and opens the script line list, so it must stand directly between
// OptionsHelp and ScriptLinesHelp in UsageText.
const char kUsageAfterOptions[] =
    R"(  Options also take the form --name=value.

script lines (blank lines and lines starting with # are ignored; arguments are split on
spaces; "..." quotes one argument, \" and \\ inside quotes):
)";

// The status numbers are typed out here while script.cpp returns them by constant name, so a
// change to those constants does not reach this text by itself.
const char kExitStatus[] =
    R"(exit status: 0 every line held; 1 the first failed expectation (FILE:LINE: expected ... but
...), or with --keep-going any; 2 a bad script or command line (FILE:LINE: and the reason), or
a profile that cannot be used (in use by another copy of the game, or not openable); 3 every
line held but values could not be saved to the profile. --interactive ends with the worst
status of its lines.
)";

// Accepts a whole decimal number and nothing after it: "12x" leaves end at the x and fails. As
// strtoll does, it allows leading spaces and a sign. On failure out is left untouched, so callers
// must test the result before reading their variable.
bool ParseInt(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a value left from an
  // earlier call would reject a good number.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}


// What the options fill in; --profile and --memory-profile are checked against each other
// once all are read.
struct Parsing {
  CommandLine line;
  // Set when --profile is taken, so that the check after parsing knows the option was given
  // without having to judge the path itself.
  bool profileGiven = false;
};

// Joins the rule and the rejected value, for example: --fps needs a whole number from 1 to 1000,
// not "0".
std::string Bad(const char* needs, const std::string& v) { return std::string(needs) + ", not \"" + v + "\""; }

using RunOption = Option<Parsing>;
// The order of the rows is the order in the help. The functions capture nothing, which is what
// lets them convert to the plain function pointer in Option; whatever they need must come through
// Parsing. Each return in them must have the type std::string, hence the explicit empty string.
const RunOption kOptions[] = {
    {"--script", "FILE|-", "the script to play; \"-\" reads standard input",
     [](Parsing& p, const std::string& v) {
       // The optional is set even for an empty value, so --script= still counts as a script given
       // when --interactive is checked.
       p.line.script = v;
       return std::string();
     }},
    {"--profile", "PATH",
     "the profile file (default $XDG_DATA_HOME/superhero/profile.db,\nelse ~/.local/share/superhero/profile.db)",
     [](Parsing& p, const std::string& v) {
       if (v.empty()) return std::string("--profile needs a path");
       p.line.host.profilePath = v;
       p.profileGiven = true;
       return std::string();
     }},
    {"--memory-profile", nullptr, "a throw-away profile kept in memory",
     [](Parsing& p, const std::string&) {
       p.line.host.memoryProfile = true;
       return std::string();
     }},
    {"--seed", "N", "seed of the random sources (default: from the machine)",
     [](Parsing& p, const std::string& v) {
       long long n;
       // The range is tested on the long long, before the cast, so 4294967296 is refused instead
       // of wrapping to seed 0.
       if (!ParseInt(v, n) || n < 0 || n > 0xFFFFFFFFLL) return Bad("--seed needs a whole number from 0 to 4294967295", v);
       p.line.host.seed = static_cast<uint32_t>(n);
       return std::string();
     }},
    {"--date", "YYYY-MM-DD[THH:MM:SS]",
     "local wall-clock time at start, 1970 to 9999 (the run then\nuses UTC offset 0, so it repeats on every machine)",
     [](Parsing& p, const std::string& v) {
       p.line.host.localDate = ParseLocalDate(v);
       // The result is stored before it is tested, which does no harm: on an error
       // ParseCommandLine returns without copying p.line into the result.
       if (!p.line.host.localDate) return Bad("--date needs YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS from 1970 to 9999", v);
       return std::string();
     }},
    {"--fps", "N", "frames per second of the virtual clock, 1 to 1000 (default 60)",
     [](Parsing& p, const std::string& v) {
       long long n;
       if (!ParseInt(v, n) || n < 1 || n > 1000) return Bad("--fps needs a whole number from 1 to 1000", v);
       p.line.host.fps = static_cast<int>(n);
       return std::string();
     }},
    {"--network", "none|carrier|lan", "reachability at start (default lan)",
     [](Parsing& p, const std::string& v) {
       if (v == "none")
         p.line.host.network = NetworkReachability::NotReachable;
       else if (v == "carrier")
         p.line.host.network = NetworkReachability::ReachableViaCarrierDataNetwork;
       else if (v == "lan")
         p.line.host.network = NetworkReachability::ReachableViaLocalAreaNetwork;
       else
         return Bad("--network needs none, carrier or lan", v);
       return std::string();
     }},
    {"--data", "DIR",
     "the data folder (default: data next to the executable, else\nthe install prefix's share/superhero/data, else ./data)",
     [](Parsing& p, const std::string& v) {
       // The error_code overload of is_directory does not throw on a path it cannot examine; it
       // returns false, and the user gets the message below.
       std::error_code ec;
       if (v.empty() || !std::filesystem::is_directory(v, ec))
         return "--data needs a folder, and \"" + v + "\" is not one";
       p.line.host.dataDir = v;
       return std::string();
     }},
    {"--ads-config", "FILE", "the ad simulation's settings (default ads_sim.json in the\ndata folder)",
     [](Parsing& p, const std::string& v) {
       p.line.host.adsConfig = v;
       return std::string();
     }},
    {"--remote-config", "FILE|URL|offline",
     "where remote configuration comes from (default the bundled\nremote_config.json in the data folder)",
     [](Parsing& p, const std::string& v) {
       if (v.empty()) return std::string("--remote-config needs FILE, URL or offline");
       p.line.host.remoteConfig = v;
       return std::string();
     }},
    {"--log", "FILE", "also append the game log to FILE",
     [](Parsing& p, const std::string& v) {
       p.line.host.logFile = v;
       return std::string();
     }},
    {"--quiet", nullptr, "no game log on standard output; only script output and\nfailures",
     [](Parsing& p, const std::string&) {
       p.line.host.quiet = true;
       return std::string();
     }},
    {"--force-log", nullptr, "keep log lines flowing where the game switches its log off",
     [](Parsing& p, const std::string&) {
       p.line.host.forceLog = true;
       return std::string();
     }},
    {"--interactive", nullptr,
     "read script lines from standard input as they arrive; each\nis answered with one line: ok, or fail FILE:LINE: reason",
     [](Parsing& p, const std::string&) {
       p.line.interactive = true;
       return std::string();
     }},
    {"--fail-on-error-log", nullptr, "an error-level log line fails the line it came from",
     [](Parsing& p, const std::string&) {
       p.line.controls.failOnErrorLog = true;
       return std::string();
     }},
    {"--keep-going", nullptr, "record failed expectations and go on; a summary and exit 1\nat the end",
     [](Parsing& p, const std::string&) {
       p.line.controls.keepGoing = true;
       return std::string();
     }},
    {"--trace", "FILE",
     "one JSON line per script line: line, text, frame, game and\nwall time, result",
     [](Parsing& p, const std::string& v) {
       if (v.empty()) return std::string("--trace needs a file");
       p.line.controls.traceFile = v;
       return std::string();
     }},
    {"--timeout", "SECONDS",
     "a wall-clock limit for the run, reported as a failure of the\nline it was on",
     [](Parsing& p, const std::string& v) {
       char* end = nullptr;
       const double t = v.empty() ? 0 : std::strtod(v.c_str(), &end);
       // The empty test must come first, because end is still null then. Writing !(t > 0) instead
       // of t <= 0 also refuses NaN, and the upper bound refuses infinity; 1000000 itself passes.
       if (v.empty() || *end || !(t > 0) || t > 1e6)
         return Bad("--timeout needs a number of seconds above 0 and at most 1000000", v);
       p.line.controls.timeoutSeconds = t;
       return std::string();
     }},
};

}  // namespace

const std::string& UsageText() {
  // Built on the first call and kept, so the returned reference stays valid for later callers. The
  // template argument is spelled out because an array does not deduce a span parameter.
  static const std::string text = std::string(kUsage) + OptionsHelp<Parsing>(kOptions) + kUsageAfterOptions +
                                  ScriptLinesHelp() + "\n" + kExitStatus;
  return text;
}

// Expects the command in args[0], so the program name must already be removed. Until the loop has
// ended without an error, r.line stays at its defaults; a caller has to look at error before using
// line.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  if (args.empty()) {
    r.error = "a command is needed: run, play or --help";
    return r;
  }
  Parsing p;
  const std::string& cmd = args[0];
  // Arguments after a help command are not looked at, so "help --nonsense" still shows the help.
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    r.line.command = CommandLine::Command::Help;
    return r;
  }
  if (cmd == "run")
    p.line.command = CommandLine::Command::Run;
  else if (cmd == "play")
    p.line.command = CommandLine::Command::Play;
  else {
    r.error = "unknown command \"" + cmd + "\" (run, play or --help)";
    return r;
  }

  for (size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first equals sign, so --script=a=b gives the name --script and the value a=b.
    // The value is copied out before resize cuts it off the name.
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // Help wins over whatever follows it, but not over an error found earlier. In a value's place
    // it is not seen as help: "--script --help" takes --help as the script.
    if (name == "--help" || name == "-h") {
      r.line = std::move(p.line);
      r.line.command = CommandLine::Command::Help;
      return r;
    }
    const RunOption* option = FindOption<Parsing>(kOptions, name);
    if (!option) {
      r.error = "unknown option \"" + args[i] + "\" (see superhero --help)";
      return r;
    }
    std::string value;
    // A row without arg is a flag. It refuses --quiet=1, and it leaves the next argument alone, to
    // be read as an option of its own.
    if (!option->arg) {
      if (inlineValue) {
        r.error = name + " takes no value";
        return r;
      }
    } else if (inlineValue) {
      // This may be the empty string, as in --trace=, which differs from a missing value; whether
      // empty is acceptable is up to the option's take function.
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // Moves the loop index past the value. The next argument is taken even when it starts with
      // dashes, so "--seed --quiet" fails on the seed's number check.
      value = args[++i];
    } else {
      r.error = name + " needs a value";
      return r;
    }
    if (std::string error = option->take(p, value); !error.empty()) {
      r.error = error;
      return r;
    }
  }
  // The checks below read r.line because p.line has been moved from; profileGiven is a separate
  // field and is still good. A conflict leaves line filled in along with the error.
  r.line = std::move(p.line);
  if (p.profileGiven && r.line.host.memoryProfile) {
    r.error = "--profile and --memory-profile exclude each other";
    return r;
  }
  if (r.line.interactive && r.line.command == CommandLine::Command::Play) {
    r.error = "--interactive drives superhero run, not the window";
    return r;
  }
  if (r.line.interactive && r.line.script) {
    r.error = "--interactive reads standard input; it takes no --script";
    return r;
  }
  return r;
}

}  // namespace runner
