// Level files: what a good one gives, and what a bad one is reported as.
#include <gtest/gtest.h>

#include "platform/engine/data_files.h"
#include "platform/level/level_builder.h"
#include "platform/level/level_data.h"
#include "tests/support/runtime_fixture.h"

namespace {
using LevelDataTest = RuntimeTest;

// A level that uses each part of the format once, with two things planted for the warnings: the
// misspelt key "colour" on the crate, and the "waves" section, which is accepted only when the
// caller declares it. The tests below refer to its entries by index, so adding or reordering
// objects changes their expected numbers.
constexpr const char* kGood = R"({
  "name": "Yard",
  "comment": "a small test yard",
  "ground": {"size": [40, 30], "color": "#336633"},
  "objects": [
    {"name": "Shed", "model": "house", "position": [10, 0, 5], "yaw": 90, "navigation": "blocking"},
    {"name": "Step", "shape": "box", "size": [2, 0.3, 2], "position": [0, 0.15, 4], "color": [0.5, 0.5, 0.5], "layer": "Water"},
    {"model": "crate", "position": [3, 0, 0], "mass": 20, "navigation": "none", "colour": "red"},
    {"name": "Lamp", "model": "lamp_post", "position": [-8, 0, -10], "repeat": {"count": 3, "step": [0, 0, 10]}}
  ],
  "spawns": [{"name": "PlayerSpawn", "position": [0, 0, -10], "yaw": 180, "tag": "Respawn"}],
  "zones": [{"name": "Goal", "tag": "Finish", "position": [0, 1, 10], "size": [4, 2, 4], "log": true}],
  "paths": [{"name": "Waypoints", "points": [[0, 0, 0], [5, 0, 0], [5, 0, 5]], "loop": true}],
  "roads": {"width": 6, "nodes": [
    {"name": "A", "position": [-10, 0, 0], "next": ["B"]},
    {"name": "B", "position": [10, 0, 0], "next": ["A"], "width": 4}
  ]},
  "navigation": {"agentRadius": 0.3, "cellSize": 0.25},
  "waves": [{"count": 3}, {"count": 5}]
})";

TEST_F(LevelDataTest, AGoodFileGivesEveryPartOfTheLevel) {
  // The last argument lists the extra sections a game mode accepts, each with a function to check
  // it; nullptr accepts the section without a check.
  LevelData level = ParseLevelText(kGood, "yard.json", {{"waves", nullptr}});
  ASSERT_TRUE(level.ok) << level.error;
  EXPECT_EQ(level.name, "Yard");
  // Four entries give seven objects: the ground is put first, then Shed, Step and crate, and the
  // repeated lamp turns into three. So an index here is one more than the index in the file for
  // entries before the repeat.
  ASSERT_EQ(level.objects.size(), 7u);
  const LevelObject& ground = level.objects[0];
  EXPECT_EQ(ground.name, "Ground");
  // The file gives only x and z; the thickness falls back to 1, which is why the centre sits at y
  // -0.5.
  EXPECT_EQ(ground.size, Vector3(40, 1, 30));
  EXPECT_EQ(ground.position, Vector3(0, -0.5f, 0));  // its top is the surface at y 0
  // The short form "yaw" becomes a rotation about y, with x and z left at 0.
  EXPECT_EQ(level.objects[1].rotation, Vector3(0, 90, 0));
  EXPECT_EQ(level.objects[1].navArea, NavMesh::NotWalkable);
  EXPECT_EQ(level.objects[2].layer, 4);  // by the physics world's name
  EXPECT_EQ(level.objects[3].name, "crate");  // named after its model
  // "none" is stored as -1, distinct from the NotWalkable area that "blocking" gives: the first
  // keeps the object out of the navigation data, the second marks its place as closed.
  EXPECT_EQ(level.objects[3].navArea, -1);
  // A row of copies, numbered, a step apart.
  EXPECT_EQ(level.objects[4].name, "Lamp1");
  EXPECT_EQ(level.objects[6].name, "Lamp3");
  // The third copy is two steps from the first: z = -10 + 2 * 10 = 10.
  EXPECT_EQ(level.objects[6].position, Vector3(-8, 0, 10));
  ASSERT_NE(level.FindSpawn("PlayerSpawn"), nullptr);
  EXPECT_EQ(level.FindSpawn("PlayerSpawn")->tag, "Respawn");
  ASSERT_NE(level.FindZone("Goal"), nullptr);
  EXPECT_TRUE(level.FindZone("Goal")->log);
  EXPECT_TRUE(level.FindPath("Waypoints")->loop);
  // Node A gives no width and takes the 6 set for all roads, while B's own 4 wins over it.
  EXPECT_EQ(level.roadNodes[0].width, 6);
  EXPECT_EQ(level.roadNodes[1].width, 4);
  EXPECT_EQ(level.roadNodes[1].next, std::vector<std::string>{"A"});
  EXPECT_FLOAT_EQ(level.navigation.agentRadius, 0.3f);
  EXPECT_EQ(level.navigation.cacheFile, "");  // only when the level asks for one
  // With "cache" on, the cache file's path is derived from the level's own path by swapping the
  // extension, so each level file gets its own.
  EXPECT_EQ(ParseLevelText(R"({"navigation": {"cache": true}})", "data/levels/city.json")
                .navigation.cacheFile,
            "data/levels/city.navmesh");
  EXPECT_EQ(level.Section("waves")[1]["count"].Int(), 5);
  // A node remembers where it sits in the file, which lets a mode's own check report errors with
  // the same kind of path as the built-in ones.
  EXPECT_EQ(level.Section("waves")[1]["count"].path(), "waves[1].count");
  // An unknown key is a warning that names where it is, and nothing else.
  EXPECT_TRUE(LogContains("yard.json: objects[2].colour: unknown key, ignored"));
  // A section no mode declared is kept out, with a warning.
  ClearLog();
  // The same text with no section declared: the level still loads, because an unknown key costs
  // only a warning.
  LevelData plain = ParseLevelText(kGood, "yard.json");
  EXPECT_TRUE(plain.ok);
  EXPECT_TRUE(plain.sections.empty());
  EXPECT_TRUE(LogContains("yard.json: waves: unknown key, ignored"));
}

// Runs broken texts through the parser, each with one fault, and looks for the message that names
// the file, the path to the bad value and what was expected there. A failed level must not be half
// loaded: it comes back with ok false and only the default ground.
TEST_F(LevelDataTest, BadFilesNameTheFileThePathAndWhatWasExpected) {
  // Stands in for a game mode's own check. It calls Fail on the count node and not on the wave, so
  // the reported path ends in "waves[1].count".
  auto checkCount = [](const DataNode& waves) {
    for (const DataNode& w : waves.Elements())
      if (w["count"].Int() <= 0) w["count"].Fail("a count above 0");
  };
  // The message is a piece to be found in the log, not the full line, so several cases stop before
  // the "got" part. Distances are judged by where things end up: 1000 copies 500 m apart put the
  // last one at 999 * 500 = 499500 m, far past the 10000 m limit, though the first position and
  // the step are fine by themselves.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "not valid JSON at line 2, column"},
      {"[1, 2]", "(top level): expected an object { ... }, got an array of 2"},
      {R"({"objects": {"a": 1}})", "objects: expected an array [ ... ], got an object"},
      {R"({"objects": [{}, {"position": "here"}]})",
       "objects[1].position: expected [x, y, z] (3 numbers), got a text"},
      {R"({"objects": [{"position": [0, 1e300, 0]}]})",
       "objects[0].position[1]: expected a number between -1e9 and 1e9"},
      {R"({"objects": [{"model": "spaceship"}]})",
       "objects[0].model: expected the name of a model in data/models"},
      {R"({"objects": [{"model": "crate", "shape": "box"}]})",
       "objects[0].shape: expected nothing when \"model\" is given"},
      {R"({"objects": [{"collider": "sphere"}]})",
       R"(objects[0].collider: expected one of "none", "box", "parts", "mesh", got a text)"},
      {R"({"objects": [{"mass": 5, "navigation": "walkable"}]})",
       "objects[0].navigation: expected \"none\" for a body with a mass"},
      {R"({"objects": [{"layer": 40}]})", "objects[0].layer: expected a layer number 0 to 31"},
      {R"({"objects": [{"repeat": {"count": 0, "step": [1, 0, 0]}}]})",
       "objects[0].repeat.count: expected a count of 1 to 1000, got the number 0"},
      {R"({"objects": [{"repeat": {"count": 2}}]})",
       "objects[0].repeat.step: expected [x, y, z] (3 numbers), got nothing"},
      {R"({"objects": [{"scale": [1, 0, 1]}]})",
       "objects[0].scale: expected a scale [x, y, z] of numbers above 0"},
      {R"({"zones": [{"name": "Z", "position": [0, 0, 0], "size": [1, 1, 1], "layer": "Lava"}]})",
       "zones[0].layer: expected a layer number 0 to 31 or a layer name, got a text"},
      {R"({"objects": [{"material": "Plutonium"}]})",
       "objects[0].material: expected the name of a material in data/models"},
      {R"({"ground": {"size": [10, 10, 10]}})", "ground.size: expected [x, z] (2 numbers above 0)"},
      {R"({"ground": {"size": [10, -1]}})", "ground.size[1]: expected a number above 0"},
      {R"({"spawns": [{"position": [0, 0, 0]}]})",
       "spawns[0].name: expected a text in quotes, got nothing (it is required)"},
      {R"({"spawns": [{"name": "S", "position": [0, 0, 0], "yaw": 5, "rotation": [0, 5, 0]}]})",
       "spawns[0].yaw: expected nothing when \"rotation\" is given"},
      {R"({"zones": [{"name": "Goal", "position": [0, 0, 0], "size": [4, 0, 4]}]})",
       "zones[0].size: expected a size [x, y, z] of numbers above 0"},
      {R"({"zones": [{"name": "Goal", "position": [0, 0, 0]}]})",
       "zones[0].size: expected a size [x, y, z], got nothing"},
      {R"({"paths": [{"name": "P", "points": [[0, 0, 0]]}]})",
       "paths[0].points: expected a list of at least 2 points"},
      {R"({"roads": {"nodes": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [1, 0, 0], "next": ["C"]}]}})",
       "roads.nodes[1].next[0]: expected the name of a road node, got a text"},
      {R"({"roads": {"nodes": [{"name": "A", "position": [0, 0, 0]}, {"name": "A", "position": [1, 0, 0]}]}})",
       "roads.nodes[1].name: expected a name no other road node has"},
      {R"({"navigation": {"cellSize": 0}})", "navigation.cellSize: expected a number above 0"},
      {R"({"navigation": {"bake": "yes"}})", "navigation.bake: expected true or false, got a text"},
      {R"({"waves": [{"count": 3}, {"count": 0}]})", "waves[1].count: expected a count above 0"},
      // Far places: every point and size stays within 10 km, so nothing downstream runs away.
      {R"({"objects": [{"position": [1e8, 0, 1e8]}]})",
       "objects[0].position: expected a point [x, y, z] within 10000 m of the origin"},
      {R"({"spawns": [{"name": "S", "position": [0, 0, -20000]}]})",
       "spawns[0].position: expected a point [x, y, z] within 10000 m"},
      {R"({"zones": [{"name": "Z", "position": [0, 0, 0], "size": [1, 1e7, 1]}]})",
       "zones[0].size[1]: expected a number from 0 to 20000 m (BoxCollider.size of \"Z\")"},
      {R"({"paths": [{"name": "P", "points": [[0, 0, 0], [1e9, 0, 1e9]]}]})",
       "paths[0].points[1]: expected a point [x, y, z] within 10000 m"},
      {R"({"roads": {"nodes": [{"name": "A", "position": [0, 0, 99999]}]}})",
       "roads.nodes[0].position: expected a point [x, y, z] within 10000 m"},
      {R"({"ground": {"size": [1e6, 10]}})",
       "ground.size[0]: expected a number from 0 to 20000 m (Renderer.size of \"Ground\")"},
      {R"({"objects": [{"position": [0, 0, 0], "repeat": {"count": 1000, "step": [0, 0, 500]}}]})",
       "objects[0].repeat.step: expected a step that keeps the last copy within 10000 m"},
      {R"({"objects": [{"model": ""}]})",
       "objects[0].model: expected the name of a model in data/models (or no \"model\" for a shape)"},
  };
  // The log is cleared for each case, or a message left by an earlier one could satisfy a later
  // check.
  for (const auto& c : cases) {
    ClearLog();
    // The waves check is passed for all cases, since it has no effect on texts without that
    // section.
    LevelData level = ParseLevelText(c.text, "data/levels/bad.json", {{"waves", checkCount}});
    EXPECT_FALSE(level.ok) << c.text;
    EXPECT_TRUE(LogContains("data/levels/bad.json: ")) << c.text;
    EXPECT_TRUE(LogContains(c.message)) << c.text << "\n  got: " << level.error;
    EXPECT_TRUE(LogContains("; the level is left empty")) << c.text;
    // The fallback: nothing of the file, a bare ground to stand on.
    ASSERT_EQ(level.objects.size(), 1u) << c.text;
    // Something to stand on is kept even when loading fails, so a caller that goes on with the
    // level does not start over a void.
    EXPECT_EQ(level.objects[0].name, "Ground");
    EXPECT_TRUE(level.spawns.empty() && level.zones.empty() && level.sections.empty());
  }
  ClearLog();
  // Files that cannot be opened go through the same reporting as bad content, with "(top level)"
  // as the path because there is no key to name.
  LevelData missing = LoadLevel("data/levels/no_such_level.json");
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(LogContains("data/levels/no_such_level.json: (top level): cannot be read"));
  ClearLog();
  // A folder can exist and still hold no text to parse, so it has a message of its own.
  EXPECT_FALSE(LoadLevel("data/levels").ok);  // a folder, not a file
  EXPECT_TRUE(LogContains("data/levels: (top level): not a regular file"));
}

// The values a level gives components' fields are held to the range each field declares:
// one small level, one value changed at a time.
TEST_F(LevelDataTest, ValuesForComponentFieldsKeepToTheirDeclaredRange) {
  // Each $ name marks one place to fill in and must appear exactly once: only its first occurrence
  // is replaced, and a name missing from the text would make std::string::replace throw.
  constexpr const char* kFixture = R"({
    "ground": {"size": [40, 40], "thickness": $thickness},
    "objects": [{"name": "Crate", "model": "crate", "mass": $mass, "navigation": "none"},
                {"name": "Slab", "size": $size}],
    "zones": [{"name": "Goal", "position": [0, 0, 0], "size": $zone}],
    "roads": {"width": $roadWidth, "nodes": [{"name": "A", "position": [0, 0, 0], "width": $width}]}
  })";
  // Values that load without complaint, used for the slots a case does not change, so a failure
  // can come only from the one value under test. A new slot in the text needs an entry here too,
  // or it stays in the JSON as an unparsable $ name.
  const std::pair<const char*, const char*> defaults[] = {
      {"$thickness", "1"}, {"$mass", "20"},      {"$size", "[2, 1, 2]"},
      {"$zone", "[4, 2, 4]"}, {"$roadWidth", "8"}, {"$width", "6"}};
  // Accepted values sit on the limits and rejected ones just past them: a mass of 100000 loads and
  // 100001 does not, a width of 1 loads and 0.5 does not. The index in a message counts entries in
  // the file, so the slab is objects[1] although the ground comes first in the loaded list.
  struct Case {
    const char* slot;
    const char* value;
    const char* message;  // nullptr: loads
  } cases[] = {
      {"$mass", "0", nullptr},
      {"$mass", "100000", nullptr},
      {"$mass", "100001",
       "objects[0].mass: expected a number from 0 to 100000 kg (Rigidbody.mass of \"Crate\"), got the number 100001"},
      {"$mass", "-1", "objects[0].mass: expected a number from 0 to 100000 kg (Rigidbody.mass"},
      {"$mass", "\"heavy\"", "objects[0].mass: expected a number from 0 to 100000 kg (Rigidbody.mass of \"Crate\"), got a text"},
      {"$width", "1", nullptr},
      {"$width", "100", nullptr},
      {"$width", "0.5", "roads.nodes[0].width: expected a number from 1 to 100 m (RoadNode.width of \"A\"), got the number 0.5"},
      {"$width", "true", "roads.nodes[0].width: expected a number from 1 to 100 m (RoadNode.width of \"A\"), got true"},
      {"$roadWidth", "250", "roads.width: expected a number from 1 to 100 m (RoadNode.width), got the number 250"},
      {"$size", "[20000, 0, 1]", nullptr},
      {"$size", "[1, 20001, 1]", "objects[1].size[1]: expected a number from 0 to 20000 m (Renderer.size of \"Slab\"), got the number 20001"},
      {"$size", "[1, -1, 1]", "objects[1].size[1]: expected a number from 0 to 20000 m"},
      {"$size", "[1, 1]", "objects[1].size: expected [x, y, z], each a number from 0 to 20000 m (Renderer.size of \"Slab\"), got an array of 2"},
      {"$zone", "[1, \"x\", 1]", "zones[0].size[1]: expected a number from 0 to 20000 m (BoxCollider.size of \"Goal\"), got a text"},
      {"$thickness", "20000", nullptr},
      {"$thickness", "30000", "ground.thickness: expected a number from 0 to 20000 m (Renderer.size of \"Ground\")"},
  };
  for (const Case& c : cases) {
    std::string text = kFixture;
    // The slot names are compared as std::string because comparing two const char* would compare
    // addresses. "$width" cannot match inside "$roadWidth", since the $ is followed by a different
    // letter there, so the order of replacement does not matter.
    for (const auto& [slot, fallback] : defaults)
      text.replace(text.find(slot), std::string(slot).size(), slot == std::string(c.slot) ? c.value : fallback);
    ClearLog();
    const LevelData level = ParseLevelText(text, "data/levels/tuned.json");
    // A case without a message must load; the continue keeps it away from the failure checks
    // below, where c.message is added to a string and may not be null.
    if (!c.message) {
      EXPECT_TRUE(level.ok) << c.slot << " = " << c.value << ": " << level.error;
      continue;
    }
    EXPECT_FALSE(level.ok) << c.slot << " = " << c.value;
    EXPECT_TRUE(LogContains(std::string("data/levels/tuned.json: ") + c.message))
        << c.slot << " = " << c.value << "\n  got: " << level.error;
  }
}

// Level names are turned into paths under the data folder's levels directory, with ".json" added.
// A refused name gives an empty string and not an error, so callers have to test for that. No
// runtime is needed here, hence the plain TEST.
TEST(LevelFiles, OnlyPlainNamesMakeAPath) {
  EXPECT_EQ(LevelFile("sandbox"), DataPath("levels/sandbox.json"));
  EXPECT_EQ(LevelFile("fight_01"), DataPath("levels/fight_01.json"));
  // Covers the empty name, steps up or down the folder tree, an extension already present, a space
  // and an absolute path. Refusing slashes and dots keeps a name from reaching outside the levels
  // folder.
  for (const char* bad : {"", "../secrets", "a/b", "x.json", "with space", "/etc/passwd"})
    EXPECT_EQ(LevelFile(bad), "") << bad;
}
}  // namespace
