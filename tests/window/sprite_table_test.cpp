// The sprite table: the shipped file loads with the icon font's names and covers every sprite
// the shell's scenes use; bad entries are reported with their key and keep the built-in look.
#include "app/window/sprite_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/runner/game_host.h"
#include "platform/engine/data_files.h"
#include "platform/ui/ui.h"
#include "shell/scene_ids.h"

using namespace window;

namespace {

const std::unordered_map<std::string, uint32_t> kIcons{
    {"lock", 0xe897}, {"play_arrow", 0xe037}, {"star", 0xe838}};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

std::unordered_map<std::string, uint32_t> ShippedIconNames() {
  std::ifstream in(kIconNamesPath);
  std::stringstream text;
  text << in.rdbuf();
  return ParseIconNames(text.str());
}

}  // namespace

TEST(SpriteTableTest, IconNamesComeFromTheFontsStyleSheet) {
  auto names = ParseIconNames(R"css(
  .material-icons._10k:before {
    content: "\e951"; }
  .material-icons.lock:before {
    content: "\e897"; }
  .material-icons.broken:before { color: red; }
  .material-icons.star:before { content: "\e838"; })css");
  EXPECT_EQ(names.at("10k"), 0xe951u);  // a leading digit carries an underscore in the sheet
  EXPECT_EQ(names.at("lock"), 0xe897u);
  EXPECT_EQ(names.at("star"), 0xe838u);
  EXPECT_EQ(names.count("broken"), 0u);
}

TEST(SpriteTableTest, BadEntriesAreReportedWithTheirKeyAndKeepTheBuiltInLook) {
  struct Case {
    const char* json;
    const char* problem;  // part of the one problem reported
  };
  const Case cases[] = {
      {R"({"sprites": {"A": {"fill": "red"}}})", "sprites.A.fill: expected a colour"},
      {R"({"sprites": {"A": {"fill": ["#ffffff", "#000000", "#00ff00"]}}})", "sprites.A.fill"},
      {R"({"sprites": {"A": {"icon": "no_such_icon"}}})", "\"no_such_icon\" is not one"},
      {R"({"sprites": {"A": {"shape": "hexagon"}}})", "sprites.A.shape: expected one of rect"},
      {R"({"sprites": {"A": {"radius": 3}}})", "sprites.A.radius: expected a number from 0 to 0.5"},
      {R"({"sprites": {"A": {"colour": "#ffffff"}}})", "sprites.A.colour: expected a known field"},
      {R"({"sprites": {"A": 5}})", "sprites.A: expected an object"},
      {R"({"labels": {"Coins": {"iconColor": "#ffcc33"}}})", "labels.Coins.icon: expected an icon"},
      {R"({"objects": {"PlayButton": {"gloss": "yes"}}})", "objects.PlayButton.gloss"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"sprites": )", "not valid JSON"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    SpriteTable t = SpriteTable::Parse(c.json, kIcons, problems);
    ASSERT_EQ(problems.size(), 1u) << c.json << "\n" << Joined(problems);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    // The entry is still there with its built-in look, and drawing it never fails.
    SpriteStyle s = t.Style("PlayButton", "A");
    EXPECT_EQ(s.icon, 0u);
  }
}

TEST(SpriteTableTest, ObjectsRefineTheirSpriteAndPatternsMatchByName) {
  std::vector<std::string> problems;
  SpriteTable t = SpriteTable::Parse(R"({
    "sprites": {"Button": {"fill": ["#0000ff", "#000080"], "shadow": true}},
    "objects": {
      "PlayButton": {"fill": "#00ff00", "icon": "play_arrow"},
      "*BackButton": {"fill": "#808080"},
      "*LevelPanelBackButton": {"icon": "star"},
      "startimage/GameLogo": {"icon": "lock"}
    },
    "labels": {"Coins": {"icon": "lock", "iconColor": "#ffcc33"}}
  })",
                                     kIcons, problems);
  ASSERT_TRUE(problems.empty()) << Joined(problems);

  SpriteStyle plain = t.Style("ShopButton", "Button");
  EXPECT_FLOAT_EQ(plain.top.b, 1);
  EXPECT_TRUE(plain.shadow);
  SpriteStyle play = t.Style("PlayButton", "Button");
  EXPECT_FLOAT_EQ(play.top.g, 1);
  EXPECT_FLOAT_EQ(play.bottom.g, 1);  // one colour fills top and bottom
  EXPECT_TRUE(play.shadow);           // what the object leaves alone stays the sprite's
  EXPECT_EQ(play.icon, 0xe037u);
  // The longest pattern that matches wins; a shorter one still serves other names.
  EXPECT_EQ(t.Style("ParkingLevelPanelBackButton", "Button").icon, 0xe838u);
  SpriteStyle back = t.Style("CareerBackButton", "Button");
  EXPECT_EQ(back.icon, 0u);
  EXPECT_FLOAT_EQ(back.top.r, 128.0f / 255.0f);

  // An object's look while it shows one sprite; its other sprites look as they do anywhere.
  EXPECT_EQ(t.Style("startimage", "GameLogo").icon, 0xe897u);
  EXPECT_EQ(t.Style("startimage", "Button").icon, 0u);

  ASSERT_NE(t.LabelFor("Coins"), nullptr);
  EXPECT_EQ(t.LabelFor("Coins")->icon, 0xe897u);
  EXPECT_EQ(t.LabelFor("Gems"), nullptr);
  EXPECT_EQ(t.icons(), (std::set<uint32_t>{0xe037, 0xe838, 0xe897}));
}

TEST(SpriteTableTest, AnUnknownSpriteStillDrawsAndIsListedForTheOverlay) {
  std::vector<std::string> problems;
  SpriteTable t = SpriteTable::Parse(R"({"sprites": {"Panel": {}}})", kIcons, problems);
  SpriteStyle s = t.Style("Thing", "NewSprite");
  EXPECT_FALSE(s.mapped);
  EXPECT_GT(s.top.a, 0);
  EXPECT_EQ(t.Style("Thing", "NewSprite").top.r, s.top.r);  // the same colour every time
  EXPECT_TRUE(t.Style("Thing", "Panel").mapped);
  EXPECT_TRUE(t.Style("Thing", "").mapped);  // no sprite: a plain rectangle, as the engine draws
  EXPECT_EQ(t.unmapped(), (std::set<std::string>{"NewSprite"}));
}

TEST(SpriteTableTest, AMissingFileIsReported) {
  std::vector<std::string> problems;
  SpriteTable t = SpriteTable::Load("/nonexistent/sprites.json", kIcons, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot read /nonexistent/sprites.json"), std::string::npos);
  EXPECT_EQ(t.size(), 0u);
}

// The shipped table against the shipped scenes: every sprite of the shell's screens has its
// look, and every icon it names is in the font.
TEST(SpriteTableTest, TheShippedTableCoversTheShellsSprites) {
  auto icons = ShippedIconNames();
  if (icons.empty()) GTEST_SKIP() << "no icon font style sheet at " << kIconNamesPath;
  std::vector<std::string> problems;
  SpriteTable table = SpriteTable::Load(DataPath(kSpriteTableFile), icons, problems);
  EXPECT_TRUE(problems.empty()) << Joined(problems);

  runner::HostOptions options;
  options.memoryProfile = true;
  options.quiet = true;
  options.seed = 1;
  runner::GameHost host(std::move(options));
  Runtime& rt = host.runtime();
  std::set<std::string> missing, seen;
  for (int scene : {scene_id::Start, scene_id::Splash, scene_id::MainMenu,
                    scene_id::LevelSelection, scene_id::Selection}) {
    rt.LoadScene(scene);
    host.Frame();
    for (GameObject* o : rt.AllObjects())
      if (auto* image = o->GetComponent<Image>(); image && !image->sprite.empty()) {
        seen.insert(image->sprite);
        if (!table.Has(image->sprite)) missing.insert(image->sprite);
      }
  }
  EXPECT_GE(seen.size(), 15u);  // the scenes were really built
  EXPECT_TRUE(missing.empty()) << "sprites without a look in " << kSpriteTableFile << ": "
                               << Joined({missing.begin(), missing.end()});
}
