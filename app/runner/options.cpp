/*
 * Turns the command line into a CommandLine and supplies the help text. ParseCommandLine takes the
 * command word first, then walks the options from left to right, storing host settings, run
 * controls and script source as it goes. The first problem ends the walk with its reason in the
 * result's error, and the line may then be half filled, so callers need to look at the error
 * before using it. Rules about combinations are tested after the walk, which makes the order of
 * options irrelevant to them.
 */
#include "app/runner/options.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace runner {
namespace {

// Ends with the introduction to the script lines, since UsageText puts the command table's help
// straight after it. Ranges and defaults are written out by hand here: a new limit for --fps, say,
// has to be changed both here and in ParseCommandLine.
const char kUsage[] =
    R"(usage: superhero run [options]    play the game headless, driven by a script
                                  (data/demo.script when no --script is given)
       superhero play [options]   play the game in a window (without a window build: the
                                  demo script, headless)
       superhero --help           this text

options:
  --script FILE|-                 the script to play; "-" reads standard input
  --profile PATH                  the profile file (default $XDG_DATA_HOME/superhero/profile.db,
                                  else ~/.local/share/superhero/profile.db)
  --memory-profile                a throw-away profile kept in memory
  --seed N                        seed of the random sources (default: from the machine)
  --date YYYY-MM-DD[THH:MM:SS]    local wall-clock time at start, 1970 to 9999 (the run then
                                  uses UTC offset 0, so it repeats on every machine)
  --fps N                         frames per second of the virtual clock, 1 to 1000 (default 60)
  --network none|carrier|lan      reachability at start (default lan)
  --data DIR                      the data folder (default: data next to the executable, else
                                  the install prefix's share/superhero/data, else ./data)
  --ads-config FILE               the ad simulation's settings (default ads_sim.json in the
                                  data folder)
  --remote-config FILE|URL|offline  where remote configuration comes from (default the bundled
                                  remote_config.json in the data folder)
  --log FILE                      also append the game log to FILE
  --quiet                         no game log on standard output; only script output and
                                  failures
  --force-log                     keep log lines flowing where the game switches its log off
  --interactive                   read script lines from standard input as they arrive; each
                                  is answered with one line: ok, or fail FILE:LINE: reason
  --fail-on-error-log             an error-level log line fails the line it came from
  --keep-going                    record failed expectations and go on; a summary and exit 1
                                  at the end
  --trace FILE                    one JSON line per script line: line, text, frame, game and
                                  wall time, result
  --timeout SECONDS               a wall-clock limit for the run, reported as a failure of the
                                  line it was on
  Options also take the form --name=value.

script lines (blank lines and lines starting with # are ignored; arguments are split on
spaces; "..." quotes one argument, \" and \\ inside quotes):
)";

const char kExitStatus[] =
    R"(exit status: 0 every line held; 1 the first failed expectation (FILE:LINE: expected ... but
...), or with --keep-going any; 2 a bad script or command line (FILE:LINE: and the reason), or
a profile that cannot be used (in use by another copy of the game, or not openable); 3 every
line held but values could not be saved to the profile. --interactive ends with the worst
status of its lines.
)";

// Accepts decimal text only when strtoll uses all of it: "12" gives 12, while "12x" stops at the x
// and fails. On failure `out` keeps its old value.
bool ParseInt(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

}  // namespace

const std::string& UsageText() {
  // Put together on the first call and kept, so the returned reference stays valid for later
  // callers.
  static const std::string text = std::string(kUsage) + ScriptLinesHelp() + "\n" + kExitStatus;
  return text;
}

// Expects the arguments without the program name, as main passes them.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  CommandLine& cl = r.line;
  if (args.empty()) {
    r.error = "a command is needed: run, play or --help";
    return r;
  }
  const std::string& cmd = args[0];
  // Help as the command ends parsing at once; whatever follows it is not looked at.
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    cl.command = CommandLine::Command::Help;
    return r;
  }
  if (cmd == "run")
    cl.command = CommandLine::Command::Run;
  else if (cmd == "play")
    cl.command = CommandLine::Command::Play;
  else {
    r.error = "unknown command \"" + cmd + "\" (run, play or --help)";
    return r;
  }

  bool profileGiven = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only, so "--script=a=b" means --script with the value "a=b". Words
    // that do not start with "--" are left whole.
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // For options without a value: "--quiet=yes" sets the error and returns false, and the caller
    // then returns the result as it stands.
    auto flag = [&]() {
      if (inlineValue) r.error = name + " takes no value";
      return !inlineValue;
    };
    // An inline value wins; otherwise the next argument is taken whatever it looks like, so
    // "--seed -1" reaches the range check and "--script -" works. Taking it moves i on, which
    // keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        r.error = name + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // Help after run or play replaces the command and skips the remaining arguments, but a mistake
    // to the left of it has already been reported.
    if (name == "--help" || name == "-h") {
      cl.command = CommandLine::Command::Help;
      return r;
    } else if (name == "--script") {
      if (!value(v)) return r;
      cl.script = v;
    } else if (name == "--profile") {
      if (!value(v)) return r;
      // An empty path would reach GameHost as "use the default profile", so it is refused here.
      if (v.empty()) {
        r.error = "--profile needs a path";
        return r;
      }
      cl.host.profilePath = v;
      profileGiven = true;
    } else if (name == "--memory-profile") {
      if (!flag()) return r;
      cl.host.memoryProfile = true;
    } else if (name == "--seed") {
      if (!value(v)) return r;
      long long n;
      // The upper limit is the largest uint32_t, which keeps the cast below exact. 0 is accepted,
      // but GameHost reads it as no seed and draws one from the machine.
      if (!ParseInt(v, n) || n < 0 || n > 0xFFFFFFFFLL) {
        r.error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
        return r;
      }
      cl.host.seed = static_cast<uint32_t>(n);
    } else if (name == "--date") {
      if (!value(v)) return r;
      cl.host.localDate = ParseLocalDate(v);
      // ParseLocalDate returns nothing both for text it cannot read and for dates out of range, so
      // one message covers both.
      if (!cl.host.localDate) {
        r.error =
            "--date needs YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS from 1970 to 9999, not \"" + v + "\"";
        return r;
      }
    } else if (name == "--fps") {
      if (!value(v)) return r;
      long long n;
      // The host plays frames of 1/fps seconds, so these limits allow frames from one second down
      // to one millisecond.
      if (!ParseInt(v, n) || n < 1 || n > 1000) {
        r.error = "--fps needs a whole number from 1 to 1000, not \"" + v + "\"";
        return r;
      }
      cl.host.fps = static_cast<int>(n);
    } else if (name == "--network") {
      if (!value(v)) return r;
      if (v == "none")
        cl.host.network = NetworkReachability::NotReachable;
      else if (v == "carrier")
        cl.host.network = NetworkReachability::ReachableViaCarrierDataNetwork;
      else if (v == "lan")
        cl.host.network = NetworkReachability::ReachableViaLocalAreaNetwork;
      else {
        r.error = "--network needs none, carrier or lan, not \"" + v + "\"";
        return r;
      }
    } else if (name == "--data") {
      if (!value(v)) return r;
      std::error_code ec;
      // With the error code a path that cannot be examined counts as not a folder, where the other
      // overload would throw.
      if (v.empty() || !std::filesystem::is_directory(v, ec)) {
        r.error = "--data needs a folder, and \"" + v + "\" is not one";
        return r;
      }
      cl.host.dataDir = v;
    } else if (name == "--ads-config") {
      if (!value(v)) return r;
      // Only the name is stored. GameHost loads the file, and a broken one shows up there as a
      // HostError.
      cl.host.adsConfig = v;
    } else if (name == "--remote-config") {
      if (!value(v)) return r;
      // The host takes an empty setting as the bundled document, so letting it through would
      // quietly ignore the option.
      if (v.empty()) {
        r.error = "--remote-config needs FILE, URL or offline";
        return r;
      }
      cl.host.remoteConfig = v;
    } else if (name == "--log") {
      if (!value(v)) return r;
      // Not opened until GameHost is built, which throws when it cannot be.
      cl.host.logFile = v;
    } else if (name == "--quiet") {
      if (!flag()) return r;
      cl.host.quiet = true;
    } else if (name == "--force-log") {
      if (!flag()) return r;
      cl.host.forceLog = true;
    } else if (name == "--interactive") {
      if (!flag()) return r;
      cl.interactive = true;
    } else if (name == "--fail-on-error-log") {
      if (!flag()) return r;
      cl.controls.failOnErrorLog = true;
    } else if (name == "--keep-going") {
      if (!flag()) return r;
      cl.controls.keepGoing = true;
    } else if (name == "--trace") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--trace needs a file";
        return r;
      }
      cl.controls.traceFile = v;
    } else if (name == "--timeout") {
      if (!value(v)) return r;
      char* end = nullptr;
      double t = v.empty() ? 0 : std::strtod(v.c_str(), &end);
      // Emptiness is tested first because end is still null in that case. "1.5s" fails at the s,
      // and !(t > 0) also refuses NaN, which a plain t <= 0 would let through; infinity falls to
      // the upper limit.
      if (v.empty() || *end || !(t > 0) || t > 1e6) {
        r.error =
            "--timeout needs a number of seconds above 0 and at most 1000000, not \"" + v + "\"";
        return r;
      }
      cl.controls.timeoutSeconds = t;
    } else {
      // Shows the argument as it was typed, with any "=value" that name has lost by now.
      r.error = "unknown option \"" + args[i] + "\" (see superhero --help)";
      return r;
    }
  }
  // profileGiven is needed because the profile path alone does not tell this check that the option
  // was used.
  if (profileGiven && cl.host.memoryProfile) {
    r.error = "--profile and --memory-profile exclude each other";
    return r;
  }
  // Tested before the --script rule, so "play --interactive --script x" reports the window
  // conflict.
  if (cl.interactive && cl.command == CommandLine::Command::Play) {
    r.error = "--interactive drives superhero run, not the window";
    return r;
  }
  // Both would supply the script lines, and even "--script -" is refused, since interactive mode
  // already reads standard input.
  if (cl.interactive && cl.script) {
    r.error = "--interactive reads standard input; it takes no --script";
    return r;
  }
  return r;
}

}  // namespace runner
