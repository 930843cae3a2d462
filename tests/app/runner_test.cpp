/*
 * Plays short scripts headless and compares how they end with what was expected. A script's text
 * goes through Play to PlayScript and comes back as an Outcome: the exit code, standard output and
 * standard error. The scripts run in two small scenes, Boot and Menu, and many wait for Menu first
 * because the Probe they call, read and set lives there. Other tests drive the parts directly: the
 * parser, the script log, GameHost with its hooks and clock, and the command line through Main and
 * ParseCommandLine. An exit code of 2 means a bad script or command line, 1 a failed expectation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/game_host.h"
#include "app/runner/runner_main.h"
#include "app/runner/script.h"
#include "tests/app/script_play.h"
#include "tests/app/test_scenes.h"

using namespace runner;

namespace {

using runner_test::Outcome;
using runner_test::ScriptCase;

// Returns a new value at each call, so a test can add hooks or a profile path to its own copy
// without touching the next test.
HostOptions TestOptions() { return runner_test::QuietOptions(runner_test::RegisterTestScenes); }

// The default argument is evaluated at each call, so scripts don't share options. The name
// t.script is what the expected messages start with, as in "t.script:2:".
Outcome Play(const std::string& text, HostOptions options = TestOptions()) {
  return runner_test::PlayScript("t.script", text, std::move(options));
}

TEST(ScriptParse, WordsQuotesCommentsAndLineNumbers) {
  Script s;
  ASSERT_FALSE(ParseScript("f",
                           "# heading\n\n  frames 3\r\nexpect-text Title \"Hello  world\"\n"
                           "\t# indented comment\nprint a \"\" \"say \\\"hi\\\" \\\\\"\n",
                           s));
  ASSERT_EQ(s.lines.size(), 3u);
  EXPECT_EQ(s.lines[0].number, 3);
  // The line ends in \r\n; the carriage return must not stick to the last word, or "3" would no
  // longer compare equal.
  EXPECT_EQ(s.lines[0].words, (std::vector<std::string>{"frames", "3"}));
  EXPECT_EQ(s.lines[1].number, 4);
  // Quotes join words and keep the two spaces inside them as they are.
  EXPECT_EQ(s.lines[1].words, (std::vector<std::string>{"expect-text", "Title", "Hello  world"}));
  EXPECT_EQ(s.lines[2].number, 6);
  EXPECT_EQ(s.lines[2].words, (std::vector<std::string>{"print", "a", "", "say \"hi\" \\"}));
}

TEST(ScriptParse, UnterminatedQuoteNamesItsLine) {
  Script s;
  auto issue = ParseScript("f", "frames 1\nexpect-log \"half\n", s);
  // ParseScript returns something only on failure, so this has to hold before the issue is read
  // below.
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->line, 2);
  EXPECT_NE(issue->message.find("unterminated quote"), std::string::npos);
}

// Every class of bad script stops with exit 2 and FILE:LINE: the reason.
TEST(ScriptRun, BadScriptsExitTwoWithTheirReason) {
  // Each message is a piece of standard error. Cases that begin with wait-scene Menu put the bad
  // line second, hence the t.script:2. The limits 0 to 10 m/s in the speed case come from the
  // range Probe::Bind gives its speed field.
  const std::vector<ScriptCase> cases = {
      {"bogus 1", "t.script:1: unknown line \"bogus 1\""},
      {"frames", "t.script:1: wrong argument count for frames: 0 given; usage: frames N"},
      {"frames two", "t.script:1: frames: \"two\" is not a whole number"},
      {"wait -1", "must not be negative"},
      {"wait-scene Nowhere", "no scene \"Nowhere\" in the build list"},
      {"expect-static Nobody.home 1", "unknown static \"Nobody.home\""},
      {"ads max popup fill", "unknown format \"popup\""},
      {"network wifi", "\"wifi\" is not none, carrier or lan"},
      {"set-pref Coins int 1.5", "\"1.5\" is not an int"},
      {"wait-scene Menu\ncall Ghost.Boo", "t.script:2: unknown component type \"Ghost\""},
      {"wait-scene Menu\ncall Probe.Jump", "t.script:2: Probe has no method \"Jump\""},
      {"wait-scene Menu\ncall Probe.Add", "Probe.Add takes one argument, 0 given"},
      {"wait-scene Menu\ncall Probe.Hit 1", "Probe.Hit takes no argument, 1 given"},
      {"wait-scene Menu\ncall Probe.Add lots", "Probe.Add takes an int, not \"lots\""},
      {"wait-scene Menu\ncall Probe.Arm maybe", "Probe.Arm takes true or false"},
      {"wait-scene Menu\nexpect-field Probe.colour 1", "Probe has no field \"colour\""},
      {"wait-scene Menu\nexpect-field Probe.items 1", "is a list: pick an element"},
      {"wait-scene Menu\nexpect-field Probe.count many", "\"many\" is not a whole number"},
      {"wait-scene Menu\nset-field Probe.panel x", "cannot be set from a script"},
      {"wait-scene Menu\nset-field Probe.speed 10.5", "t.script:2: set-field Probe.speed: 10.5 is outside 0 to 10 m/s"},
      {"wait-scene Menu\nset-static Probe.hits lots", "t.script:2: set-static Probe.hits:"},
  };
  // The lambda is needed because Play takes a second, defaulted parameter, while ExpectEachEnds
  // wants a function of the script alone.
  ExpectEachEnds(cases, kBadScript, [](const std::string& script) { return Play(script); });
}

TEST(ScriptRun, LinesAreCheckedBeforeAnythingPlays) {
  Outcome r = Play("print started\nframes 1\nteleport home");
  EXPECT_EQ(r.code, kBadScript);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("t.script:3: unknown line \"teleport home\""), std::string::npos);
}

// A failed expectation stops the script with exit 1; later lines do not run.
// A soak logs for hours without a mark: the window holds a bounded amount, and the texts
// the script asks about keep their exact answers however much went past.
TEST(ScriptLogTest, ALongWindowStaysBoundedAndKeepsWhatTheScriptAsksFor) {
  ScriptLog log;
  auto write = [&](const std::string& text, LogLevel level = LogLevel::Info) {
    log.Write(LogLine{level, text});
  };
  // Watched before the first write, so both needle lines come under the watch although 1.2 million
  // other lines are written between them.
  log.Watch("needle");
  write("boot");
  write("needle 1");
  // Kept one by one, these would take 9 bytes times a million; the count must stay exact while the
  // log holds less than 4096 bytes.
  for (int i = 0; i < 1000000; ++i) write("ad loaded");  // one line written again and again
  EXPECT_EQ(log.Count("ad loaded"), 1000000u);
  EXPECT_LT(log.keptBytes(), 4096u);
  // Distinct texts can't be folded into one entry with a count, so here the size limit itself is
  // put to the test.
  for (int i = 0; i < 200000; ++i) write("frame " + std::to_string(i));  // every line new
  write("needle 2");
  EXPECT_LE(log.keptBytes(), ScriptLog::kMaxKeptBytes);
  EXPECT_EQ(log.Count("needle"), 2u);
  EXPECT_EQ(log.FirstContaining("needle"), "needle 1");
  EXPECT_TRUE(log.Contains("frame 199999"));
  size_t from = 0;
  EXPECT_TRUE(log.ContainsFrom(from, "needle"));
  // A mark hides what came before it, for watched texts and for the newest lines alike.
  log.Mark();
  EXPECT_FALSE(log.Contains("needle"));
  EXPECT_FALSE(log.Contains("frame 199999"));

  // wait-log's cursor: a line seen before and written again cannot match now.
  from = 0;
  write("a");
  // The miss leaves the cursor where the next search carries on. The second "a" repeats a text
  // already passed, and the "b" after it must still be found from there.
  EXPECT_FALSE(log.ContainsFrom(from, "b"));
  write("a");
  write("b");
  EXPECT_TRUE(log.ContainsFrom(from, "b"));

  // Errors: the first unseen one is reported, and only the last few are held.
  size_t seen = 0;
  for (int i = 0; i < 100000; ++i) write("error " + std::to_string(i), LogLevel::Error);
  // Errors are held apart from the window, which is why the bound grows by 64 bytes for each one
  // kept; "error 99999" is 11 characters long.
  EXPECT_LE(log.keptBytes(), ScriptLog::kMaxKeptBytes + 64 * ScriptLog::kMaxKeptErrors);
  EXPECT_TRUE(log.NewError(seen));
  // One call moves the cursor past the whole backlog, not just past the error it reports, so the
  // next call finds nothing until another error is written.
  EXPECT_EQ(seen, 100000u);
  EXPECT_FALSE(log.NewError(seen));
  write("error last", LogLevel::Error);
  EXPECT_EQ(log.NewError(seen), "error last");
}

TEST(ScriptRun, FailedExpectationsExitOne) {
  struct Case {
    std::string script, message;
  };
  // Scripts start in Boot, and Booter loads Menu one second after its Start. That is why waiting
  // 0.5 s for Menu fails. In the last case the first Next leaves Boot, so a frame later there is
  // no Booter left to call.
  const Case cases[] = {
      {"expect-scene Menu",
       "t.script:1: expected scene \"Menu\" but the active scene is \"Boot\" (0)"},
      {"wait-scene Menu 0.5",
       "expected scene \"Menu\" within 0.5 s but the active scene is \"Boot\" (0)"},
      {"wait-log \"never said\" 2", "expected a log line containing \"never said\" within 2 s"},
      {"frames 1\nexpect-log \"never said\"", "t.script:2: expected a log line containing"},
      {"frames 1\nexpect-no-log boot", "but one was written: \"boot started\""},
      {"frames 1\nmark\nexpect-log boot", "t.script:3: expected a log line containing \"boot\""},
      {"expect-pref Coins 5", "expected Coins = 5 but it is not set"},
      {"set-pref Coins int 4\nexpect-pref Coins 5", "expected Coins = 5 but it holds int 4"},
      {"set-pref Name string Bo\nexpect-pref Name 5", "but it holds string \"Bo\""},
      {"expect-timescale 0", "expected time scale 0 but it is 1"},
      {"expect-active Boot false", "expected object \"Boot\" to be inactive but it is active"},
      {"expect-active Nobody true", "but no object has that name"},
      {"wait-scene Menu\nexpect-field Probe.count 3", "expected Probe.count = 3 but it is 0"},
      {"wait-scene Menu\nexpect-field Probe.items[5] active", "Probe.items has 2 elements"},
      {"expect-static Probe.hits 2", "expected Probe.hits = 2 but it is 0"},
      {"call Booter.Next\nframes 1\ncall Booter.Next",
       "t.script:3: expected an enabled Booter on an active object but there is none"},
  };
  for (const Case& c : cases) {
    // The added print is a tripwire: if "after" reaches the output, the script went on past its
    // failed line.
    Outcome r = Play(c.script + "\nprint after");
    EXPECT_EQ(r.code, kFailed) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
    EXPECT_EQ(r.out.find("after"), std::string::npos) << c.script;
  }
}

TEST(ScriptRun, AWalkThatHolds) {
  Outcome r = Play(R"(
wait-log "boot started"
wait-scene Menu
expect-scene 1
call Probe.Add 5
call Probe.Add -2
expect-field Probe.count 3
call Probe.Rename "two words"
expect-field Probe.label "two words"
call Probe.SetSpeed 2
expect-field Probe.speed 2.00001
call Probe.Arm true
expect-field Probe.armed true
set-field Probe.spot 4,5,6
expect-field Probe.spot 4,5,6.00002
set-field Probe.speed 10
expect-field Probe.speed 10
expect-field Probe.panel inactive
expect-field Probe.items[0] active
expect-field Probe.other false
call Probe.Crash
expect-log "a reference to a missing object was followed"
expect-field Probe.panel null
set-static Probe.gauge 0.25
expect-static Probe.gauge 0.25001
set-pref Speed float 1.5
expect-pref Speed 1.50001
delete-pref Speed
expect-timescale 1
advance-clock 3600
background
foreground
network none
ads max interstitial nofill
ad-user close
print "all good"
dump
)");
  EXPECT_EQ(r.code, kPassed) << r.err;
  EXPECT_NE(r.out.find("all good\n"), std::string::npos);
  EXPECT_NE(r.out.find("scene Menu (1)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Root [Probe]"), std::string::npos) << r.out;
  // Second is active while its Probe is disabled, so the object is dumped with the component
  // marked off. Panel is inactive itself and is left out.
  EXPECT_NE(r.out.find("  Second [Probe (off)]"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Panel"), std::string::npos) << "inactive objects are not dumped";
}

// A restart quits the app: run state is back at its start, the profile stays.
TEST(ScriptRun, RestartClearsRunStateAndKeepsTheProfile) {
  // Hit is called once on each side of the restart, and hits must be 1 both times: a static that
  // survived would show 2. The log does survive, so the "hit 1" written before the restart is
  // still found in the new run.
  const std::string script = R"(
wait-scene Menu
call Probe.Hit
expect-static Probe.hits 1
set-pref Coins int 7
set-pref Nick string "Bat Cat"
network carrier
restart
expect-scene Boot
expect-static Probe.hits 0
expect-pref Coins 7
expect-pref Nick "Bat Cat"
expect-log "hit 1"
wait-scene Menu
call Probe.Hit
expect-static Probe.hits 1
)";
  // The second Play only runs if the check fails, to show its error text.
  EXPECT_EQ(Play(script).code, kPassed) << Play(script).err;

  auto dir = std::filesystem::temp_directory_path() / "superhero_runner_restart";
  // Clears what an interrupted earlier run may have left, as old prefs would blur what this one
  // proves.
  std::filesystem::remove_all(dir);
  HostOptions file = TestOptions();
  // The quiet options keep the profile in memory; this has to be off for the path below to count.
  file.memoryProfile = false;
  file.profilePath = (dir / "profile.db").string();
  Outcome r = Play(script, file);
  EXPECT_EQ(r.code, kPassed) << r.err;
  // A second run on the same file still finds the profile.
  EXPECT_EQ(Play("expect-pref Coins 7", file).code, kPassed);
  std::filesystem::remove_all(dir);
}

// The window drives the script's frames and takes its screenshots through the host's hooks.
TEST(GameHostTest, FrontEndHooksPlayFramesAndTakeScreenshots) {
  HostOptions o = TestOptions();
  int frames = 0, starts = 0;
  std::vector<std::string> shots;
  // The host leaves the frame to this hook, which has to call PlayFrame itself for the game to
  // advance. Returning false means the window is closed.
  o.frame = [&](GameHost& host) {
    ++frames;
    host.PlayFrame();
    return frames < 100;  // the player closes the window at the 100th frame
  };
  // Called for each runtime, so a restart makes it two. At that moment the build list is still
  // empty.
  o.runtimeStarted = [&](Runtime& rt) {
    ++starts;
    EXPECT_EQ(rt.buildList().Find(0), nullptr) << "attached before the scenes are built";
  };
  // The return value alone decides: a.png also sets the error text but returns true, and the
  // script goes on.
  o.screenshot = [&](const std::string& path, std::string& error) {
    shots.push_back(path);
    error = "disk full";
    return path != "full.png";
  };
  Outcome r = Play("frames 3\nscreenshot a.png\nrestart\nwait-scene Menu\nscreenshot full.png", o);
  EXPECT_EQ(r.code, kFailed);
  EXPECT_NE(r.err.find("t.script:5: screenshot full.png: disk full"), std::string::npos) << r.err;
  EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "full.png"}));
  EXPECT_EQ(starts, 2);
  // Three frames, then about 60 more while Boot runs its second before Menu. That stays under the
  // 100 at which the hook closes the window.
  EXPECT_GT(frames, 3);

  // The hook counts through a reference, so the count must start again from zero for the close to
  // come at frame 100 of this run.
  frames = 0;
  r = Play("wait 10\nprint never", o);
  EXPECT_EQ(r.code, kFailed);
  EXPECT_NE(r.err.find("t.script:1: the window was closed"), std::string::npos) << r.err;
  // Ten seconds would take some 600 frames; exactly 100 shows that none is played once the window
  // is closed.
  EXPECT_EQ(frames, 100);

  // Without a screenshot hook the line is understood but can't be done, so it ends as a failure,
  // not as a bad script.
  r = Play("screenshot a.png");
  EXPECT_EQ(r.code, kFailed);
  EXPECT_NE(r.err.find("screenshot needs the window: superhero play --script"), std::string::npos);
}

TEST(GameHostTest, DateSetsTheLocalWallClockAndRestartCarriesItOn) {
  HostOptions o = TestOptions();
  o.localDate = ParseLocalDate("2026-02-28T23:30:00");
  GameHost host(o);
  EXPECT_EQ(DateTime::Now().ToString(), "2026-02-28 23:30:00");
  host.runtime().AdvanceWallClock(3600);
  for (int i = 0; i < 60; ++i) host.Frame();
  host.Restart();
  // 23:30:00 plus 3600 seconds is 00:30:00 on 1 March, 2026 being no leap year, and the 60 frames
  // add the last second. Restart must carry both on, not go back to the date given.
  EXPECT_EQ(DateTime::Now().ToString(), "2026-03-01 00:30:01");
  EXPECT_FALSE(ParseLocalDate("2026-13-01"));
}

TEST(CommandLine, OptionsHelpAndErrors) {
  std::ostringstream out, err;
  EXPECT_EQ(Main({"--help"}, out, err), 0);
  for (const char* word : {"--script",
                           "--profile",
                           "--memory-profile",
                           "--seed",
                           "--date",
                           "--fps",
                           "--network",
                           "--ads-config",
                           "--remote-config",
                           "--log",
                           "--quiet",
                           "--force-log",
                           "frames N",
                           "wait SECONDS",
                           "wait-scene",
                           "wait-log",
                           "call TYPE.METHOD",
                           "tap OBJECT",
                           "type OBJECT TEXT",
                           "expect-log",
                           "expect-no-log",
                           "mark",
                           "expect-pref",
                           "set-pref",
                           "delete-pref",
                           "expect-active",
                           "expect-text",
                           "expect-scene",
                           "expect-timescale",
                           "expect-field",
                           "set-field",
                           "expect-static",
                           "set-static",
                           "network none",
                           "ads NETWORK",
                           "ad-user",
                           "background",
                           "foreground",
                           "advance-clock",
                           "restart",
                           "dump",
                           "print"})
    EXPECT_NE(out.str().find(word), std::string::npos) << word;

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Both "--seed 9" and "--seed=9" forms appear. After --seed, "-3" is taken as its value despite
  // the dash, so the complaint is about the number. The last case parses well and fails only when
  // the script is read.
  const Case cases[] = {
      {{}, "a command is needed"},
      {{"fly"}, "unknown command \"fly\""},
      {{"run", "--turbo"}, "unknown option \"--turbo\""},
      {{"run", "--seed"}, "--seed needs a value"},
      {{"run", "--seed", "-3"}, "--seed needs a whole number"},
      {{"run", "--fps=0"}, "--fps needs a whole number from 1 to 1000"},
      {{"run", "--date", "tomorrow"}, "--date needs YYYY-MM-DD"},
      {{"run", "--network", "wifi"}, "--network needs none, carrier or lan"},
      {{"run", "--quiet=yes"}, "--quiet takes no value"},
      {{"run", "--memory-profile", "--profile", "/tmp/x.db"}, "exclude each other"},
      {{"run", "--memory-profile", "--script", "/nonexistent/x.script"}, "cannot read the script"},
  };
  for (const Case& c : cases) {
    std::ostringstream o, e;
    EXPECT_EQ(Main(c.args, o, e), 2);
    EXPECT_NE(e.str().find(c.message), std::string::npos) << e.str();
  }

  // The lone "-" must be taken as the value of --script, not as another option.
  ParseResult p = ParseCommandLine({"run", "--memory-profile", "--seed=9", "--fps", "30", "--date",
                                    "2026-05-01", "--network", "none", "--quiet", "--force-log",
                                    "--script", "-"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.line.host.memoryProfile);
  EXPECT_EQ(p.line.host.seed, 9u);
  EXPECT_EQ(p.line.host.fps, 30);
  EXPECT_EQ(p.line.host.network, NetworkReachability::NotReachable);
  EXPECT_EQ(*p.line.script, "-");
}

// Help and parsing read one table: every option help lists is taken, a flag without a value
// and an option with one.
TEST(CommandLine, EveryOptionTheHelpListsIsParsed) {
  // Cut before the script lines, so only command-line options are counted.
  std::istringstream help(UsageText().substr(0, UsageText().find("\nscript lines (")));
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    // "  --name ARG  help" or "  --name  help": one space before an argument.
    const size_t end = line.find(' ', 2);
    // For "  --seed N" the space is at 8, the name is the 6 characters from 2, and the N at 9
    // means an argument. A second space there means a flag. With nothing after the name, end is
    // npos, end + 1 wraps to 0, and the space at line[0] makes it a flag too.
    const std::string name = line.substr(2, end - 2);
    const bool flag = end + 1 >= line.size() || line[end + 1] == ' ';
    ++options;
    // The value x may well be refused, so the checks below rule out only an unknown name or a
    // wrong idea of whether a value is taken.
    ParseResult p = ParseCommandLine(flag ? std::vector<std::string>{"run", name}
                                          : std::vector<std::string>{"run", name + "=x"});
    SCOPED_TRACE(name);
    EXPECT_EQ(p.error.find("unknown option"), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find(flag ? "takes no value" : "needs a value"), std::string::npos) << p.error;
  }
  // Guards against a change in the help's layout that would leave the loop with nothing to check.
  // Adding or removing an option means changing this number.
  EXPECT_EQ(options, 18);
}

TEST(CommandLine, BadAdsConfigIsRefusedAtStart) {
  auto path = std::filesystem::temp_directory_path() / "superhero_bad_ads.json";
  { std::ofstream(path) << "{ \"interstitial_seconds\": \"long\" }"; }
  HostOptions o = TestOptions();
  o.adsConfig = path.string();
  std::ostringstream out, err;
  Script s;
  // The script is empty, so the refusal can only come from the ads file.
  EXPECT_EQ(RunScript(s, o, out, err), kBadScript);
  EXPECT_NE(err.str().find("--ads-config"), std::string::npos) << err.str();
  std::filesystem::remove(path);
}

}  // namespace
