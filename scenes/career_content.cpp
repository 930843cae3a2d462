#include "scenes/career_content.h"

#include <algorithm>
#include <utility>

#include "platform/kits/effects/fire_effect.h"

namespace scenes {
namespace {
using career_levels::Kind;

// Levels are numbered by the zones "L<level> ..." and the profile's CareerLevel; a career is
// a few dozen at most.
constexpr size_t kMaxCareerLevels = 50;

// What a kind needs besides the fields every level has, and what it must not carry.
struct KindFields {
  Kind kind;
  std::vector<const char*> needs, foreign;
};
const KindFields kKinds[] = {
    {Kind::Fire, {"fire"}, {"rescue", "carry", "vehicle", "ride", "mission"}},
    {Kind::Rescue, {"rescue", "carry", "mission"}, {"fire", "fireSizes", "fireOffOnWin", "vehicle", "ride"}},
    {Kind::Vehicle, {"vehicle", "ride", "mission"}, {"fire", "fireSizes", "fireOffOnWin", "rescue", "carry"}},
};

void ReadLevel(const DataNode& n, CareerLevelContent& c, std::vector<std::string>* warnings) {
  if (warnings)
    n.CheckKeys({"kind", "briefing", "stage", "cutScene", "cutSceneSeconds", "fire", "fireSizes", "fireOffOnWin",
                 "rescue", "carry", "vehicle", "ride", "mission", "comment"},
                *warnings);
  career_levels::Level& rules = c.rules;
  if (!n["kind"].exists()) n["kind"].Fail("the level's kind: \"fire\", \"rescue\" or \"vehicle\"");
  rules.kind = static_cast<Kind>(n["kind"].OneOf({"fire", "rescue", "vehicle"}, 0));
  const KindFields& fields = kKinds[static_cast<int>(rules.kind)];
  const std::string kind = career_levels::KindName(rules.kind);
  for (const char* key : fields.needs)
    if (!n[key].exists()) n[key].Fail("the " + std::string(key) + " a " + kind + " level needs");
  for (const char* key : fields.foreign)
    if (n[key].exists()) throw DataError(n[key].path(), "a " + kind + " level has no " + key);
  c.briefing = n["briefing"].String(c.briefing);
  c.stage = n["stage"].String(c.stage);
  c.cutScene = n["cutScene"].String();
  rules.cutSceneSeconds = n["cutSceneSeconds"].NonNegative(rules.cutSceneSeconds);
  c.fire = n["fire"].String(c.fire);
  c.rescue = n["rescue"].String(c.rescue);
  c.vehicle = n["vehicle"].String(c.vehicle);
  rules.fireOffOnWin = n["fireOffOnWin"].Bool(false);
  rules.carry = static_cast<career_levels::Carry>(n["carry"].OneOf({"person", "pet"}, 0));
  rules.ride = static_cast<career_levels::Ride>(n["ride"].OneOf({"car", "bike"}, 0));
  rules.mission = n["mission"].Int(-1);
  if (n["mission"].exists() && (rules.mission < 0 || rules.mission > 99))
    n["mission"].Fail("a mission stage number from 0 to 99");
  DataNode sizes = n["fireSizes"];
  if (sizes.exists()) {
    if (!sizes.isArray() || sizes.size() != 3) throw DataError(sizes.path(), "expected 3 positive numbers");
    c.fireSizes.clear();
    // Each a size the fire's layer may take, and above 0: a fire that is out could not be put out.
    for (const DataNode& s : sizes.Elements()) {
      (void)s.Positive(1);
      c.fireSizes.push_back(LevelTunable(s, BoundField(&FireEffect::layerSizes), c.fire));
    }
  }
}

void Read(const DataNode& section, CareerContent& out, std::vector<std::string>* warnings) {
  if (!section.exists()) return;
  if (!section.isObject()) throw DataError(section.path(), "expected an object");
  DataNode levels = section["levels"];
  if (!levels.exists()) return;
  if (!levels.isArray() || levels.size() == 0 || levels.size() > kMaxCareerLevels)
    throw DataError(levels.path(), "expected a list of the career's levels (1 to " +
                                       std::to_string(kMaxCareerLevels) + "), numbered from 0");
  std::vector<CareerLevelContent> read(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) ReadLevel(levels[i], read[i], warnings);
  out.levels = std::move(read);
}

// The places every career level is played at must be in the file: a level naming a spawn
// that is not there, or a city without its goals, could never be won.
void CheckCity(const LevelData& level) {
  CareerContent c = BuiltInCareer();
  Read(level.Section("career"), c, nullptr);
  RequireSpawn(level, "PlayerSpawn", "spawns", "where the hero starts");
  for (size_t i = 0; i < c.levels.size(); ++i) {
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
  std::vector<int> missions;
  for (const CareerLevelContent& l : c.levels)
    if (l.rules.mission >= 0 && std::find(missions.begin(), missions.end(), l.rules.mission) == missions.end())
      missions.push_back(l.rules.mission);
  std::sort(missions.begin(), missions.end());
  for (int stage : missions) {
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
  const std::vector<career_levels::Level>& rules = career_levels::BuiltIn();
  const size_t count = rules.size();
  CareerContent c;
  c.levels.resize(count);
  const char* briefings[] = {"A fire has broken out on a rooftop. Fly up and hose it down!",
                             "A man is hurt. Carry him to the hospital.",
                             "Drive the car to the garage.",
                             "A dog is lost in the park. Bring it home.",
                             "The warehouse is burning. Put the fire out.",
                             "Ride the bike to the finish line."};
  const char* stages[] = {"", "Fly him to the hospital!", "Drive to the garage.", "Take the dog home.", "",
                          "Ride to the finish line."};
  for (size_t i = 0; i < count; ++i) {
    c.levels[i].briefing = briefings[i];
    c.levels[i].stage = stages[i];
    c.levels[i].rules = rules[i];
  }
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
    return BuiltInCareer();
  }
  return c;
}

}  // namespace scenes
