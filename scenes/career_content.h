#pragma once
// The career section of data/levels/city.json: per level its kind (fire, rescue or vehicle),
// briefing, stage line, the spawn its cut scene looks at and how long it looks, and what its
// kind needs: the fire, the one to carry and the stage after, or the vehicle and its stage.
// Checked when the file loads, so a designer's mistake (a kind the game does not know, a
// field the kind needs left out) is reported by its path and the city plays the built-ins.
#include <string>
#include <vector>

#include "platform/level/level_data.h"
#include "platform/ui/layout.h"
#include "shell/career_levels.h"

namespace scenes {

struct CareerLevelContent {
  career_levels::Level rules;
  std::string briefing, stage, cutScene, fire, rescue, vehicle;
  std::vector<float> fireSizes{45, 36, 30};
};

struct CareerContent {
  std::vector<CareerLevelContent> levels;  // one at least, numbered from 0
};

LevelSection CareerSection();
// The section's levels, or the built-ins when the file lists none or is bad.
CareerContent ReadCareerContent(const LevelData& level);
// The built-in career: the six levels, texts and spawns the shipped city uses.
CareerContent BuiltInCareer();

}  // namespace scenes

class CareerGamePlayManager;
class Player_Handler;
class Custam_Attacks;
class AxeButtons;
class MobileManager;
class Runtime;

namespace scenes {
// The city's screen: touch controls, the HUD, the briefing and every career panel, wired to
// the manager, the hero's handler, his special attacks and his axe.
void BuildCareerUi(Runtime& rt, CareerGamePlayManager& manager, Player_Handler& handler,
                   Custam_Attacks& attacks, AxeButtons& axe, const CareerContent& content, int careerLevel);
// The city's vehicles: boarding, the driving panels and camera, the mission car and bike, the
// parked cars and bike, the phone; then the tank, the helicopter and the stunt ramp.
void BuildCityVehicles(Runtime& rt, const LevelData& level, CareerGamePlayManager& manager, GameObject& hero);
// Where every vehicle's screen keeps its way out and its stunt-ramp button: left, clear of the
// banners and the health and stamina bars above, and of the steering below.
inline UiRect WayOutRect() { return UiRect(0.03f, 0.62f, 0.13f, 0.09f); }
inline UiRect RampRect() { return UiRect(0.03f, 0.5f, 0.13f, 0.09f); }
// A car the hero can take, standing at `at` in one of the city's paints.
GameObject& CityCar(Runtime& rt, const std::string& name, Vector3 at, Quaternion facing, int paint);
// The tank and the helicopter at their spawns with their ways in and out, their controls and
// cameras, the stunt-ramp area with its cars, wired to the phone.
void BuildCityTankAndHelicopter(Runtime& rt, const LevelData& level, CareerGamePlayManager& manager,
                                GameObject& hero, MobileManager& phone);
// Once the city's traffic is built: the traffic manager holds the driving camera, and the tank
// and the helicopter get a traffic spawner like the hero's, which fills the streets around
// them while the hero drives or flies them.
void BuildRideTrafficSpawners(Runtime& rt, GameObject& hero);
}  // namespace scenes
