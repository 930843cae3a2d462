#pragma once
// The scenes of the build list, by index and by name: the one place both are written. The
// build list (scenes/build_list.cpp) is filled from kBuildList; the game loads by either form
// and both reach the same scene.
namespace scene_id {

constexpr int Start = 0;   // logos and consent
constexpr int Splash = 1;  // simulated progress bar
constexpr int MainMenu = 2;
constexpr int LevelSelection = 3;  // mode and level selection
constexpr int GamePlay = 4;        // the stand-alone mission scene, restarted by name
constexpr int CareerCity = 5;
constexpr int Selection = 6;  // hero selection, or vehicle selection for parking
constexpr int ParkingGame = 7;
constexpr int FightScene = 8;   // beat 'em up and ring fight
constexpr int RingRestart = 9;  // the beat 'em up restart while the ring mode is chosen
constexpr int Sandbox = 10;     // a test yard built from data/levels/sandbox.json
constexpr int TrafficTest = 11;  // a road network with traffic and people (traffic_test.json)
constexpr int Arsenal = 12;      // the tank and helicopter range of data/levels/arsenal_test.json

constexpr const char* StartName = "Start";
constexpr const char* SplashName = "Splash";
constexpr const char* MainMenuName = "MainMenu";
constexpr const char* LevelSelectionName = "LevelSelection";
constexpr const char* GamePlayName = "GamePlay";
constexpr const char* CareerCityName = "CareerCity";
constexpr const char* SelectionName = "Selection";
constexpr const char* ParkingGameName = "ParkingGame";
constexpr const char* FightSceneName = "01_Game";
constexpr const char* RingRestartName = "RingRestart";
constexpr const char* SandboxName = "Sandbox";
constexpr const char* TrafficTestName = "TrafficTest";
constexpr const char* ArsenalName = "Arsenal";

struct Entry {
  int index;
  const char* name;
};
// Every scene the game loads, in build order.
inline constexpr Entry kBuildList[] = {
    {Start, StartName},           {Splash, SplashName},
    {MainMenu, MainMenuName},     {LevelSelection, LevelSelectionName},
    {GamePlay, GamePlayName},     {CareerCity, CareerCityName},
    {Selection, SelectionName},   {ParkingGame, ParkingGameName},
    {FightScene, FightSceneName}, {RingRestart, RingRestartName},
    {Sandbox, SandboxName},       {TrafficTest, TrafficTestName},
    {Arsenal, ArsenalName},
};

// The name of the scene at `index`, or nullptr.
constexpr const char* NameOf(int index) {
  for (const Entry& e : kBuildList)
    if (e.index == index) return e.name;
  return nullptr;
}

}  // namespace scene_id
