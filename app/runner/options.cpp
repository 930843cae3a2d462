#include "app/runner/options.h"

#include <cerrno>
#include <cstdlib>

namespace runner {
namespace {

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
  --date YYYY-MM-DD[THH:MM:SS]    local wall-clock time at start (the run then uses UTC offset
                                  0, so it repeats on every machine)
  --fps N                         frames per second of the virtual clock, 1 to 1000 (default 60)
  --network none|carrier|lan      reachability at start (default lan)
  --ads-config FILE               the ad simulation's settings (default data/ads_sim.json)
  --remote-config FILE|URL|offline  where remote configuration comes from (default the bundled
                                  data/remote_config.json)
  --log FILE                      also append the game log to FILE
  --quiet                         no game log on standard output; only script output and
                                  failures
  --force-log                     keep log lines flowing where the game switches its log off
  Options also take the form --name=value.

script lines (blank lines and lines starting with # are ignored; arguments are split on
spaces; "..." quotes one argument, \" and \\ inside quotes):
  frames N                        play N frames
  wait SECONDS                    play frames covering SECONDS of unscaled time
  wait-scene NAME-OR-INDEX [TIMEOUT]  play until that scene is active and has run its first
                                  frame (TIMEOUT seconds of unscaled time, default 60)
  wait-log TEXT [TIMEOUT]         play until a log line since the last mark contains TEXT
                                  (default 60 s)
  call TYPE.METHOD [ARG]          call a bound method of the first enabled component of that
                                  type on an active object (active scene first, then
                                  persistent objects); ARG converted to the method's type
  tap OBJECT                      click the Button on the first active object of that name
                                  (fails when not interactable)
  type OBJECT TEXT                set an InputField's text and fire its end-edit
  expect-log TEXT                 a log line since the last mark (or the start) contains TEXT
  expect-no-log TEXT              no log line since the last mark contains TEXT
  mark                            start a new window for expect-log, expect-no-log, wait-log
  expect-pref KEY VALUE           the stored value, compared as its stored type
  set-pref KEY int|float|string VALUE
  delete-pref KEY
  expect-active OBJECT true|false whether an object of that name is active in the hierarchy
  expect-text OBJECT TEXT         the text of the Text, TextMesh or InputField on the object
  expect-scene NAME-OR-INDEX      the active scene
  load-scene NAME-OR-INDEX        load a scene as the game does (at the end of the next frame)
  expect-timescale VALUE          the game time scale (within 1e-4)
  timescale VALUE                 set the game time scale (as a paused dialog does)
  expect-field TYPE.FIELD[i] VALUE  a bound field of the first such component (enabled ones on
                                  active objects first): numbers, bools and strings as
                                  themselves (floats within 1e-4); a Ref to a GameObject as
                                  active/inactive, to a Text, TextMesh or InputField as its
                                  text, to an Image as its fill amount, to a Slider as its
                                  value, to a Button as interactable true/false, to another
                                  component as enabled true/false, an empty Ref as null;
                                  [i] picks an element of a list field
  set-field TYPE.FIELD VALUE      set a bound value field of that component
  expect-static CLASS.NAME VALUE  a run-state static by its qualified name
  set-static CLASS.NAME VALUE
  network none|carrier|lan        reachability reported from now on
  ads NETWORK FORMAT fill|nofill  NETWORK max or admob; FORMAT interstitial, rewarded, banner,
                                  mrec, appopen: whether loads from now on succeed
  ad-user complete|close|click    what the simulated user does with the next full-screen ad
  background / foreground         the app leaves / returns to the foreground
  advance-clock SECONDS           jump the wall clock without playing frames
  restart                         quit the app and start it again on the same profile (run
                                  state cleared; network, ad fill and wall clock carry on)
  dump                            print the active objects of the loaded scenes as a tree
  print TEXT...                   print the rest of the line
  screenshot FILE                 write what the window shows to FILE (PNG); needs the window:
                                  superhero play --script

exit status: 0 every line held; 1 the first failed expectation (FILE:LINE: expected ... but
...); 2 a bad script or command line (FILE:LINE: and the reason).
)";

bool ParseInt(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

}  // namespace

const char* UsageText() { return kUsage; }

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  CommandLine& cl = r.line;
  if (args.empty()) {
    r.error = "a command is needed: run, play or --help";
    return r;
  }
  const std::string& cmd = args[0];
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
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto flag = [&]() {
      if (inlineValue) r.error = name + " takes no value";
      return !inlineValue;
    };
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
    if (name == "--help" || name == "-h") {
      cl.command = CommandLine::Command::Help;
      return r;
    } else if (name == "--script") {
      if (!value(v)) return r;
      cl.script = v;
    } else if (name == "--profile") {
      if (!value(v)) return r;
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
      if (!ParseInt(v, n) || n < 0 || n > 0xFFFFFFFFLL) {
        r.error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
        return r;
      }
      cl.host.seed = static_cast<uint32_t>(n);
    } else if (name == "--date") {
      if (!value(v)) return r;
      cl.host.localDate = ParseLocalDate(v);
      if (!cl.host.localDate) {
        r.error = "--date needs YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, not \"" + v + "\"";
        return r;
      }
    } else if (name == "--fps") {
      if (!value(v)) return r;
      long long n;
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
    } else if (name == "--ads-config") {
      if (!value(v)) return r;
      cl.host.adsConfig = v;
    } else if (name == "--remote-config") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--remote-config needs FILE, URL or offline";
        return r;
      }
      cl.host.remoteConfig = v;
    } else if (name == "--log") {
      if (!value(v)) return r;
      cl.host.logFile = v;
    } else if (name == "--quiet") {
      if (!flag()) return r;
      cl.host.quiet = true;
    } else if (name == "--force-log") {
      if (!flag()) return r;
      cl.host.forceLog = true;
    } else {
      r.error = "unknown option \"" + args[i] + "\" (see superhero --help)";
      return r;
    }
  }
  if (profileGiven && cl.host.memoryProfile) {
    r.error = "--profile and --memory-profile exclude each other";
    return r;
  }
  return r;
}

}  // namespace runner
