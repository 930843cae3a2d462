// The guarded loader every configuration file goes through: each bad input gives a message
// naming the file, the JSON path and the reason, and never a crash, a hang or a huge read.
#include "platform/engine/json_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/data_files.h"
#include "platform/engine/json_lines.h"

namespace {

std::string TempPath(const std::string& name) { return ::testing::TempDir() + name; }

std::string WriteFile(const std::string& name, const std::string& text) {
  std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(JsonFileTest, BadDocumentsAreNamedByFilePathAndReason) {
  struct Case {
    std::string text;
    std::string message;  // after "FILE: "
  } cases[] = {
      {R"({"ads": {"rate": 1e400}})", "a number too large to hold at ads.rate"},
      {R"({"a": [1, 2, {"b": -1e999}]})", "a number too large to hold at a[2].b"},
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 64 levels at "},
      {R"({"x": )" + std::string(100000, '[') + "1" + std::string(100000, ']') + "}",
       "nested deeper than 64 levels at x[0]"},
      {"{\n  \"shell\": {\"splash\": 7,,}\n}",
       "not valid JSON at line 2, column 25 (in shell.splash): syntax error"},
      {R"({"key": "secret-value)", "not valid JSON at line 1, column 22 (in key)"},
      {"", "not valid JSON at line 1, column 1: "},
      {"{} {}", "not valid JSON at line 1, column 4: "},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile("bad.json", c.text);
    JsonDocument doc = LoadJsonFile(path);
    EXPECT_FALSE(doc.ok);
    EXPECT_TRUE(doc.value.is_null());
    EXPECT_EQ(doc.error.rfind(path + ": " + c.message, 0), 0u) << doc.error;
    // The reader's last-read quote is dropped: a file may hold a secret.
    EXPECT_EQ(doc.error.find("secret-value"), std::string::npos) << doc.error;
  }
  JsonDocument deep = ParseJson(std::string(64, '[') + std::string(64, ']'), "ok.json");
  EXPECT_TRUE(deep.ok) << deep.error;
}

TEST(JsonFileTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  std::string fifo = TempPath("config.fifo");
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string big = WriteFile("big.json", "{\"k\": \"" + std::string(5u << 20, 'x') + "\"}");
  struct Case {
    std::string path;
    std::string message;
    bool missing;
  } cases[] = {
      {fifo, "not a regular file", false},  // would block in open for ever
      {"/dev/zero", "not a regular file", false},
      {"/dev/urandom", "not a regular file", false},
      {::testing::TempDir(), "not a regular file", false},
      {big, "larger than 4194304 bytes; refused", false},
      {TempPath("absent.json"), "cannot read: No such file or directory", true},
  };
  for (const Case& c : cases) {
    JsonDocument doc = LoadJsonFile(c.path);
    EXPECT_FALSE(doc.ok) << c.path;
    EXPECT_EQ(doc.missing, c.missing) << c.path;
    EXPECT_EQ(doc.error, c.path + ": " + c.message);
  }
  ::unlink(fifo.c_str());
  TextFile small = ReadTextFile(WriteFile("small.json", "{\"a\": 1}"), 8);
  EXPECT_TRUE(small.ok) << small.error;
  EXPECT_EQ(small.text, "{\"a\": 1}");
  EXPECT_FALSE(ReadTextFile(small.ok ? TempPath("small.json") : "", 7).ok);
}

// Telemetry files beside the profile are refused the same way, never opened blocking.
TEST(JsonFileTest, TelemetryFilesAreRegularFilesOnly) {
  std::string fifo = TempPath("events.fifo");
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(JsonLinesFile(fifo, "Analytics", "events").isOpen());
  EXPECT_FALSE(JsonLinesFile("/dev/null", "Analytics", "events").isOpen());
  ::unlink(fifo.c_str());
  std::string path = TempPath("events.jsonl");
  ::unlink(path.c_str());
  {
    JsonLinesFile file(path, "Analytics", "events");
    ASSERT_TRUE(file.isOpen());
    file.Append({{"event", "a"}});
  }
  JsonLinesFile(path, "Analytics", "events").Append({{"event", "b"}});
  TextFile text = ReadTextFile(path);
  EXPECT_EQ(text.text, "{\"event\":\"a\"}\n{\"event\":\"b\"}\n");
}

// Months of play fill no disk: at its cap the file moves to .1 (the older ones up), the last
// few are kept, and nothing written since the last rotation is lost.
TEST(JsonFileTest, TelemetryFilesRotateAtTheirCapAndKeepTheLastFew) {
  std::string path = TempPath("rotating.jsonl");
  auto name = [&](int n) { return n == 0 ? path : path + "." + std::to_string(n); };
  for (int n = 0; n <= 4; ++n) ::unlink(name(n).c_str());
  const std::string line = "{\"event\":\"e\",\"n\":1000}\n";  // 25 bytes
  {
    JsonLinesFile file(path, "Analytics", "events", 100, 2);  // four lines a file
    for (int i = 0; i < 20; ++i) file.Append({{"event", "e"}, {"n", 1000 + i}});
  }
  // Lines 16-19 in the file, 12-15 and 8-11 in the two kept before it; 0-7 have gone.
  EXPECT_EQ(ReadTextFile(name(0)).text.substr(0, line.size()), "{\"event\":\"e\",\"n\":1016}\n");
  EXPECT_EQ(ReadTextFile(name(0)).text.size(), 4 * line.size());
  EXPECT_EQ(ReadTextFile(name(1)).text.substr(0, line.size()), "{\"event\":\"e\",\"n\":1012}\n");
  EXPECT_EQ(ReadTextFile(name(2)).text.substr(0, line.size()), "{\"event\":\"e\",\"n\":1008}\n");
  EXPECT_FALSE(std::filesystem::exists(name(3)));
  // A file reopened at its cap rotates at the next line, not never.
  JsonLinesFile(path, "Analytics", "events", 100, 2).Append({{"event", "e"}, {"n", 1020}});
  EXPECT_EQ(ReadTextFile(name(0)).text, "{\"event\":\"e\",\"n\":1020}\n");
  EXPECT_EQ(ReadTextFile(name(2)).text.substr(0, line.size()), "{\"event\":\"e\",\"n\":1012}\n");
  for (int n = 0; n <= 4; ++n) ::unlink(name(n).c_str());
}

// The data folder: --data first, then next to the executable, its install prefix, and the
// working directory (where the tests run, in the source tree).
TEST(DataFolderTest, SearchedInOrderAndOverriddenByTheOption) {
  std::vector<std::string> places = DataSearchPlaces();
  ASSERT_EQ(places.size(), 3u);
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(places[0], exe + "/data");
  EXPECT_EQ(places[1],
            (std::filesystem::path(exe).parent_path() / "share/superhero/data").string());
  EXPECT_EQ(places[2], "data");
  EXPECT_EQ(DataPath("game_config.json"), "data/game_config.json");
  SetDataDirectory("/opt/game/data");
  EXPECT_EQ(DataPath("levels/city.json"), "/opt/game/data/levels/city.json");
  SetDataDirectory("");
  EXPECT_EQ(DataDirectory(), "data");
}

}  // namespace
