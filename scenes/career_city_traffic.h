#pragma once
// The city's traffic and people, as the career city and the traffic yard both have them:
// the level's roads made a traffic network with its brake zones, its paths the people's
// walks, the hero something cars stop for and people step away from, the spawner and the
// population controller with the car and pedestrian templates.
#include "platform/engine/engine.h"
#include "platform/level/level_data.h"

class AIContoller;
class CareerGamePlayManager;
class CreateAI;

namespace scenes {

// The level file's "traffic" section, checked when the file loads.
LevelSection TrafficSection();

struct CityTraffic {
  AIContoller* controller = nullptr;
  CreateAI* spawner = nullptr;
};

// The hero carries the spawner, which fills the streets around him; `camera` is the
// player's camera, the point people and cars are taken away far from. The scene's drivable
// vehicles, made by then, join the traffic: cars stop behind them, and they pick up the
// street's money while the hero drives. `drawn`: the templates use the model files (off for
// benchmarks that need none).
CityTraffic BuildCityTraffic(Runtime& rt, GameObject& levelRoot, const LevelData& level, GameObject& hero,
                             GameObject& camera, bool drawn = true);

// The career city's: the above, and the street accident of the level the "traffic" section
// names, in that level's opening cut scene.
void BuildCareerCityTraffic(Runtime& rt, GameObject& levelRoot, const LevelData& level,
                            CareerGamePlayManager& manager, GameObject& hero, GameObject& camera);

}  // namespace scenes
