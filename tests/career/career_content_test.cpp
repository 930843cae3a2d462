// The city file's career section: a designer's mistake is reported by its path and the city
// plays the built-in career; the shipped file covers all six levels.
#include "platform/level/level_data.h"
#include "scenes/career_city_traffic.h"
#include "scenes/career_content.h"
#include "scenes/parking_content.h"
#include "platform/engine/data_files.h"
#include "tests/career/career_fixture.h"

namespace {

// Each case puts one faulty career section into a tiny city. The level must be refused with the
// path of the fault, and reading the career from that refused level must still give six playable
// levels.
TEST_F(CareerTest, ABadCareerSectionIsReportedByItsPathAndTheBuiltInsPlay) {
  struct Case {
    const char* career;
    const char* path;
  };
  // The faults are, in order: two levels where six are needed, two fire sizes, a number as
  // briefing, and a size above 1000. Indexes in the paths count from 0, so the fourth level is
  // levels[3] and its third size would be fireSizes[2].
  for (Case c : {Case{R"({"levels": [{}, {}]})", "career.levels"},
                 Case{R"({"levels": [{}, {}, {}, {"fireSizes": [1, 2]}, {}, {}]})", "career.levels[3].fireSizes"},
                 Case{R"({"levels": [{}, {"briefing": 7}, {}, {}, {}, {}]})", "career.levels[1].briefing"},
                 Case{R"({"levels": [{"fireSizes": [45, 36, 5000]}, {}, {}, {}, {}, {}]})",
                      "career.levels[0].fireSizes[2]: expected a number from 0 to 1000 (FireEffect.layerSizes "
                      "of \"L0 Fire\"), got the number 5000"}}) {
    const std::string text = std::string(R"({"ground": {"size": [10, 10]}, "career": )") + c.career + "}";
    // The name city.json serves only for messages here; the text is parsed straight from memory.
    const LevelData level = ParseLevelText(text, "city.json", {scenes::CareerSection()});
    EXPECT_FALSE(level.ok) << c.career;
    EXPECT_NE(level.error.find(c.path), std::string::npos) << level.error;
    const scenes::CareerContent content = scenes::ReadCareerContent(level);
    // Stops the test before levels[0] is read from a list that might be empty.
    ASSERT_EQ(content.levels.size(), 6u);
    EXPECT_EQ(content.levels[0].fire, "L0 Fire");
  }
}

TEST_F(CareerTest, TheShippedCityHasEveryLevelsPlaces) {
  const LevelData level = LoadLevel(LevelFile("city"), {scenes::CareerSection(), scenes::TrafficSection()});
  ASSERT_TRUE(level.ok) << level.error;
  // The front warning is read only when the check fails, which is just when there is one.
  EXPECT_TRUE(level.warnings.empty()) << level.warnings.front();
  const scenes::CareerContent content = scenes::ReadCareerContent(level);
  for (int i = 0; i < 6; ++i) {
    const scenes::CareerLevelContent& c = content.levels[i];
    EXPECT_FALSE(c.briefing.empty()) << i;
    EXPECT_NE(level.FindSpawn(c.cutScene), nullptr) << i;
    // These three may be empty, meaning the level has no such place; a name that is given must
    // belong to a spawn. The cut scene above is required of each level.
    for (const std::string& s : {c.fire, c.rescue, c.vehicle})
      if (!s.empty()) {
        EXPECT_NE(level.FindSpawn(s), nullptr) << i << " " << s;
      }
  }
  for (const char* zone : {"M0 Hospital", "M2 PetHome", "L0 Heat", "L4 Heat", "L1 Person", "L3 Pet"})
    EXPECT_NE(level.FindZone(zone), nullptr) << zone;
}

// A level that cannot be won is a bad file like any other: named by its file and the JSON
// path, and the fallback plays.
TEST_F(CareerTest, LevelsThatCannotBeWonAreReportedAtLoad) {
  using nlohmann::json;
  const json city = ReadDataFile(LevelFile("city"));
  const json parking = ReadDataFile(ParkingContent::LevelPath(1));
  // Takes the document by value, so city and parking stay whole for the other cases. An entry
  // lacking the field reads as an empty string and is kept, since the names passed in are not
  // empty.
  auto without = [](json doc, const char* list, const std::string& name, const char* field) {
    json kept = json::array();
    for (const json& e : doc[list])
      if (e.value(field, std::string()) != name) kept.push_back(e);
    doc[list] = kept;
    return doc;
  };
  struct Case {
    const char* name;
    json doc;
    bool parkingLevel;
    std::string message;
  };
  // Copying a json copies its whole tree, so each edit stays in its own document and a case
  // carries a single fault.
  json rescueNowhere = city;
  rescueNowhere["career"]["levels"][1]["rescue"] = "Nowhere";
  json brakeNowhere = city;
  brakeNowhere["traffic"]["brakeZones"][0]["zone"] = "Nowhere";
  json noSpawns = city, noZones = city;
  noSpawns["spawns"] = json::array();
  noZones["zones"] = json::array();
  // The path names the field that needs the missing place where there is one: with no zones, it is
  // the rescue of level 1 that is reported. Otherwise it names the list that lacks the entry.
  const Case cases[] = {
      {"a rescue naming no spawn", rescueNowhere, false,
       "career.levels[1].rescue: expected a spawn named \"Nowhere\""},
      {"no spawns", noSpawns, false, "spawns: expected a spawn named \"PlayerSpawn\""},
      {"no zones", noZones, false, "career.levels[1].rescue: expected a zone named \"L1 Person\""},
      {"no goal of a stage", without(city, "zones", "M2 PetHome", "name"), false,
       "zones: expected a zone named \"M2 ...\" (the goal of mission stage 2)"},
      {"a brake zone naming no zone", brakeNowhere, false,
       "traffic.brakeZones[0].zone: expected a zone named \"Nowhere\""},
      {"a parking level without its start", without(parking, "spawns", "CarStart", "name"), true,
       "spawns: expected a spawn named \"CarStart\" (the car's start pose)"},
      {"a parking level without its spot", without(parking, "zones", "success", "tag"), true,
       "zones: expected a zone tagged \"success\" (the parking spot)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a line logged by an earlier case could satisfy the searches below.
    ClearLog();
    // A parking level is checked by its own sections; the career and traffic rules belong to the
    // city.
    const std::vector<LevelSection> sections =
        c.parkingLevel ? ParkingContent::Sections()
                       : std::vector<LevelSection>{scenes::CareerSection(), scenes::TrafficSection()};
    const LevelData level = ParseLevel(c.doc, "level.json", sections);
    EXPECT_FALSE(level.ok);
    EXPECT_TRUE(LogContains("level.json: " + c.message)) << level.error;
    // The same log must also tell the player of the file what happens next, not just what is
    // wrong.
    EXPECT_TRUE(LogContains("; the level is left empty"));
  }
  // The shipped ones pass.
  EXPECT_TRUE(ParseLevel(city, "city.json", {scenes::CareerSection(), scenes::TrafficSection()}).ok);
  // The unedited documents pass with the same sections, so the failures above come from the edits
  // alone.
  EXPECT_TRUE(ParseLevel(parking, "level01.json", ParkingContent::Sections()).ok);
}

}  // namespace
