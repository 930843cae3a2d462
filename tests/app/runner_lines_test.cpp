// The lines that drive gameplay and what QA checks beyond the basic set: held input, placing,
// waits, the records since a mark, the screen and sound, the monkey, run controls and live
// driving.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/runner/options.h"
#include "app/runner/runner_main.h"
#include "app/runner/script.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/analytics/analytics_service.h"
#include "platform/sdk/attribution/attribution_service.h"
#include "platform/ui/ui.h"
#include "tests/app/script_play.h"

using namespace runner;
using runner_test::Outcome;
using runner_test::ScriptCase;

namespace {

// A character that walks on the engine's axis, jumps on "Jump" and boosts on the touch kit's
// "Boost"; its joystick steers through the virtual axes "MoveX"/"MoveY".
class Walker : public Behaviour {
 public:
  // Scripts reach this value by the quoted name, through expect-static and wait-static.
  static inline RunStatic<int> steps{"Walker.steps", 0};

  Ref<GameObject> door;
  Ref<AudioSource> radio;
  float x = 0;
  int jumps = 0;
  bool jumping = false;
  bool boosting = false;
  bool touchJumping = false;
  float steer = 0;
  float look = 0;
  bool ready = false;
  // Three elements make 0 to 2 the valid indexes; the failing cases below use 3 and 7.
  std::vector<int> scores{1, 2, 3};

  // Script lines find methods and fields by these strings, so renaming one breaks the scripts. The
  // radio is left out because BuildField sets it directly.
  static void Bind(MethodTable<Walker>& m) {
    m.Add("OpenShop", &Walker::OpenShop);
    m.Add("Track", &Walker::Track);
    m.Add("Pay", &Walker::Pay);
    m.Add("PlayRadio", &Walker::PlayRadio);
    m.Add("Quiet", &Walker::Quiet);
    m.Field("door", &Walker::door);
    m.Field("x", &Walker::x);
    m.Field("jumps", &Walker::jumps);
    m.Field("jumping", &Walker::jumping);
    m.Field("boosting", &Walker::boosting);
    m.Field("touchJumping", &Walker::touchJumping);
    m.Field("steer", &Walker::steer);
    m.Field("look", &Walker::look);
    m.Field("ready", &Walker::ready);
    m.Field("scores", &Walker::scores);
  }
  void Update() override {
    // Scaled by frame time, x equals the seconds the axis was held at 1: half a second gives 0.5.
    x += Input::GetAxisRaw("Horizontal") * Time::deltaTime();
    // GetButtonDown is true just in the frame where the press begins, so a press held for 0.25 s
    // still counts as one jump.
    if (Input::GetButtonDown("Jump")) ++jumps;
    jumping = Input::GetButton("Jump");
    boosting = TouchInput::GetButton("Boost");
    touchJumping = TouchInput::GetButton("Jump");
    steer = TouchInput::GetAxis("MoveX");
    look = Input::GetAxis("Mouse X");
    // Happens once, in the first frame past one second. The four effects share that frame, so a
    // script that has waited for one of them finds the others already there.
    if (Time::time() > 1.0 && !ready) {
      ready = true;
      steps = 5;
      Prefs::SetInt("Arrived", 1);
      if (door) door->SetActive(true);
    }
  }
  void OpenShop() { Application::OpenURL("https://example.com/store?asin=42"); }
  // The parameters are an integer, a string and a double, so that the text in a script line, such
  // as level=3 or value=0.5, is compared with each kind.
  void Track() {
    Debug::Log("tracked");
    AnalyticsService::Current().LogEvent(
        "level_start", {{"level", int64_t{3}}, {"mode", std::string("career")}, {"value", 0.5}});
  }
  // Scripts name this record in their own words: ApplovinMax is "max" and INTER is "interstitial".
  // The amount 0.25 has an exact binary form.
  void Pay() {
    AdRevenueData d;
    d.monetizationNetwork = "AppLovin";
    d.mediationNetwork = MediationNetwork::ApplovinMax;
    d.currencyIso4217Code = "USD";
    d.eventRevenue = 0.25;
    AttributionService::Current().LogAdRevenue(d, {{"ad_unit", "u1"}, {"ad_type", "INTER"}});
  }
  void PlayRadio() {
    if (radio) radio->Play();
  }
  void Quiet() { AudioListener::SetVolume(0.5f); }
};

// Builds the one scene the scripts play in. Names, active states and the number of objects are
// part of the expectations below, so an added object can change what a pattern counts or which
// steps the monkey picks.
void BuildField(Runtime& rt, bool brokenButtonShown) {
  auto& walker = rt.CreateObject("Hero").AddComponent<Walker>();
  GameObject& door = rt.CreateObject("Door");
  door.SetActive(false);
  walker.door = Ref(&door);
  auto& stick = rt.CreateObject("Stick").AddComponent<TouchJoystick>();
  stick.horizontalAxisName = "MoveX";
  stick.verticalAxisName = "MoveY";
  rt.CreateObject("BoostButton").AddComponent<TouchButton>().buttonName = "Boost";
  // An on-screen jump button shares its name with the engine's: a press reaches both readers.
  rt.CreateObject("JumpButton").AddComponent<TouchButton>().buttonName = "Jump";
  // With the inactive Crate 4 below, this makes four crates of which three are active, so a count
  // of 3 shows that inactive objects are left out.
  for (const char* n : {"Crate 1", "Crate 2", "Crate 3", "Barrel"}) rt.CreateObject(n);
  rt.CreateObject("Crate 4").SetActive(false);
  GameObject& radio = rt.CreateObject("Radio");
  auto& source = radio.AddComponent<AudioSource>();
  // Keeps the radio stopped until PlayRadio, so the scripts can see both states.
  source.playOnAwake = false;
  source.SetClip("song");
  walker.radio = Ref(&source);
  // Equal on the three axes, so one number is enough for expect-scale.
  radio.transform().SetLocalScale({2, 2, 2});
  // The monkey's playground: buttons, one of which follows a reference that has gone.
  GameObject& ok = rt.CreateObject("OkButton");
  ok.AddComponent<Button>().onClick.AddListener([] { Debug::Log("ok tapped"); });
  GameObject& broken = rt.CreateObject("BrokenButton");
  broken.AddComponent<Button>().onClick.AddListener([] {
    // The reference is empty, and following it raises the game error that the error-log and monkey
    // tests look for.
    Ref<GameObject> gone;
    gone->SetActive(true);
  });
  // Hidden by default, so that ordinary runs cannot tap it and fail.
  broken.SetActive(brokenButtonShown);
  rt.CreateObject("Volume").AddComponent<Slider>();
  // A body falling from high up, for place.
  GameObject& rock = rt.CreateObject("Rock");
  // High enough to keep falling through the test: after one second it has dropped about 4.9 m and
  // is near 495.
  rock.transform().SetPosition({0, 500, 0});
  rock.AddComponent<Rigidbody>();
  rt.CreateObject("Name").AddComponent<InputField>();
}

// A game with one scene, Field, at build index 0 and the broken button hidden. Tests that need the
// button shown replace registerBuildList.
HostOptions FieldOptions() {
  return runner_test::QuietOptions([](Runtime& rt) {
    rt.buildList().Add(0, "Field", [](Runtime& r) { BuildField(r, false); });
  });
}

// Each call starts a new game from the scene's first frame, so nothing carries over between calls.
// The options come by value, which lets a test use the same set for several runs.
Outcome Play(const std::string& text, RunControls controls = {},
             HostOptions options = FieldOptions()) {
  return runner_test::PlayScript("g.script", text, std::move(options), std::move(controls));
}

TEST(GameplayLines, InputHeldByTheScriptReachesTheGame) {
  // Covers each way of holding input: an axis keeps its value until it is set again, a press with
  // a time lets go by itself, and a press without one lasts until release. The second jump is
  // needed to show that a press after a release counts anew, taking jumps from 1 to 2.
  Outcome r = Play(R"(
axis Horizontal 1
wait 0.5
expect-field Walker.x 0.5
axis Horizontal 0
frames 10
expect-field Walker.x 0.5
press Jump 0.25
frames 1
expect-field Walker.jumping true
expect-field Walker.touchJumping true
wait 0.5
expect-field Walker.jumping false
expect-field Walker.touchJumping false
expect-field Walker.jumps 1
press Jump
frames 1
release Jump
frames 1
expect-field Walker.jumps 2
expect-field Walker.jumping false
press Boost
frames 1
expect-field Walker.boosting true
release Boost
frames 1
expect-field Walker.boosting false
joystick Stick 0.5 0
frames 1
expect-field Walker.steer 0.5
joystick Stick release
frames 1
expect-field Walker.steer 0
axis "Mouse X" 0.5
frames 3
expect-field Walker.look 0.5
axis "Mouse X" 0
frames 1
expect-field Walker.look 0
)");
  EXPECT_EQ(r.code, kPassed) << r.err;
}

TEST(GameplayLines, PlacingAndWhereThingsAre) {
  // The barrel is matched at 2.1 within 0.2 and at 2.05 within 0.1, so the last number is the
  // tolerance. In the patterns the star is a wildcard and the question mark is not: "Crate ?"
  // finds nothing although three crates are active. Of the active names only Barrel contains "rr".
  Outcome r = Play(R"(
place Barrel 1 2 3 90
expect-near Barrel 1 2.1 3 0.2
expect-position Barrel 1 2 3
expect-position Barrel 1 2.05 3 0.1
expect-scale Radio 2
expect-count Crate* 3 3
expect-count "Crate ?" 0 0
expect-count *rr* 1 1
expect-count * 10 100
)");
  EXPECT_EQ(r.code, kPassed) << r.err;

  // A placed body ends at rest: three frames later it has hardly moved, where at the speed of
  // its fall (about 10 m/s) it would have dropped some 0.5 m.
  Outcome rest = Play(R"(
wait 1
expect-near Rock 0 495 0 1
place Rock 0 100 0
frames 3
expect-near Rock 0 100 0 0.05
)");
  EXPECT_EQ(rest.code, kPassed) << rest.err;
}

// Each wait plays until its expectation holds, or fails saying what it saw last.
TEST(GameplayLines, WaitsHoldOrSayTheLastValueSeen) {
  // The first wait plays until the walker opens the door just after one second, and the next three
  // then hold at once. An object that does not exist counts as inactive, so the last wait holds
  // too.
  Outcome r = Play(R"(
wait-active Door true 2
wait-field Walker.ready true
wait-pref Arrived 1
wait-static Walker.steps 5
wait-active Nobody false 0.1
)");
  EXPECT_EQ(r.code, kPassed) << r.err;

  // The time limits decide what is seen last. The door opens after one second, so a wait of 0.5 s
  // still sees it inactive, while the waits of 2 s for Arrived and steps go past that moment and
  // report the new values 1 and 5.
  const std::vector<ScriptCase> cases = {
      {"wait-active Door true 0.5",
       "g.script:1: expected object \"Door\" to be active within 0.5 s but it is inactive"},
      {"wait-field Walker.jumps 3 0.2", "expected Walker.jumps = 3 within 0.2 s but it is 0"},
      {"wait-pref Arrived 2 2", "expected Arrived = 2 within 2 s but it holds int 1"},
      {"wait-pref Missing 2 0.1", "but it is not set"},
      {"wait-static Walker.steps 6 2", "expected Walker.steps = 6 within 2 s but it is 5"},
      {"wait-field Walker.scores[7] 1 0.1", "but Walker.scores has 3 elements"},
  };
  ExpectEachEnds(cases, kFailed, [](const std::string& script) { return Play(script); });
}

// What QA checks beyond the basic lines: each holds on a passing case and says why on a failing
// one.
TEST(QaLines, ExpectationsPassAndFail) {
  // Order matters here. The calls come before the expectations that read their records, the sound
  // and volume are checked before and after they change, and the log count grows from 1 to 2 until
  // mark starts it again from 0.
  Outcome r = Play(R"(
call Walker.OpenShop
call Walker.Track
call Walker.Pay
expect-url asin=42
expect-event level_start level=3 mode=career value=0.5
expect-event level_start
expect-revenue max interstitial 0.25
expect-revenue max interstitial
expect-resolution 1280 720
set-field Walker.scores[1] 7
expect-field Walker.scores[1] 7
expect-audio Radio stopped
call Walker.PlayRadio
expect-audio Radio playing
expect-volume 1
call Walker.Quiet
expect-volume 0.5
set-pref Coins int 3
delete-pref Coins
expect-no-pref Coins
expect-log-count tracked 1
call Walker.Track
expect-log-count tracked 2
mark
expect-log-count tracked 0
)");
  EXPECT_EQ(r.code, kPassed) << r.err;

  // Each failing line gets a game of its own, so what one case records cannot satisfy another.
  // Where a call comes first, it shows that a near miss is told apart from nothing at all: a level
  // of 3 instead of 4, or 0.25 instead of 0.5. The barrel stands at the origin, 5 away from 3,4,0,
  // so a tolerance of 4.9 just misses it.
  const std::vector<ScriptCase> cases = {
      {"expect-url asin", "expected a link containing \"asin\" but none was opened"},
      {"call Walker.OpenShop\nmark\nexpect-url asin", "g.script:3: expected a link"},
      {"call Walker.Track\nexpect-event level_start level=4",
       "the last one did not match: its level is \"3\""},
      {"call Walker.Track\nexpect-event level_start stage=1", "it has no parameter stage"},
      {"expect-event level_end",
       "expected an analytics event \"level_end\" since the mark but none"},
      {"call Walker.Pay\nexpect-revenue admob interstitial", "none was recorded"},
      {"call Walker.Pay\nexpect-revenue max rewarded", "none was recorded"},
      {"call Walker.Pay\nexpect-revenue max interstitial 0.5", "there is only one of 0.25"},
      {"expect-resolution 800 600", "expected the resolution 800x600 but it is 1280x720"},
      {"set-field Walker.scores[3] 1",
       "expected Walker.scores[3] to exist but Walker.scores has 3"},
      {"expect-audio Radio playing",
       "expected the sound on \"Radio\" to be playing but it is stopped"},
      {"expect-audio Hero playing", "expected an AudioSource on \"Hero\" but it has none"},
      {"expect-volume 0.2", "expected the volume 0.2 but it is 1"},
      {"set-pref Coins int 3\nexpect-no-pref Coins", "expected no key Coins but it holds int 3"},
      {"call Walker.Track\nexpect-log-count tracked 2",
       "expected 2 log lines containing \"tracked\" since the mark but there were 1"},
      {"expect-position Barrel 0 1 0", "expected \"Barrel\" at 0,1,0 but it is at 0,0,0"},
      {"expect-near Barrel 3 4 0 4.9", "but it is at 0,0,0 (5 away)"},
      {"expect-count Crate* 4 9",
       "expected 4 to 9 active objects matching \"Crate*\" but there are 3"},
      {"expect-scale Radio 1", "expected \"Radio\" at scale 1 but it is 2,2,2"},
      {"press Fly", "expected an engine button or a touch-kit virtual button named \"Fly\""},
      {"axis Sideways 1", "expected an engine axis or a touch-kit virtual axis named \"Sideways\""},
      {"joystick Hero 1 1",
       "expected an active object \"Hero\" with a TouchJoystick but it has none"},
      {"place Nobody 1 2 3", "expected an object \"Nobody\" but no object has that name"},
  };
  ExpectEachEnds(cases, kFailed, [](const std::string& script) { return Play(script); });
}

TEST(QaLines, TryTapAndTryTypeSkipWhatIsNotThere) {
  // Three of these lines have no usable target, because the button is hidden, the name is unknown
  // or the object has no input field. They are skipped and the run still passes; the last two
  // lines prove that the other tap and the typing took effect.
  Outcome r = Play(R"(
try-tap OkButton
try-tap BrokenButton
try-tap Nobody
try-type Hero "Bat Cat"
try-type Name "Bat Cat"
expect-text Name "Bat Cat"
expect-log "ok tapped"
)");
  EXPECT_EQ(r.code, kPassed) << r.err;
  EXPECT_NE(r.out.find("try-tap BrokenButton: skipped: expected an active object \"BrokenButton\" "
                       "with a Button but no active object has that name"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("try-tap Nobody: skipped:"), std::string::npos);
  EXPECT_NE(r.out.find("try-type Hero: skipped: expected an active object \"Hero\" with an "
                       "InputField but it has none"),
            std::string::npos);
  // Works because no skip message in this script mentions that button.
  EXPECT_EQ(r.out.find("OkButton"), std::string::npos) << "a tap that worked prints nothing";
}

TEST(QaLines, DumpJsonIsOneLineWithTheWholeTree) {
  // Both spellings are accepted. Parsing just the first output line proves that the whole tree
  // fits on it, since a document cut at a line break would not parse.
  Outcome r = Play("dump --json\ndump json");
  ASSERT_EQ(r.code, kPassed) << r.err;
  std::istringstream lines(r.out);
  std::string first;
  std::getline(lines, first);
  nlohmann::json j = nlohmann::json::parse(first);
  EXPECT_EQ(j["scene"]["name"], "Field");
  // The checks in the loop run only for objects that are found, so these flags keep a missing
  // object from passing unnoticed.
  bool sawDoor = false, sawButton = false;
  for (const auto& o : j["objects"]) {
    if (o["name"] == "Door") {
      sawDoor = true;
      EXPECT_EQ(o["active"], false) << "inactive objects are listed with their state";
    }
    if (o["name"] == "OkButton") {
      sawButton = true;
      EXPECT_EQ(o["interactable"], true);
      // Index 0 is the first component added to the object, so the transform is not listed ahead
      // of it.
      EXPECT_EQ(o["components"][0]["type"], "Button");
      EXPECT_EQ(o["components"][0]["enabled"], true);
    }
    if (o["name"] == "Hero") {
      EXPECT_EQ(o["components"][0]["type"], "Walker");
    }
  }
  EXPECT_TRUE(sawDoor && sawButton) << first;
  EXPECT_EQ(Play("dump tree").code, kBadScript);
}

// Outside input at the edges: a bad number or byte is a bad line, never a hang or a wrap.
TEST(ScriptEdges, OutOfRangeInputIsABadLine) {
  // The first case gives its length because a plain literal would end at the NUL: \000 takes three
  // octal digits, so the 2 after it is a character of its own and the text has 10. The scene
  // number 4294967298 is 2 to the 32nd plus 2 and would turn into 2 in a 32-bit integer; the
  // message must show it whole.
  const std::vector<ScriptCase> cases = {
      {std::string("frames 1\0002", 10), "g.script:1: a NUL byte in the line"},
      {"frames 1000000000000", "frames: \"1000000000000\" is out of range (0 to 1000000)"},
      {"wait 1e300", "wait: \"1e300\" is out of range (0 to 86400)"},
      {"wait-log x 1e9", "is out of range"},
      {"load-scene 4294967298", "load-scene: no scene \"4294967298\" in the build list"},
      {"timescale 1e300", "timescale: \"1e300\" is out of range (0 to 100)"},
      {"timescale nan", "timescale: \"nan\" is not a number"},
      {"advance-clock 1e300", "advance-clock: \"1e300\" is out of range"},
      {"advance-clock -1e10",
       "g.script:1: advance-clock: \"-1e10\" would take the clock to before 1970"},
      {"set-pref Speed float 1e300", "set-pref: \"1e300\" is out of range"},
      {"axis Horizontal 2", "axis: \"2\" is out of range (-1 to 1)"},
      {"press Jump -1", "press: \"-1\" must not be negative"},
      {"joystick Stick 1", "joystick: \"1\" is not release"},
      {"expect-count a 5 1", "expect-count: MIN 5 is above MAX 1"},
      {"monkey -3", "monkey: \"-3\" is out of range"},
      {"dump --yaml", "dump: \"--yaml\" is not --json"},
      {"expect-event e =3", "expect-event: \"=3\" is not PARAM=VALUE"},
      {"expect-revenue unity banner", "unknown network \"unity\""},
      {"expect-audio Radio loud", "\"loud\" is not playing or stopped"},
  };
  // These end as a bad script and not as a failed expectation, which is how the exit status tells
  // a mistake in the script from one in the game.
  ExpectEachEnds(cases, kBadScript, [](const std::string& script) { return Play(script); });
  // A byte-order mark from an editor is not part of the first line.
  EXPECT_EQ(Play("\xEF\xBB\xBF"
                 "frames 1\nframes 1")
                .code,
            kPassed);
  // The clock may go to the end of 9999 but not past it.
  HostOptions late = FieldOptions();
  // One day before the end of the range: 3600 seconds lead to 01:00 on the same day, while 86400
  // lead to the first moment of the year 10000.
  late.localDate = ParseLocalDate("9999-12-31T00:00:00");
  EXPECT_EQ(Play("advance-clock 3600", {}, late).code, kPassed);
  Outcome past = Play("advance-clock 86400", {}, late);
  EXPECT_EQ(past.code, kBadScript);
  EXPECT_NE(past.err.find("would take the clock to after 9999"), std::string::npos) << past.err;
}

TEST(ScriptEdges, EndlessAndBadFilesAreRefused) {
  Script s;
  std::ostringstream err;
  // This device never reaches an end of file, so the limit has to be applied to the bytes as they
  // are read.
  EXPECT_FALSE(LoadScript("/dev/zero", s, err));
  EXPECT_NE(err.str().find("superhero: the script /dev/zero is larger than 16 MiB"),
            std::string::npos)
      << err.str();

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each command line has one fault, found before any game starts. 1969-12-31T23:59:59 is one
  // second too early, and --trace= has the equals sign but no file after it.
  const Case cases[] = {
      {{"run", "--date", "0000-01-01"}, "--date needs YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS from 1970"},
      {{"run", "--date", "1969-12-31T23:59:59"}, "from 1970 to 9999"},
      {{"run", "--timeout", "0"}, "--timeout needs a number of seconds above 0"},
      {{"run", "--timeout", "soon"}, "--timeout needs a number"},
      {{"run", "--trace="}, "--trace needs a file"},
      {{"run", "--keep-going=yes"}, "--keep-going takes no value"},
      {{"run", "--interactive", "--script", "x"}, "--interactive reads standard input"},
      {{"play", "--interactive"}, "--interactive drives superhero run, not the window"},
  };
  for (const Case& c : cases) {
    std::ostringstream o, e;
    EXPECT_EQ(Main(c.args, o, e), kBadScript);
    EXPECT_NE(e.str().find(c.message), std::string::npos) << e.str();
  }
  // The counterpart of the refusals: the first date allowed, and values given both after an equals
  // sign and as the next argument.
  ParseResult p = ParseCommandLine({"run", "--date", "1970-01-01", "--timeout=2.5", "--keep-going",
                                    "--fail-on-error-log", "--trace", "t.jsonl", "--interactive"});
  ASSERT_EQ(p.error, "");
  // The date is held as seconds since the start of 1970, so the earliest one is 0. It is an
  // optional, distinct from no date given.
  EXPECT_EQ(*p.line.host.localDate, 0);
  EXPECT_EQ(p.line.controls.timeoutSeconds, 2.5);
  EXPECT_TRUE(p.line.controls.keepGoing && p.line.controls.failOnErrorLog && p.line.interactive);
  EXPECT_EQ(p.line.controls.traceFile, "t.jsonl");
}

TEST(RunControls, KeepGoingFailOnErrorLogTimeoutAndTrace) {
  RunControls keep;
  keep.keepGoing = true;
  Outcome r = Play(
      "expect-active Door true\nprint on\nexpect-no-pref Nothing\nexpect-volume 0\n"
      "print done",
      keep);
  EXPECT_EQ(r.code, kFailed);
  EXPECT_NE(r.out.find("on\n"), std::string::npos);
  EXPECT_NE(r.out.find("done\n"), std::string::npos) << "later lines still run";
  EXPECT_NE(r.err.find("g.script:1: expected object \"Door\" to be active"), std::string::npos);
  EXPECT_NE(r.err.find("g.script: 2 of 5 lines failed (lines 1, 4)"), std::string::npos) << r.err;

  RunControls quick;
  quick.timeoutSeconds = 0.3;
  quick.keepGoing = true;  // the limit ends the run all the same
  Outcome slow = Play("frames 1\nwait 86400\nprint never", quick);
  EXPECT_EQ(slow.code, kFailed);
  EXPECT_NE(slow.err.find("g.script:2: the run went past its --timeout of 0.3 s"),
            std::string::npos)
      << slow.err;
  EXPECT_EQ(slow.out, "");

  auto path = std::filesystem::temp_directory_path() / "superhero_runner_trace.jsonl";
  RunControls traced;
  traced.traceFile = path.string();
  traced.keepGoing = true;
  // Five lines of text give three rows: the blank line and the comment leave none but still count,
  // so the rows carry the line numbers 1, 4 and 5.
  Outcome t = Play("frames 3\n\n# a comment\nexpect-volume 0\ntimescale 0.5", traced);
  EXPECT_EQ(t.code, kFailed);
  std::ifstream in(path);
  std::vector<nlohmann::json> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(nlohmann::json::parse(l));
  // An assertion, because the rows are indexed below and a short trace would be read past its end.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["line"], 1);
  EXPECT_EQ(rows[0]["text"], "frames 3");
  EXPECT_EQ(rows[0]["frame"], 3);
  EXPECT_EQ(rows[0]["result"], "ok");
  EXPECT_EQ(rows[1]["line"], 4);
  EXPECT_EQ(rows[1]["result"], "failed");
  EXPECT_NE(rows[1]["reason"].get<std::string>().find("expected the volume 0"), std::string::npos);
  EXPECT_GE(rows[2]["wallEnd"].get<double>(), rows[2]["wallStart"].get<double>());
  // Three frames at 60 per second make 0.05 s. The two later lines play no frames, so the last row
  // still has that time.
  EXPECT_NEAR(rows[2]["time"].get<double>(), 3.0 / 60, 1e-6);
  std::filesystem::remove(path);
}

TEST(RunControls, FailOnErrorLogFailsTheLineThatLogged) {
  RunControls strict;
  strict.failOnErrorLog = true;
  HostOptions o = FieldOptions();
  // Replaces the scene with one where the broken button is shown and can be tapped.
  o.registerBuildList = [](Runtime& rt) {
    rt.buildList().Add(0, "Field", [](Runtime& r) { BuildField(r, true); });
  };
  Outcome r = Play("frames 1\ntap OkButton\ntap BrokenButton\nprint after", strict, o);
  EXPECT_EQ(r.code, kFailed);
  EXPECT_NE(r.err.find(
                "g.script:3: an error was logged (--fail-on-error-log): \"UI listener: a reference "
                "to a missing object was followed\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Play("frames 1\ntap BrokenButton\nprint after", {}, o).code, kPassed)
      << "without the option an error is only logged";
  HostOptions noisy = FieldOptions();
  noisy.registerBuildList = [](Runtime& rt) {
    // The error is logged while the scene is built, before a first line could run. The script is
    // empty to match, and the message names the script without a line number.
    rt.buildList().Add(0, "Field", [](Runtime& r) {
      BuildField(r, false);
      Debug::LogError("building scene Field: something is missing");
    });
  };
  Outcome start = Play("", strict, noisy);
  EXPECT_EQ(start.code, kFailed);
  EXPECT_NE(start.err.find("g.script: an error was logged while the game started "
                           "(--fail-on-error-log): \"building scene Field: something is missing\""),
            std::string::npos)
      << start.err;
}

TEST(Monkey, RepeatsBySeedAndFailsOnlyOnGameErrors) {
  // The last number is the seed: the same seed must print the same steps, and another seed
  // different ones.
  Outcome a = Play("monkey 150 4");
  Outcome b = Play("monkey 150 4");
  Outcome c = Play("monkey 150 5");
  ASSERT_EQ(a.code, kPassed) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
  EXPECT_NE(a.out.find("monkey 1: "), std::string::npos);
  EXPECT_NE(a.out.find("monkey 150: "), std::string::npos);
  // With this seed, 150 steps are enough to reach each kind of control. Changing the scene or how
  // steps are chosen can change that, and the seed or the count may then need adjusting.
  for (const char* kind :
       {": tap OkButton", ": slide Volume ", ": type Name ", ": joystick Stick ", ": press Boost "})
    EXPECT_NE(a.out.find(kind), std::string::npos) << kind << "\n" << a.out;

  HostOptions o = FieldOptions();
  o.registerBuildList = [](Runtime& rt) {
    rt.buildList().Add(0, "Field", [](Runtime& r) { BuildField(r, true); });
  };
  // Played without the error-log option: a scripted tap on this button passes that way, as the
  // test above shows, but the monkey fails by itself on an escaped error. It gets 500 steps to
  // make sure it finds the button.
  Outcome broken = Play("monkey 500 4\nprint never", {}, o);
  EXPECT_EQ(broken.code, kFailed);
  EXPECT_NE(
      broken.err.find("(tap BrokenButton): an error escaped a game callback: \"UI listener: a "
                      "reference to a missing object was followed\""),
      std::string::npos)
      << broken.err;
}

// Live driving: each line is answered before the driver sends the next.
class Driver : public std::streambuf {
 public:
  // Holds the answers by reference, so that stream must outlive the driver.
  Driver(std::vector<std::string> lines, std::ostringstream& answers)
      : lines_(std::move(lines)), answers_(answers) {}
  bool inOrder = true;

 protected:
  // The stream calls this when its buffer is empty, that is, when the runner wants another line.
  // Handing over one line at a time makes each request visible, and running out of lines ends the
  // session.
  int_type underflow() override {
    if (next_ == lines_.size()) return traits_type::eof();
    // The driver waits for the answer to its last line before it writes the next.
    std::string seen = answers_.str();
    long answered = std::count(seen.begin(), seen.end(), '\n');
    // Every answer is one line, so before the third line is sent next_ is 2 and two line breaks
    // must have been written. Once false, the flag stays false.
    if (answered != static_cast<long>(next_)) inOrder = false;
    // Kept in a member because the buffer pointers set below refer to it until the next call.
    current_ = lines_[next_++] + "\n";
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    // The conversion keeps a character with its high bit set from being taken for the end of the
    // input.
    return traits_type::to_int_type(current_[0]);
  }

 private:
  std::vector<std::string> lines_;
  std::ostringstream& answers_;
  size_t next_ = 0;
  std::string current_;
};

TEST(Interactive, EachLineIsAnsweredBeforeTheNext) {
  std::ostringstream answers, err;
  Driver driver({"frames 2", "expect-field Walker.jumps 1", "# a note", "bogus", "press Jump",
                 "frames 1", "expect-field Walker.jumps 1"},
                answers);
  std::istream in(&driver);
  int code = RunInteractive(in, FieldOptions(), answers, err);
  EXPECT_TRUE(driver.inOrder);
  // Seven lines give seven answers: a comment is answered with ok, so a driver can count on one
  // reply for each line. Neither the failed expectation nor the unknown line ends the session, and
  // the jump made afterwards is seen by the last line.
  EXPECT_EQ(answers.str(),
            "ok\n"
            "fail <stdin>:2: expected Walker.jumps = 1 but it is 0\n"
            "ok\n"
            "fail <stdin>:4: unknown line \"bogus\"\n"
            "ok\nok\nok\n");
  // The session had both a failed expectation and an unknown line; the bad line decides the
  // status.
  EXPECT_EQ(code, kBadScript);
}

}  // namespace
