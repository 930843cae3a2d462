// The traffic yard: a small road network from data/levels/traffic_test.json with the hero
// at its start pose, the city's population controller and its templates, so traffic and
// pedestrians can be watched (and scripted) without the whole career city.
#include "platform/level/level_builder.h"
#include "platform/render/render.h"
#include "scenes/career_city_traffic.h"
#include "scenes/scene_builders.h"
#include "scenes/walking_hero.h"

namespace scenes {

void BuildTrafficTestScene(Runtime& rt) {
  const LevelData level = LoadLevel(LevelFile("traffic_test"), {TrafficSection()});
  GameObject& root = BuildLevel(rt, level);
  RenderSettings::SetAmbientLight({0.35f, 0.37f, 0.42f, 1});
  const WalkingHero walker = BuildWalkingHero(rt, level);
  BuildCityTraffic(rt, root, level, *walker.hero, *walker.camera);
}

}  // namespace scenes
