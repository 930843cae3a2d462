// The fight content file: what a designer's mistakes do.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/data_files.h"
#include "platform/engine/json_file.h"
#include "scenes/fight_content.h"

namespace {

using nlohmann::json;

// Parses inline text and hands it to FromJson under the file name the reports use as a prefix.
// json::parse throws on malformed JSON, so the text given here must be well formed and wrong only
// in its values.
FightContent Parse(const std::string& text, std::vector<std::string>& problems) {
  return FightContent::FromJson(json::parse(text), "fight.json", problems);
}

// A substring match, so a path can be given with or without the "fight.json." prefix, and a parent
// path also matches the reports about its children.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (auto& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

TEST(FightContentTest, TheShippedFileReadsCleanlyAndCoversEveryLevel) {
  JsonDocument doc = LoadJsonFile(DataPath("levels/fight.json"));
  ASSERT_TRUE(doc.ok) << doc.error;
  std::vector<std::string> problems;
  FightContent c = FightContent::FromJson(doc.value, "fight.json", problems);
  // problems.front() is evaluated only when the expectation fails, which means the list has an
  // entry, so an empty list is never read here.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GE(c.waves.size(), 19u);
  ASSERT_EQ(c.opponents.size(), 4u);
  const char* names[] = {"Anthony", "Brian", "Chris", "Daniel"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.opponents[i].name, names[i]);
  EXPECT_EQ(c.heroNames.size(), 11u);
  bool gun = false;
  for (auto& [id, k] : c.kinds) gun |= k.gun;
  EXPECT_TRUE(gun);
  // The climb: level 30 is harder than level 1 in every figure.
  EXPECT_GT(c.HpScale(30), c.HpScale(1));
  EXPECT_GT(c.DamageScale(30), c.DamageScale(1));
  EXPECT_LT(c.IntervalScale(30), c.IntervalScale(1));
  EXPECT_GT(c.MaxAttackers(30), c.MaxAttackers(1));
  // Every level of the level screen has its rules: two waves at first, nine at the end.
  ASSERT_EQ(c.levels.rules.size(), 30u);
  EXPECT_EQ(c.levels.Waves(1), 2);
  EXPECT_EQ(c.levels.Waves(30), 9);
  EXPECT_EQ(c.levels.Waves(31), 2);  // a level not listed
  EXPECT_TRUE(c.levels.SunWheel(3));
  EXPECT_FALSE(c.levels.SunWheel(4));
}

TEST(FightContentTest, ALevelsBadRulesAreReportedByPathAndItPlaysTwoWavesAsTheyStand) {
  json doc = {{"waves", json::array()}};
  // Nineteen waves make 0 to 18 the valid places. The exchange [0, 18] below just fits and [0, 19]
  // is one past the end.
  for (int i = 0; i < 19; ++i) doc["waves"].push_back({{"enemies", {"thug"}}});
  // One good entry, then four that each fail in their own way: too many waves, a place out of
  // range, a number instead of an object, and a string instead of a boolean.
  doc["levels"] = json::parse(R"([{"waves": 3, "exchanges": [[0, 18]], "sunWheel": true},
                                  {"waves": 40}, {"exchanges": [[0, 19]]}, 7, {"sunWheel": "yes"}])");
  std::vector<std::string> problems;
  FightContent c = FightContent::FromJson(doc, "fight.json", problems);
  for (const char* path : {"levels[1].waves", "levels[2].exchanges", "levels[3]", "levels[4].sunWheel"})
    EXPECT_TRUE(Mentions(problems, path)) << path;
  // Exactly one report for each bad entry. It also shows that leaving out the hero, the opponents
  // and the enemy kinds is no problem in itself.
  EXPECT_EQ(problems.size(), 4u);
  EXPECT_EQ(c.levels.Waves(1), 3);
  EXPECT_TRUE(c.levels.SunWheel(1));
  EXPECT_EQ(c.levels.rules[0].exchanges, (std::vector<std::pair<int, int>>{{0, 18}}));
  // Levels count from 1 and rules from 0. A refused entry still takes up its place, so level 5
  // reads rules[4] and later levels do not slide down.
  for (int level = 2; level <= 5; ++level) {
    EXPECT_EQ(c.levels.Waves(level), 2);
    EXPECT_TRUE(c.levels.rules[level - 1].exchanges.empty());
  }
}

TEST(FightContentTest, BadValuesAreReportedByPathAndTheBuiltInsKept) {
  std::vector<std::string> problems;
  FightContent c = Parse(R"({
    "hero": {"hp": "lots", "names": ["A", 3]},
    "enemyKinds": {"thug": {"hp": -5, "walkSpeed": 2, "attacks": [{"startup": "soon"}]}},
    "opponents": [{"name": "Solo"}],
    "waves": [{"enemies": ["thug", "ghost"]}],
    "difficulty": {"attackers": [{"fromLevel": 1}]}
  })", problems);
  for (const char* path : {"fight.json.hero.hp", "fight.json.hero.names", "enemyKinds.thug.hp",
                           "enemyKinds.thug.attacks[0].startup", "fight.json.opponents",
                           "fight.json.waves", "difficulty.attackers"})
    EXPECT_TRUE(Mentions(problems, path)) << path;
  // A bad value costs only itself: the thug's hp of -5 becomes 50, while the walkSpeed of 2 beside
  // it is kept. The short opponents and waves lists are replaced whole by the built-in ones.
  EXPECT_EQ(c.heroHp, FightContent::BuiltIn().heroHp);
  EXPECT_EQ(c.kinds.at("thug").hp, 50);  // the kind's default
  EXPECT_EQ(c.kinds.at("thug").walkSpeed, 2.0f);
  EXPECT_EQ(c.opponents.size(), 4u);
  EXPECT_EQ(c.waves.size(), FightContent::BuiltIn().waves.size());
}

TEST(FightContentTest, AnUnknownKindInAWaveIsLeftOutAndAWaveIsNeverEmpty) {
  json doc = {{"enemyKinds", {{"thug", {{"hp", 30}}}}}, {"waves", json::array()}};
  for (int i = 0; i < 19; ++i) doc["waves"].push_back({{"enemies", {"thug", "ghost"}}});
  doc["waves"][4] = {{"enemies", {"ghost"}}};
  std::vector<std::string> problems;
  FightContent c = FightContent::FromJson(doc, "fight.json", problems);
  EXPECT_TRUE(Mentions(problems, "waves[0].enemies[1]: no such enemy kind"));
  EXPECT_EQ(c.waves[0], std::vector<std::string>{"thug"});
  // Wave 4 held only the unknown ghost. Dropping it would leave nobody to fight, and so nothing to
  // clear, so a thug stands in.
  EXPECT_EQ(c.waves[4], std::vector<std::string>{"thug"});
}

}  // namespace
