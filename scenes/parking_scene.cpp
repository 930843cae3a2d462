// Scene 7, "ParkingGame": the chosen parking level with the chosen car, the driving camera,
// the pedals and steering buttons, the countdown and the result dialogs.
#include <string>
#include <vector>

#include "hero/reward_vehicles.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/kits/sound/vehicle_sound.h"
#include "platform/kits/vehicles/driving_buttons.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_pedals.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"
#include "scenes/game_config.h"
#include "scenes/menu_widgets.h"
#include "scenes/parking_content.h"
#include "scenes/scene_builders.h"
#include "shell/game_dialog.h"
#include "shell/game_manager.h"
#include "shell/scene_ids.h"
#include "world/failsuccess.h"
#include "world/level_handler.h"
#include "world/parking_bay.h"
#include "world/parking_controls.h"
#include "world/rotate.h"
#include "world/time_controller.h"

namespace scenes {
namespace {
namespace parking = parking_controls;
namespace pedals = driving_buttons;
using namespace widgets;

// Seconds per level, by level number mod 10 (level 10 and 20 read entry 0).
const std::vector<int> kLevelSeconds{90, 60, 60, 70, 75, 80, 80, 85, 85, 90};

// A garage car with its judge and the camera that circles it once the level is decided (the
// driving camera is switched off then).
PrefabRef CarPrefab(const GarageCar& car, Ref<GameObject> failSound, MaterialPtr damage) {
  return MakePrefab(car.name, [car, failSound, damage](GameObject& root) {
    root.tag = "Player";
    ModelLibrary::Get().BuildInto(car.model, root);
    vehicle_setup::MakeCar(root, car.spec);
    root.AddComponent<VehicleSound>();
    GameObject& rig = root.runtime().CreateObject("RotateCamera", &root.transform());
    rig.SetActive(false);
    rig.AddComponent<Rotate>().vehicleRoot = Ref(&root);
    GameObject& eye = root.runtime().CreateObject("RotateCameraEye", &rig.transform());
    eye.transform().SetLocalPositionAndRotation({0, 3.2f, -8.5f}, Quaternion::Euler(16, 0, 0));
    eye.AddComponent<Camera>();
    auto& judge = root.AddComponent<failsuccess>();
    judge.failsound = failSound;
    judge.rotateCamera = Ref(&rig);
    judge.damagecolor = {damage};
  });
}

// A pedal has no click listener: it carries a TouchButton with an input name instead. The label is
// a child that fills the whole button, so it moves and scales with it.
GameObject& Pedal(Runtime& rt, GameObject& parent, const std::string& name, const std::string& button,
                  UiRect rect, const std::string& label) {
  GameObject& b = Place(rt, name, &parent, rect);
  b.AddComponent<Image>().sprite = "TouchButton";
  b.AddComponent<TouchButton>().buttonName = button;
  Label(rt, name + "Label", &b, UiRect(0, 0, 1, 1), label, 22);
  return b;
}

// The driving camera, high behind the car, with the level's music.
GameObject& DrivingCamera(Runtime& rt) {
  GameObject& eye = rt.CreateObject("Main Camera");
  eye.tag = "MainCamera";
  eye.transform().SetPosition({0, 4, -30});
  eye.AddComponent<Camera>();
  // The level's music; a crash stops it (the fail dialog stops the camera's source).
  auto& music = eye.AddComponent<AudioSource>();
  music.SetClip("Music2");
  music.loop = true;
  music.volume = 0.5f;
  music.pausesWithGame = true;
  // High behind the car, so the bay ahead shows on the ground and not across the bonnet;
  // View steps to the view from above.
  auto& chase = eye.AddComponent<VehicleCamera>();
  chase.distance = 7;
  chase.height = 6;
  chase.lookHeight = 0;
  chase.lookAhead = 5;
  chase.topDownHeight = 17;
  return eye;
}

// The beeping a crashed car makes, switched on by its judge.
GameObject& FailSound(Runtime& rt) {
  GameObject& failSound = rt.CreateObject("FailSound");
  auto& beep = failSound.AddComponent<AudioSource>();
  beep.clip = AudioClip::Get("CarHit");
  beep.loop = true;
  beep.set_enabled(false);
  return failSound;
}

// The garage's cars (their crash colour shared) and the levels they drive.
std::shared_ptr<ParkingLevlsData> LevelsData(const ParkingContent& content, GameObject& failSound) {
  auto data = std::make_shared<ParkingLevlsData>();
  auto damage = std::make_shared<Material>("DamageColor");
  damage->color = {1, 0.1f, 0.1f, 1};
  damage->EnableKeyword("_EMISSION");
  damage->SetColor("_EmissionColor", {1, 0, 0, 1});
  for (const GarageCar& car : content.garage)
    data->cars.push_back(CarPrefab(car, Ref(&failSound), damage));
  data->Levels = content.levels;
  return data;
}

// Each level's start pose, from its "CarStart" spawn.
std::vector<Ref<GameObject>> StartPositions(Runtime& rt, const ParkingContent& content) {
  GameObject& starts = rt.CreateObject("StartPositions");
  std::vector<Ref<GameObject>> startpos;
  for (size_t k = 0; k < content.levels.size(); ++k) {
    GameObject& pose = rt.CreateObject("StartPos" + std::to_string(k + 1), &starts.transform());
    if (const LevelSpawn* s = content.levels[k]->FindSpawn("CarStart"))
      pose.transform().SetPositionAndRotation(s->position, Quaternion::Euler(s->rotation));
    startpos.push_back(Ref(&pose));
  }
  return startpos;
}

// The screen's canvas carries the dialogs and the pause controller with their sounds.
struct ParkingScreen {
  GameObject& canvas;
  Game_Dialog& dialogs;
  Game_Manager& manager;
};
ParkingScreen ScreenCanvas(Runtime& rt, const GameConfig& config, GameObject& eye) {
  GameObject& canvas = rt.CreateObject("ParkingCanvas");
  canvas.AddComponent<Canvas>();
  auto& dialogs = canvas.AddComponent<Game_Dialog>();
  canvas.AddComponent<AudioSource>().playOnAwake = false;
  auto& manager = canvas.AddComponent<Game_Manager>();
  manager.buttonSound = AudioClip::Get("Click");
  dialogs.modecheckConfirm = config.GetInt("parking.modecheckConfirm", dialogs.modecheckConfirm);
  dialogs.buttonSound = AudioClip::Get("Click");
  dialogs.lvlComplete = AudioClip::Get("LevelComplete");
  dialogs.lvlFail = AudioClip::Get("LevelFail");
  dialogs.skyboxList = {"SkyDay", "SkySunset", "SkyNight", "SkyRooftop"};
  dialogs.mainCamera = Ref(&eye);
  return {canvas, dialogs, manager};
}

// The level's clock in the top middle, and the coins and gems below the top corners, where the
// banners sit; returns the clock.
Text& TopBar(Runtime& rt, ParkingScreen& s) {
  GameObject& top = Place(rt, "TopBar", &s.canvas, UiRect(0.02f, 0.9f, 0.96f, 0.08f));
  GameObject& balances = Place(rt, "Balances", &s.canvas, UiRect(0.62f, 0.855f, 0.36f, 0.06f));
  Label(rt, "CoinsLabel", &balances, UiRect(0, 0, 0.25f, 1), "Coins");
  s.dialogs.CoinText = Ref(&Label(rt, "CoinText", &balances, UiRect(0.25f, 0, 0.25f, 1), "0", 20));
  Label(rt, "GemsLabel", &balances, UiRect(0.5f, 0, 0.25f, 1), "Gems");
  s.dialogs.GemsText = Ref(&Label(rt, "GemsText", &balances, UiRect(0.75f, 0, 0.25f, 1), "0", 20));
  return Label(rt, "timecounterText", &top, UiRect(0.4f, 0, 0.2f, 1), "00:00:00", 26);
}

// The countdown: the clock runs the level's seconds, the time-up panel says when they are out.
void Countdown(Runtime& rt, const GameConfig& config, ParkingScreen& s, Text& clock) {
  GameObject& timeUp = Panel(rt, "TimeUpPanel", &s.canvas, UiRect(0.3f, 0.6f, 0.4f, 0.12f), false);
  Text& timeUpText = Label(rt, "TimeUptext", &timeUp, UiRect(0, 0, 1, 1), "", 28);
  GameObject& clockObject = rt.CreateObject("TimeController");
  auto& countdown = clockObject.AddComponent<TimeController>();
  countdown.timeToCompleteLevels =
      config.GetIntList("parking.timeToCompleteLevels", kLevelSeconds, 1, 24 * 3600);
  countdown.timecounterText = Ref(&clock);
  countdown.TimeUptext = Ref(&timeUpText);
}

// The touch pedals: each holds a virtual button the car reads.
struct PedalRow {
  const char* name;
  const char* button;
  UiRect rect;
  const char* label;
};

// Pedals, steering and the hand brake (keys: W S A D and Space), and the camera's view switch.
void DriveControls(Runtime& rt, ParkingScreen& s, GameControl& gameControl) {
  GameObject& drive = Place(rt, "GameControls", &s.canvas, UiRect(0, 0, 1, 0.35f));
  drive.AddComponent<VehiclePedals>();
  const PedalRow pedals[] = {
      {parking::SteerLeftButton, pedals::SteerLeft, UiRect(0.03f, 0.1f, 0.1f, 0.5f), "<"},
      {parking::SteerRightButton, pedals::SteerRight, UiRect(0.15f, 0.1f, 0.1f, 0.5f), ">"},
      {parking::HandBrakeButton, pedals::HandBrake, UiRect(0.62f, 0.1f, 0.1f, 0.35f), "P"},
      {parking::ReverseButton, pedals::Reverse, UiRect(0.74f, 0.1f, 0.1f, 0.5f), "Brake"},
      {parking::AccelerateButton, pedals::Accelerate, UiRect(0.86f, 0.1f, 0.1f, 0.6f), "Gas"},
  };
  for (const PedalRow& p : pedals) Pedal(rt, drive, p.name, p.button, p.rect, p.label);
  MethodButton(rt, "ViewButton", &drive, UiRect(0.62f, 0.55f, 0.1f, 0.3f), "View", gameControl, "CameraSwitch");
  s.dialogs.GameControls = Ref(&drive);
}

void PauseButton(Runtime& rt, ParkingScreen& s) {
  Button& pause = MethodButton(rt, "PauseBtn", &s.canvas, UiRect(0.02f, 0.76f, 0.07f, 0.09f), "II",
                               s.manager, "OnTapPause");
  pause.gameObject().SetActive(false);
  s.dialogs.PauseBtn = Ref(&pause.gameObject());
}

// The briefing, up when the level starts.
void StatementPanel(Runtime& rt, ParkingScreen& s) {
  GameObject& statement = Panel(rt, parking::StatementPanel, &s.canvas, UiRect(0.25f, 0.3f, 0.5f, 0.4f));
  statement.GetComponent<UiRect>()->order = 20;
  Label(rt, "StatementText", &statement, UiRect(0.05f, 0.45f, 0.9f, 0.45f),
        "Park the car inside the marked spot before the time runs out. Don't touch anything!", 22);
  MethodButton(rt, parking::PlayButton, &statement, UiRect(0.3f, 0.1f, 0.4f, 0.25f), "Start", s.dialogs,
               "StartGame");
  s.dialogs.StatementPanel = Ref(&statement);
}

void PausePanel(Runtime& rt, ParkingScreen& s) {
  GameObject& paused = Dialog(rt, "pausedPanel", s.canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), 20);
  Label(rt, "PausedTitle", &paused, UiRect(0.1f, 0.75f, 0.8f, 0.2f), "PAUSED", 28);
  MethodButton(rt, "ResumeButton", &paused, UiRect(0.2f, 0.5f, 0.6f, 0.18f), "Resume", s.manager, "OnTapResume");
  MethodButtons(rt, paused, s.dialogs,
                {{"PauseRestartButton", UiRect(0.2f, 0.28f, 0.6f, 0.18f), "Restart", "Btn_Restart"},
                 {"PauseHomeButton", UiRect(0.2f, 0.06f, 0.6f, 0.18f), "Home", "Btn_Main"}});
  s.dialogs.pausedPanel = Ref(&paused);
}

// The reward rows of the success panel: each figure's object, its caption and its field.
struct RewardRow {
  const char* name;
  const char* caption;
  Ref<Text> Game_Dialog::*field;
};
constexpr RewardRow kRewardRows[] = {
    {"levelProgressCoins", "Level", &Game_Dialog::levelProgressCoins},
    {"powerCoins", "Power", &Game_Dialog::powerCoins},
    {"rewardedCoins", "Bonus", &Game_Dialog::rewardedCoins},
    {"totalRewardedCoins", "Reward", &Game_Dialog::totalRewardedCoins},
    {"totalCoins", "Coins", &Game_Dialog::totalCoins},
};

// The car the success panel offers for a video: one hidden name per garage car.
void VehicleOffer(Runtime& rt, GameObject& success, const ParkingContent& content) {
  GameObject& offer = Place(rt, "VehicleReward", &success, UiRect(0.6f, 0.3f, 0.35f, 0.1f));
  auto& reward = offer.AddComponent<rewardVehicles>();
  for (size_t k = 0; k < content.garage.size(); ++k) {
    Text& name = Label(rt, "RewardVehicle" + std::to_string(k), &offer, UiRect(0, 0, 1, 1),
                       content.garage[k].name, 20);
    name.gameObject().SetActive(false);
    reward.vehicleList.push_back(Ref(&name.gameObject()));
  }
}

// Success, with the reward and its videos, the way on and the car on offer.
void SuccessPanel(Runtime& rt, ParkingScreen& s, const ParkingContent& content) {
  Game_Dialog& dialogs = s.dialogs;
  GameObject& success = Dialog(rt, parking::successPanel, s.canvas, UiRect(0.2f, 0.12f, 0.6f, 0.76f), 20);
  Label(rt, "SuccessTitle", &success, UiRect(0.1f, 0.85f, 0.8f, 0.12f), "PARKED!", 30);
  for (int r = 0; r < 5; ++r) {
    float y = 0.72f - 0.09f * r;
    const RewardRow& row = kRewardRows[r];
    Label(rt, std::string(row.name) + "Label", &success, UiRect(0.15f, y, 0.35f, 0.08f), row.caption);
    dialogs.*row.field = Ref(&Label(rt, row.name, &success, UiRect(0.55f, y, 0.3f, 0.08f), "0", 20));
  }
  GameObject& rewardBtns = Place(rt, "rewardBtns", &success, UiRect(0.05f, 0.17f, 0.9f, 0.1f));
  MethodButton(rt, "ClaimVehicleButton", &rewardBtns, UiRect(0, 0, 0.48f, 1), "Claim the car (video)",
               dialogs, "WatchAdRewardClaim");
  Button& twice = MethodButton(rt, "reward2x", &rewardBtns, UiRect(0.52f, 0, 0.48f, 1), "2x coins (video)",
                               dialogs, "WatchAd2xReward");
  dialogs.reward2x = Ref(&twice.gameObject());
  dialogs.rewardBtns = Ref(&rewardBtns);
  GameObject& successBtns = Place(rt, "successBtns", &success, UiRect(0.05f, 0.03f, 0.9f, 0.11f));
  MethodButton(rt, "NextButton", &successBtns, UiRect(0, 0, 0.32f, 1), "Next", s.manager, "OnTapNext");
  MethodButtons(rt, successBtns, dialogs,
                {{"SuccessRestartButton", UiRect(0.34f, 0, 0.32f, 1), "Restart", "Btn_Restart"},
                 {"SuccessHomeButton", UiRect(0.68f, 0, 0.32f, 1), "Home", "Btn_Main"}});
  dialogs.successBtns = Ref(&successBtns);
  VehicleOffer(rt, success, content);
  dialogs.successPanel = Ref(&success);
}

void FailedPanel(Runtime& rt, ParkingScreen& s) {
  GameObject& failed = Dialog(rt, parking::failedPanel, s.canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), 20);
  Label(rt, "FailedTitle", &failed, UiRect(0.1f, 0.7f, 0.8f, 0.2f), "LEVEL FAILED", 28);
  MethodButtons(rt, failed, s.dialogs,
                {{"FailedRestartButton", UiRect(0.2f, 0.38f, 0.6f, 0.18f), "Restart", "Btn_Restart"},
                 {"FailedHomeButton", UiRect(0.2f, 0.12f, 0.6f, 0.18f), "Home", "Btn_Main"}});
  s.dialogs.failedPanel = Ref(&failed);
}

// The mode panel every few levels.
void ModePanel(Runtime& rt, ParkingScreen& s) {
  GameObject& modes = Dialog(rt, "modePanel", s.canvas, UiRect(0.25f, 0.2f, 0.5f, 0.6f), 25);
  Label(rt, "ModeTitle", &modes, UiRect(0.1f, 0.8f, 0.8f, 0.15f), "Try another mode?", 26);
  MethodButtons(rt, modes, s.dialogs,
                {{"CareerModeButton", UiRect(0.1f, 0.58f, 0.8f, 0.14f), "Career", "LevelLoad", MethodArg{1}},
                 {"FightModeButton", UiRect(0.1f, 0.4f, 0.8f, 0.14f), "Beat 'em up", "BEULevels", MethodArg{1}},
                 {"SkipModeButton", UiRect(0.1f, 0.1f, 0.8f, 0.14f), "Keep parking", "skipeModeSelectionPanel"}});
  s.dialogs.modePanel = Ref(&modes);
}

void LoadingPanel(Runtime& rt, ParkingScreen& s) {
  GameObject& loading = Dialog(rt, "loadingPanel", s.canvas, UiRect(0, 0, 1, 1), 40, "Loading");
  Label(rt, "LoadingText", &loading, UiRect(0.3f, 0.5f, 0.4f, 0.1f), "Loading...", 28);
  Image& filling = *Panel(rt, "filling", &loading, UiRect(0.2f, 0.3f, 0.6f, 0.05f), true, "BarFill").GetComponent<Image>();
  filling.fillAmount = 0;
  s.dialogs.loadingPanel = Ref(&loading);
  s.dialogs.filling = Ref(&filling);
}

// The level and its car, with their debug switches.
void LevelAndCar(Runtime& rt, const GameConfig& config, std::shared_ptr<ParkingLevlsData> data,
                 std::vector<Ref<GameObject>> startpos, GameObject& eye) {
  auto& handler = rt.CreateObject("LevelHandler").AddComponent<LevelHandler>();
  handler.data = std::move(data);
  handler.startpos = std::move(startpos);
  handler.mainCamera = Ref(&eye);
  handler.isDebug = config.GetBool("parking.isDebug", false);
  handler.levelDebug = config.GetInt("parking.levelDebug", 1);
}

// The bay's own feedback: its area lights while the car is inside, and the hold fills to
// "Parked!".
void BayFeedback(Runtime& rt, ParkingScreen& s) {
  GameObject& hold = Panel(rt, "ParkHoldPanel", &s.canvas, UiRect(0.38f, 0.74f, 0.24f, 0.12f));
  Image& holdFill = *Panel(rt, "ParkHoldFill", &hold, UiRect(0.06f, 0.12f, 0.88f, 0.22f), true, "BarFill").GetComponent<Image>();
  holdFill.fillAmount = 0;
  Label(rt, "ParkHoldText", &hold, UiRect(0.05f, 0.42f, 0.9f, 0.5f), "In the bay: stop", 20);
  Text& parked = Label(rt, "ParkedLabel", &s.canvas, UiRect(0.35f, 0.56f, 0.3f, 0.14f), "Parked!", 40);
  auto& bay = rt.CreateObject("ParkingBay").AddComponent<ParkingBay>();
  bay.holdPanel = Ref(&hold);
  bay.holdFill = Ref(&holdFill);
  bay.parkedLabel = Ref(&parked.gameObject());
}

}  // namespace

void BuildParkingGameScene(Runtime& rt) {
  const GameConfig& config = GameConfig::Get();
  ParkingContent& content = ParkingContent::Get();
  RenderSettings::SetAmbientLight({0.4f, 0.42f, 0.46f, 1});

  GameObject& eye = DrivingCamera(rt);
  GameObject& failSound = FailSound(rt);
  std::shared_ptr<ParkingLevlsData> data = LevelsData(content, failSound);
  std::vector<Ref<GameObject>> startpos = StartPositions(rt, content);
  auto& gameControl = rt.CreateObject("GameControl").AddComponent<GameControl>();

  ParkingScreen screen = ScreenCanvas(rt, config, eye);
  Text& clock = TopBar(rt, screen);
  Countdown(rt, config, screen, clock);
  DriveControls(rt, screen, gameControl);
  PauseButton(rt, screen);
  StatementPanel(rt, screen);
  PausePanel(rt, screen);
  SuccessPanel(rt, screen, content);
  FailedPanel(rt, screen);
  ModePanel(rt, screen);
  screen.dialogs.dialogaward =
      Ref(&AwardDialog(rt, screen.canvas, "A new car is yours!", screen.dialogs, "addRewardedCoins"));
  LoadingPanel(rt, screen);
  // The level and the car, built last so the dialogs are in place when it wakes.
  LevelAndCar(rt, config, data, startpos, eye);
  BayFeedback(rt, screen);
}

}  // namespace scenes
