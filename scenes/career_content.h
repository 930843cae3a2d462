#pragma once
// The career section of data/levels/city.json: per level its briefing, stage line, the spawn
// its cut scene looks at, and its fire, person or pet, or vehicle. Checked when the file loads,
// so a designer's mistake is reported by its path and the city plays with the built-ins.
#include <string>
#include <vector>

#include "platform/level/level_data.h"

namespace scenes {

struct CareerLevelContent {
  std::string briefing, stage, cutScene, fire, rescue, vehicle;
  std::vector<float> fireSizes{45, 36, 30};
};

struct CareerContent {
  std::vector<CareerLevelContent> levels;  // always six
};

LevelSection CareerSection();
// The section's values, or the built-ins for what it lacks (six levels in any case).
CareerContent ReadCareerContent(const LevelData& level);
// The built-in career: the texts and spawns the shipped city uses.
CareerContent BuiltInCareer();

}  // namespace scenes

class CareerGamePlayManager;
class Player_Handler;
class Custam_Attacks;
class Runtime;

namespace scenes {
// The city's screen: touch controls, the HUD, the briefing and every career panel, wired to
// the manager, the hero's handler and his special attacks.
void BuildCareerUi(Runtime& rt, CareerGamePlayManager& manager, Player_Handler& handler,
                   Custam_Attacks& attacks, const CareerContent& content, int careerLevel);
}  // namespace scenes
