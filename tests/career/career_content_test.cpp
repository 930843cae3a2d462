// The city file's career section: a designer's mistake is reported by its path and the city
// plays the built-in career; the shipped file covers all six levels.
#include "platform/level/level_data.h"
#include "scenes/career_city_traffic.h"
#include "scenes/career_content.h"
#include "tests/career/career_fixture.h"

namespace {

// Each bad career section is spliced into a small level text and parsed with the career section
// registered. The level is then read although parsing failed, because that read is what has to
// fall back to the built-in levels.
TEST_F(CareerTest, ABadCareerSectionIsReportedByItsPathAndTheBuiltInsPlay) {
  struct Case {
    const char* career;
    const char* path;
  };
  // The first case has two levels where six are needed; the other two have six entries with one
  // bad field. Path indexes count from zero, so the fourth entry is reported as levels[3].
  for (Case c : {Case{R"({"levels": [{}, {}]})", "career.levels"},
                 Case{R"({"levels": [{}, {}, {}, {"fireSizes": [1, 2]}, {}, {}]})", "career.levels[3].fireSizes"},
                 Case{R"({"levels": [{}, {"briefing": 7}, {}, {}, {}, {}]})", "career.levels[1].briefing"}}) {
    const std::string text = std::string(R"({"ground": {"size": [10, 10]}, "career": )") + c.career + "}";
    const LevelData level = ParseLevelText(text, "city.json", {scenes::CareerSection()});
    EXPECT_FALSE(level.ok) << c.career;
    EXPECT_NE(level.error.find(c.path), std::string::npos) << level.error;
    const scenes::CareerContent content = scenes::ReadCareerContent(level);
    // This must stop the test on a wrong size, as the next line indexes the list.
    ASSERT_EQ(content.levels.size(), 6u);
    EXPECT_EQ(content.levels[0].fire, "L0 Fire");
  }
}

TEST_F(CareerTest, TheShippedCityHasEveryLevelsPlaces) {
  const LevelData level = LoadLevel(LevelFile("city"), {scenes::CareerSection(), scenes::TrafficSection()});
  ASSERT_TRUE(level.ok) << level.error;
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(level.warnings.empty()) << level.warnings.front();
  const scenes::CareerContent content = scenes::ReadCareerContent(level);
  for (int i = 0; i < 6; ++i) {
    const scenes::CareerLevelContent& c = content.levels[i];
    EXPECT_FALSE(c.briefing.empty()) << i;
    EXPECT_NE(level.FindSpawn(c.cutScene), nullptr) << i;
    // These three names are optional and an empty one is skipped, whereas the briefing and the cut
    // scene's spawn are required on all six levels.
    for (const std::string& s : {c.fire, c.rescue, c.vehicle})
      if (!s.empty()) {
        EXPECT_NE(level.FindSpawn(s), nullptr) << i << " " << s;
      }
  }
  for (const char* zone : {"M0 Hospital", "M2 PetHome", "L0 Heat", "L4 Heat", "L1 Person", "L3 Pet"})
    EXPECT_NE(level.FindZone(zone), nullptr) << zone;
}

}  // namespace
