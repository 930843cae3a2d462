/*
 * Supplies the content of the six career levels: built-in texts and place names, over which a
 * level file's "career" section is laid. Reading starts from the built-ins and replaces only what
 * the section gives, so a file without the section yields them unchanged. The same reading code
 * serves three passes: the section's parse, which logs warnings about its keys, the check against
 * the level's spawns and zones, and the final read that returns the content. Bad data is thrown as
 * DataError, which only the final read catches here.
 */
#include "scenes/career_content.h"

#include <algorithm>

#include "platform/kits/effects/fire_effect.h"

namespace scenes {
namespace {
// The text tables in BuiltInCareer hold one entry per level and are indexed up to this count, and
// the message in Read spells out the 6, so they change together.
constexpr size_t kLevels = 6;

void ReadLevel(const DataNode& n, CareerLevelContent& c, std::vector<std::string>* warnings) {
  if (warnings)
    n.CheckKeys({"briefing", "stage", "cutScene", "fire", "fireSizes", "rescue", "vehicle", "comment"}, *warnings);
  c.briefing = n["briefing"].String(c.briefing);
  c.stage = n["stage"].String(c.stage);
  c.cutScene = n["cutScene"].String(c.cutScene);
  c.fire = n["fire"].String(c.fire);
  c.rescue = n["rescue"].String(c.rescue);
  c.vehicle = n["vehicle"].String(c.vehicle);
  DataNode sizes = n["fireSizes"];
  if (sizes.exists()) {
    if (!sizes.isArray() || sizes.size() != 3) throw DataError(sizes.path(), "expected 3 positive numbers");
    // The list may already hold built-in sizes, as level 4's does; without clearing it, the file's
    // three would be appended to make six.
    c.fireSizes.clear();
    // Each a size the fire's layer may take, and above 0: a fire that is out could not be put out.
    for (const DataNode& s : sizes.Elements()) {
      (void)s.Positive(1);
      // The bounds lookup is given the fire's name, so fire has to be read before the sizes.
      c.fireSizes.push_back(LevelTunable(s, BoundField(&FireEffect::layerSizes), c.fire));
    }
  }
}

void Read(const DataNode& section, CareerContent& out, std::vector<std::string>* warnings) {
  if (!section.exists()) return;
  if (!section.isObject()) throw DataError(section.path(), "expected an object");
  DataNode levels = section["levels"];
  if (!levels.exists()) return;
  // Entries match levels by position, so a file changing one level still lists all six.
  if (!levels.isArray() || levels.size() != kLevels)
    throw DataError(levels.path(), "expected a list of the 6 career levels");
  for (size_t i = 0; i < kLevels; ++i) ReadLevel(levels[i], out.levels[i], warnings);
}
// The places every career level is played at must be in the file: a level naming a spawn
// that is not there, or a city without its goals, could never be won.
void CheckCity(const LevelData& level) {
  // The check runs on the merged result, so a built-in name the file leaves in place, such as "L0
  // Fire", needs its spawn too.
  CareerContent c = BuiltInCareer();
  Read(level.Section("career"), c, nullptr);
  RequireSpawn(level, "PlayerSpawn", "spawns", "where the hero starts");
  for (size_t i = 0; i < kLevels; ++i) {
    const CareerLevelContent& l = c.levels[i];
    const std::string at = "career.levels[" + std::to_string(i) + "].";
    const std::pair<const std::string*, const char*> places[] = {
        {&l.cutScene, "cutScene"}, {&l.fire, "fire"}, {&l.rescue, "rescue"}, {&l.vehicle, "vehicle"}};
    for (const auto& [name, field] : places)
      if (!name->empty()) RequireSpawn(level, *name, at + field, "the level's " + std::string(field));
    if (!l.rescue.empty())
      RequireZone(level, l.rescue, at + "rescue", "the meeting zone of the one to rescue");
  }
  // Each later stage's goal: a zone named "M<stage> ...".
  for (int stage = 0; stage < 4; ++stage) {
    // The trailing space ends the number: "M1 " does not match a zone named "M10 gate".
    const std::string prefix = "M" + std::to_string(stage) + " ";
    bool found = std::any_of(level.zones.begin(), level.zones.end(),
                             [&](const LevelZone& z) { return z.name.rfind(prefix, 0) == 0; });
    if (!found)
      throw DataError("zones", "expected a zone named \"" + prefix + "...\" (the goal of mission stage " +
                                   std::to_string(stage) + "), but there is none");
  }
}
}  // namespace

CareerContent BuiltInCareer() {
  CareerContent c;
  c.levels.resize(kLevels);
  const char* briefings[] = {"A fire has broken out on a rooftop. Fly up and hose it down!",
                             "A man is hurt. Carry him to the hospital.",
                             "Drive the car to the garage.",
                             "A dog is lost in the park. Bring it home.",
                             "The warehouse is burning. Put the fire out.",
                             "Ride the bike to the finish line."};
  const char* stages[] = {"", "Fly him to the hospital!", "Drive to the garage.", "Take the dog home.", "",
                          "Ride to the finish line."};
  for (size_t i = 0; i < kLevels; ++i) {
    c.levels[i].briefing = briefings[i];
    c.levels[i].stage = stages[i];
  }
  // Fire and cut scene share one spawn by default, but a file that overrides one leaves the other
  // on the built-in name.
  c.levels[0].fire = c.levels[0].cutScene = "L0 Fire";
  c.levels[1].rescue = c.levels[1].cutScene = "L1 Person";
  c.levels[2].vehicle = c.levels[2].cutScene = "L2 Car";
  c.levels[3].rescue = c.levels[3].cutScene = "L3 Pet";
  c.levels[4].fire = c.levels[4].cutScene = "L4 Fire";
  c.levels[4].fireSizes = {75, 60, 50};
  c.levels[5].vehicle = c.levels[5].cutScene = "L5 Bike";
  return c;
}

LevelSection CareerSection() {
  return {"career", [](const DataNode& n) {
            // This copy is dropped after the parse; it is filled only to raise errors and collect
            // warnings.
            CareerContent c = BuiltInCareer();
            std::vector<std::string> warnings;
            Read(n, c, &warnings);
            for (const std::string& w : warnings) Debug::LogWarning(w);
          },
          CheckCity};
}

CareerContent ReadCareerContent(const LevelData& level) {
  CareerContent c = BuiltInCareer();
  // The section was checked at load; a bad file has none, and the built-ins play.
  try {
    Read(level.Section("career"), c, nullptr);
  } catch (const DataError& e) {
    Debug::LogError(std::string(e.what()));
    // A throw can leave c partly overwritten, so a fresh set is returned.
    return BuiltInCareer();
  }
  return c;
}

}  // namespace scenes
