// The runner at its edges: bad options and files end as bad options with a clear message, a
// profile owned by another copy of the game is refused, and a run that could not save says
// so in its exit status. Real files and real processes throughout.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/runner/runner_main.h"
#include "app/runner/script.h"
#include "platform/engine/data_files.h"
#include "platform/level/level_data.h"
#include "platform/store/profile_store.h"
#include "tests/sdk/remote_config/loopback_server.h"
#include "tests/support/holder.h"

using namespace runner;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own and calls the runner's Main inside the test process,
// with its two output streams caught as strings.
class EdgesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the path, which is why it is wiped before use.
    dir_ = fs::temp_directory_path() / ("superhero-edges-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Undoes a data folder chosen during the test before that folder is deleted, so the next test
    // does not start with its path.
    SetDataDirectory("");
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  struct Outcome {
    int code;
    std::string out, err;
  };
  Outcome Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = Main(args, out, err);
    return {code, out.str(), err.str()};
  }

  fs::path dir_;
};

TEST_F(EdgesTest, BadOptionsAndFilesAreBadOptions) {
  const std::string fifo = Path("fifo");
  // Opening a FIFO to read normally blocks until a writer comes, and none does here. A runner that
  // opened it without checking the file type would hang instead of failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string script = Write("t.script", "frames 2\n");
  // 1e400 is well-formed JSON but beyond a double, whose largest value is about 1.8e308.
  const std::string huge = Write("huge.json", R"({"networks": {"max": {"formats":
      {"banner": {"revenue": 1e400}}}}})");
  // The brackets balance, so depth is the only thing wrong with this file. 100000 levels could
  // exhaust the stack of a recursive parser that set no limit.
  const std::string deep = Write(
      "deep.json", "{\"currency\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  struct Case {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"--profile", fifo},
       "cannot open the profile " + fifo + ": " + fifo + " is not a regular file"},
      {{"--profile", "/dev/null"}, "/dev/null is not a regular file"},
      {{"--ads-config", fifo}, "--ads-config: " + fifo + ": not a regular file"},
      {{"--ads-config", "/dev/urandom"}, "--ads-config: /dev/urandom: not a regular file"},
      {{"--ads-config", huge},
       "--ads-config: " + huge +
           ": a number too large to hold at networks.max.formats.banner.revenue"},
      {{"--ads-config", deep},
       "--ads-config: " + deep + ": nested deeper than 64 levels at currency"},
      {{"--remote-config", fifo}, "not a regular file"},
      {{"--data", Path("none")}, "--data needs a folder, and \"" + Path("none") + "\" is not one"},
      {{"--data", script}, "is not one"},
      {{"--date", "0000-01-01"}, "--date needs YYYY-MM-DD"},
      {{"--date", "10000-01-01"}, "--date needs YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run", "--seed", "1", "--quiet", "--script", script};
    // The other cases get a working profile, so the option under test is the only bad one.
    if (c.options[0] != "--profile") args.push_back("--memory-profile");
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome r = Run(args);
    EXPECT_EQ(r.code, kBadScript) << c.options[0] << " " << c.options[1] << "\n" << r.err;
    // Matched as a part of the output, so a case may give just the telling words.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Bad files in the data folder are warnings naming the file, the key and the reason; the
// game plays on its built-in values for those keys and reaches the main menu.
TEST_F(EdgesTest, BadDataFilesKeepTheBuiltInValues) {
  const std::string data = Path("data");
  fs::create_directories(data);
  std::ofstream(data + "/game_config.json")
      << R"({"shell": {"start": {"companyLogoSeconds": 1e400}}})";
  // These brackets are never closed, but the depth limit is reached long before the parser could
  // notice.
  std::ofstream(data + "/ads_sim.json") << "{\"x\": " + std::string(100000, '[') + "}";
  ASSERT_EQ(mkfifo((data + "/remote_config.json").c_str(), 0600), 0);
  const std::string script = Write("t.script",
                                   "wait-scene MainMenu 60\n"
                                   "expect-scene MainMenu\n");
  const std::string log = Path("game.log");
  // All three bad files are met in one run, so none of them may stop the others from being
  // reported or the menu from opening.
  Outcome r = Run({"run", "--memory-profile", "--seed", "1", "--force-log", "--quiet", "--log", log,
                   "--data", data, "--script", script});
  EXPECT_EQ(r.code, kPassed) << r.out << r.err;
  std::ifstream in(log);
  std::string lines((std::istreambuf_iterator<char>(in)), {});
  for (const std::string& line : {
           "game config: " + data +
               "/game_config.json: a number too large to hold at "
               "shell.start.companyLogoSeconds; built-in values are used",
           "ads: " + data + "/ads_sim.json: nested deeper than 64 levels at x[0][0]",
           data + "/remote_config.json: not a regular file",
       }) {
    // The expected x[0][0] may be just the start of a longer path, since a part of the log is
    // enough.
    EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
  }
}

TEST_F(EdgesTest, ASecondCopyOfTheGameIsRefusedAndNeverPlaysUnsaved) {
  const std::string profile = Path("profile.db");
  const std::string script = Write("t.script", "set-pref Coins int 9\nframes 2\n");
  {
    // Holds the profile until the inner block ends; the runs inside the block meet the lock and
    // the one after it does not.
    Holder first([&] {
      // Static, so the open store and its lock outlast the callback.
      static std::unique_ptr<SettingsStore> held;
      held = OpenProfile(profile).store;
      return held != nullptr;
    });
    // However the path is spelled: the file is locked, not its name.
    const std::string link = Path("link.db");
    std::filesystem::create_symlink(profile, link);
    for (const std::string& spelling : {profile, link}) {
      Outcome r = Run({"run", "--profile", spelling, "--seed", "1", "--quiet", "--remote-config",
                       "offline", "--script", script});
      EXPECT_EQ(r.code, kBadScript);
      // The message must repeat the path as it was typed, even when that is the link.
      EXPECT_NE(r.err.find("superhero: the profile " + spelling +
                           " is in use by another copy of the game"),
                std::string::npos)
          << r.err;
    }
  }
  // The same script now passes, which shows that the refusals came from the lock and not from the
  // profile or the options.
  Outcome r = Run({"run", "--profile", profile, "--seed", "1", "--quiet", "--remote-config",
                   "offline", "--script", script});
  EXPECT_EQ(r.code, kPassed) << r.err;
  // Opens the file afresh, so the 9 must have reached the disk and the run must have let go of the
  // profile.
  EXPECT_EQ(OpenProfile(profile).store->GetInt("Coins"), 9);
}

TEST_F(EdgesTest, ARunThatCouldNotSaveExitsNonZero) {
  const std::string profile = Path("profile.db");
  // Creates the database and closes it again within the statement, so the writer below finds a
  // finished file that nobody holds.
  OpenProfile(profile).store->SetInt("Coins", 1);
  const std::string script = Write("t.script", "set-pref Coins int 9\nframes 2\n");
  Holder writer([&] {
    static sqlite3* db = nullptr;
    sqlite3_open(profile.c_str(), &db);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything. The static
    // connection never commits, so the lock stays while the run tries to save Coins.
    return sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  });
  Outcome r = Run({"run", "--profile", profile, "--seed", "1", "--quiet", "--remote-config",
                   "offline", "--script", script});
  // The game itself plays through; the separate status tells a lost save from a failed script.
  EXPECT_EQ(r.code, kUnsaved) << r.err;
  EXPECT_NE(r.err.find("superhero: 1 value(s) could not be saved to the profile " + profile),
            std::string::npos)
      << r.err;
}

// A headless run plays the start-up in milliseconds; a real fetch that takes 300 ms still
// lands 300 ms into the game, so its values are there when the main menu opens.
TEST_F(EdgesTest, RemoteValuesFromARealServerAreThereWhenTheMenuOpens) {
  LoopbackServer server;
  // The value is checked as soon as the menu is open, so a fetch that landed later would fail the
  // script and, with it, the exit code.
  const std::string script = Write("t.script",
                                   "wait-scene MainMenu 60\n"
                                   "expect-static KVT_AdIDs.idleAdTime 77\n");
  Outcome r = Run({"run", "--memory-profile", "--seed", "1", "--quiet", "--remote-config",
                   server.Url("/after-300ms"), "--script", script});
  EXPECT_EQ(r.code, kPassed) << r.out << r.err;
}

// Level files go through the same guarded loader: a bad one is an empty, working level.
TEST_F(EdgesTest, BadLevelFilesFallBackWithTheirReason) {
  const std::string fifo = Path("level.json");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    LevelData level;
    std::string error;
  } cases[] = {
      {LoadLevel(fifo), "not a regular file"},
      {ParseLevelText(R"({"objects": [{"name": "A", "size": 1e400}]})", "l.json"),
       "a number too large to hold at objects[0].size"},
      {ParseLevelText("{\"objects\": " + std::string(100000, '[') + "}", "l.json"),
       "nested deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    // Each level must carry both signs of failure: ok is false, and error holds the reason for
    // whoever reads the log.
    EXPECT_FALSE(c.level.ok);
    EXPECT_NE(c.level.error.find(c.error), std::string::npos) << c.level.error;
  }
}

}  // namespace
