// The career city's screen.
#include "career/career_city_controls.h"
#include "career/career_game_play_manager.h"
#include "career/cash_reward_panels.h"
#include "career/commercial_ad_delay.h"
#include "career/custam_attacks.h"
#include "career/mission_objects.h"
#include "career/player_handler.h"
#include "career/statement.h"
#include "fight/axe_buttons.h"
#include "fight/throw_controller.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/flight_buttons.h"
#include "scenes/career_content.h"
#include "scenes/menu_widgets.h"
#include "shell/profile_keys.h"

namespace scenes {
namespace {
namespace city = career_city_controls;
using namespace widgets;

// The key is an image with a TouchButton on it, and its label is a child that fills it, so
// switching the returned object off hides both. A caller that must show or hide the key later
// keeps the returned reference.
GameObject& TouchKey(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect,
                     const std::string& button, const std::string& label) {
  GameObject& b = Place(rt, name, &parent, rect);
  b.AddComponent<Image>().sprite = "TouchButton";
  b.AddComponent<TouchButton>().buttonName = button;
  Label(rt, name + "Label", &b, UiRect(0, 0, 1, 1), label, 16);
  return b;
}

// The bar starts full. Callers keep the returned image, because its fillAmount is the value that
// moves the bar.
Image& Fill(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect, Color c) {
  GameObject& o = Place(rt, name, &parent, rect);
  Image& i = o.AddComponent<Image>();
  i.color = c;
  i.fillAmount = 1;
  return i;
}
// A touch key of the hero's controls: its object, place, the virtual button it holds and its
// label.
struct KeyRow {
  const char* name;
  // Given as x, y, width and height in fractions of the parent, with y growing upwards.
  UiRect rect;
  const char* button;
  const char* label;
};

// The stick and the hero's keys (fly, jump, dive, sprint, and the hose once a fire is near);
// returns the controls' root, the part the idle break and the panels switch off.
GameObject& HeroControls(Runtime& rt, GameObject& canvas, CareerGamePlayManager& manager,
                         Player_Handler& handler, Custam_Attacks& attacks) {
  // The root covers the whole canvas, so the rects of its children read as fractions of the
  // screen.
  GameObject& controls = Place(rt, "CompleteUI", &canvas, UiRect(0, 0, 1, 1));
  manager.completeUI = Ref(&controls);
  GameObject& stick = Place(rt, city::PlayerJoystick, &controls, UiRect(0.03f, 0.05f, 0.2f, 0.32f));
  stick.AddComponent<Image>().sprite = "Joystick";
  stick.AddComponent<TouchJoystick>();
  manager.playerJoystick = Ref(&stick);
  // The order of the rows matters: below, row 0 is taken as the fly key, row 4 as the hose, and
  // rows 0 to 3 as the keys handed to the attacks. A new row also needs the array size and both
  // loops changed.
  const KeyRow keys[] = {
      {city::FlyButton, UiRect(0.86f, 0.3f, 0.11f, 0.14f), flight_buttons::Fly, "Fly"},
      {city::JumpButton, UiRect(0.86f, 0.05f, 0.11f, 0.14f), flight_buttons::Jump, "Jump/Up"},
      {city::DiveButton, UiRect(0.74f, 0.05f, 0.11f, 0.14f), flight_buttons::Dive, "Down"},
      {city::SprintButton, UiRect(0.74f, 0.3f, 0.11f, 0.14f), city::Sprint, "Sprint"},
      {city::FireButton, UiRect(0.62f, 0.05f, 0.11f, 0.14f), city::Hose, "Hose"},
  };
  GameObject* made[5];
  for (int i = 0; i < 5; ++i) made[i] = &TouchKey(rt, keys[i].name, controls, keys[i].rect, keys[i].button, keys[i].label);
  GameObject& fly = *made[0];
  GameObject& hose = *made[4];
  hose.SetActive(false);
  manager.flybutton = Ref(&fly);
  manager.fireButton = Ref(&hose);
  // The hose is left out, so whatever the attacks do to this list does not touch its own shown or
  // hidden state.
  for (int i = 0; i < 4; ++i) attacks.otherButtons.push_back(Ref(made[i]));
  // This is the same object as manager.flybutton, so hiding it through one hides it for the other.
  handler.mainButtons = Ref(&fly);
  return controls;
}

// A special attack's button: what it calls, and where its charge count and its watch-an-ad
// badge go (the kick has neither).
struct PowerRow {
  const char* name;
  const char* label;
  // Text, not a function pointer: if the method is renamed in Custam_Attacks, the compiler will
  // not point to this row.
  const char* method;
  // Pointers to members let one loop fill a different field of the attacks for each row. Null
  // means that the button has no count.
  Ref<Text> Custam_Attacks::*count;
  Ref<GameObject> Custam_Attacks::*badge;
};
// A row's place gives both the button's position and the number in its children's names: row 0
// makes Power1Text and Power1AdBadge, to match power1Text and power1AdObj.
constexpr PowerRow kPowers[] = {
    {"PowerButton", "Power", "powerAnim", &Custam_Attacks::power1Text, &Custam_Attacks::power1AdObj},
    {"JumpAttackButton", "Jump hit", "Jump_Attack", &Custam_Attacks::power2Text, &Custam_Attacks::power2AdObj},
    {"HardPunchButton", "Punch", "HardPunch", &Custam_Attacks::power3Text, &Custam_Attacks::power3AdObj},
    {"KickButton", "Kick", "KickAttack", nullptr, nullptr},
};

void SuperPowerButtons(Runtime& rt, GameObject& controls, Custam_Attacks& attacks) {
  GameObject& powers = Place(rt, "SuperPowerButtons", &controls, UiRect(0.62f, 0.5f, 0.36f, 0.14f));
  attacks.superPowerButtons = Ref(&powers);
  for (int i = 0; i < 4; ++i) {
    const PowerRow& row = kPowers[i];
    // Each button starts a quarter of the strip further on and is 0.24 wide, so row 2 covers 0.5
    // to 0.74 and leaves a gap of 0.01 before row 3.
    Button& b = MethodButton(rt, row.name, &powers, UiRect(0.25f * i, 0, 0.24f, 1), row.label, attacks, row.method);
    // Only the count is tested, yet the badge pointer is used below too, so a row must set both or
    // neither. Applying a null member pointer would be undefined behaviour.
    if (!row.count) continue;
    const std::string power = "Power" + std::to_string(i + 1);
    Text& count = Label(rt, power + "Text", &b.gameObject(), UiRect(0.7f, 0.7f, 0.3f, 0.3f), "0", 14);
    GameObject& badge = Panel(rt, power + "AdBadge", &b.gameObject(), UiRect(0.7f, 0.7f, 0.3f, 0.3f), true, "AdBadge");
    // The count and the badge have the same corner of the button, so the count starts hidden to
    // keep them from being drawn over each other.
    count.gameObject().SetActive(false);
    attacks.*row.count = Ref(&count);
    attacks.*row.badge = Ref(&badge);
  }
}

// The axe, above the stick: aim (or call it back while it is out), and throw while aiming; the
// crosshair while aiming.
void AxeControls(Runtime& rt, GameObject& canvas, GameObject& controls, AxeButtons& axe) {
  // Aim and recall have the same rect and take turns in it; the recall key is switched off below,
  // so aiming comes first.
  axe.aimButton = Ref(&TouchKey(rt, "AimButton", controls, UiRect(0.03f, 0.39f, 0.08f, 0.1f), "Aim", "Aim"));
  axe.recallButton = Ref(&TouchKey(rt, "RecallButton", controls, UiRect(0.03f, 0.39f, 0.08f, 0.1f), "Recall", "Recall"));
  axe.throwButton = Ref(&TouchKey(rt, "ThrowButton", controls, UiRect(0.12f, 0.39f, 0.08f, 0.1f), "Throw", "Throw"));
  axe.recallButton->SetActive(false);
  axe.throwButton->SetActive(false);
  // The thrower has to be set on the axe before the screen is built. Without one the three keys
  // are still made, but there is no crosshair.
  if (ThrowController* thrower = axe.thrower.get()) {
    // Centred on the screen: 0.475 plus half of 0.05 is 0.5 across, and 0.46 plus half of 0.08 is
    // 0.5 up. A change of size needs a change of position to stay centred.
    GameObject& cross = Place(rt, "CrossHair", &canvas, UiRect(0.475f, 0.46f, 0.05f, 0.08f));
    Image& reticle = cross.AddComponent<Image>();
    reticle.sprite = "Crosshair";
    cross.SetActive(false);
    // The thrower gets the same object twice, once as the object to show or hide and once as its
    // image.
    thrower->CrossChair = Ref(&cross);
    thrower->reticle = Ref(&reticle);
  }
}

// The pause button, and the pick-up button shown beside someone to rescue.
void PauseAndRescue(Runtime& rt, GameObject& canvas, GameObject& controls, CareerGamePlayManager& manager,
                    Player_Handler& handler) {
  // Its parent is the controls' root, so it goes away with the hero's keys. The rescue button
  // below hangs on the canvas instead and does not depend on that root being on.
  Button& pause = MethodButton(rt, "PauseButton", &controls, UiRect(0.46f, 0.9f, 0.08f, 0.08f), "II", manager, "pauseButton");
  manager.pauseBtn = Ref(&pause.gameObject());
  Button& rescue = MethodButton(rt, city::RescueButton, &canvas, UiRect(0.42f, 0.2f, 0.16f, 0.1f), "Pick up", handler, "GetCharacter");
  rescue.gameObject().SetActive(false);
  handler.rescueButton = Ref(&rescue.gameObject());
}

// The HUD: coins and gems, stamina, health, the fire's strength, and the full-screen tints.
void Hud(Runtime& rt, GameObject& canvas, CareerGamePlayManager& manager, Player_Handler& handler) {
  // The texts that change are handed to the manager; the captions next to them are fixed and
  // nobody keeps them.
  manager.coinText = Ref(&Label(rt, "CoinsText", &canvas, UiRect(0.375f, 0.84f, 0.1f, 0.05f), "0", 20));
  manager.gemsText = Ref(&Label(rt, "GemsText", &canvas, UiRect(0.375f, 0.78f, 0.1f, 0.05f), "0", 20));
  Label(rt, "CoinsLabel", &canvas, UiRect(0.33f, 0.84f, 0.045f, 0.05f), "Coins", 12);
  Label(rt, "GemsLabel", &canvas, UiRect(0.33f, 0.78f, 0.045f, 0.05f), "Gems", 12);
  Label(rt, "StaminaLabel", &canvas, UiRect(0.02f, 0.86f, 0.1f, 0.04f), "Stamina", 12);
  manager.staminaBar = Ref(&Fill(rt, "StaminaBar", canvas, UiRect(0.12f, 0.86f, 0.2f, 0.04f), Color(0.2f, 0.8f, 1, 1)));
  // The caption and the bar are children of one object, so a single SetActive shows or hides the
  // pair. The stamina caption and bar are separate children of the canvas.
  GameObject& health = Place(rt, "HealthBarObject", &canvas, UiRect(0.02f, 0.8f, 0.3f, 0.04f));
  Label(rt, "HealthLabel", &health, UiRect(0, 0, 0.33f, 1), "Health", 12);
  // This rect is relative to the health object: 0.02 + 0.33 * 0.3 is about 0.12 of the screen and
  // 0.67 * 0.3 about 0.2, which lines the bar up with the stamina bar above it.
  manager.healthBar = Ref(&Fill(rt, "HealthBar", health, UiRect(0.33f, 0, 0.67f, 1), Color(0.9f, 0.15f, 0.15f, 1)));
  health.SetActive(false);
  manager.healthBarObject = Ref(&health);
  GameObject& gauge = Place(rt, "FireGauge", &canvas, UiRect(0.64f, 0.84f, 0.24f, 0.05f));  // clear of the phone
  Label(rt, "FireGaugeLabel", &gauge, UiRect(0, 0, 0.3f, 1), "Fire", 14);
  manager._FireHealth = Ref(&Fill(rt, "FireFill", gauge, UiRect(0.3f, 0, 0.7f, 1), Color(1, 0.45f, 0.05f, 1)));
  // Switched off as a whole, with its caption and fill; the manager holds the fill for the fire's
  // strength and the gauge for showing it.
  gauge.SetActive(false);
  manager.FireObject = Ref(&gauge);
  GameObject& damage = Place(rt, "DamageEffect", &canvas, UiRect(0, 0, 1, 1));
  // The tint already has its final look, a quarter-opaque red, so switching the object on is
  // enough to show it.
  damage.AddComponent<Image>().color = Color(1, 0, 0, 0.25f);
  damage.SetActive(false);
  manager.damageEffect = Ref(&damage);
  GameObject& fade = Place(rt, "FadeImage", &canvas, UiRect(0, 0, 1, 1));
  // Fully transparent at the start: switching the object on shows nothing until the alpha is
  // raised, which is why the handler gets the image rather than the object.
  fade.AddComponent<Image>().color = Color(0, 0, 0, 0);
  fade.SetActive(false);
  handler.fadeImage = Ref(fade.GetComponent<Image>());
}

// Floating "+N" where cash is picked up.
void FloatingPoints(Runtime& rt, GameObject& canvas) {
  GameObject& floats = Place(rt, "FloatingPoints", &canvas, UiRect(0.4f, 0.55f, 0.2f, 0.1f));
  auto& points = floats.AddComponent<FloatingPoint>();
  // Three texts in the same place, all hidden and registered with the FloatingPoint, so there can
  // be up to three of them at a time without making new ones.
  for (int i = 0; i < 3; ++i) {
    Text& t = Label(rt, "FloatingText" + std::to_string(i), &floats, UiRect(0, 0, 1, 1), "", 26);
    auto& ft = t.gameObject().AddComponent<FloatingText>();
    ft.DestroyTime = 1;
    ft.RandomizeIntensity = {20, 10, 0};
    t.gameObject().SetActive(false);
    points.floatingText.push_back(Ref(&t));
  }
}

// Numbers where the hose hits the fire: each one a small text placed at the hit point.
void HitPoints(Runtime& rt, GameObject& canvas) {
  GameObject& hits = Place(rt, "HitPoints", &canvas, UiRect(0, 0, 1, 1));
  auto& hitNumbers = hits.AddComponent<PointOnWorldf>();
  // Static, so the prefab is made on the first call and used again each time the screen is
  // rebuilt. The function captures nothing, so it holds on to no Runtime or canvas from an earlier
  // build.
  static const PrefabRef hitNumber = MakePrefab("HitPoint", [](GameObject& o) {
    o.AddComponent<UiRect>() = UiRect(0, 0, 0.08f, 0.06f);
    Text& t = o.AddComponent<Text>();
    t.fontSize = 22;
    t.color = Color(1, 1, 1, 1);
    t.alignment = TextAnchor::MiddleCenter;
  });
  // A live copy under the hits object, switched off at once, is what the component receives as its
  // template. The component's Canvas is that hits object too, not the game canvas.
  GameObject& hitTemplate = Instantiate(hitNumber, {}, Quaternion{}, &hits.transform());
  hitTemplate.SetActive(false);
  hitNumbers.Canvas = Ref(&hits);
  hitNumbers.Hitpoint_Canvas = Ref(&hitTemplate);
}

// The briefing: the mission's number, its texts for the start and for a later stage, and the
// buttons that start it.
void Briefing(Runtime& rt, GameObject& canvas, const CareerContent& content) {
  // The Statement sits on an object of its own beside the panel, so hiding the panel does not
  // switch the component off.
  GameObject& statementObject = Place(rt, "MissionStatement", &canvas, UiRect(0, 0, 1, 1));
  auto& statement = statementObject.AddComponent<Statement>();
  GameObject& brief = Panel(rt, city::StatementPanel, &canvas, UiRect(0.15f, 0.55f, 0.7f, 0.4f), false);
  statement.statementPanel = Ref(&brief);
  statement.levelnumber = Ref(&Label(rt, "MissionTitle", &brief, UiRect(0.05f, 0.78f, 0.9f, 0.18f), "MISSION", 26));
  // The start text and the later stage's text share one rect, as do their two buttons. Both texts
  // start empty and both buttons hidden, so one text and its button can be shown at a time.
  statement.missionbottom = Ref(&Label(rt, city::MissionBottom, &brief, UiRect(0.05f, 0.3f, 0.9f, 0.45f), "", 18));
  statement.missionhead = Ref(&Label(rt, city::MissionHead, &brief, UiRect(0.05f, 0.3f, 0.9f, 0.45f), "", 18));
  Button& startBottom = MethodButton(rt, city::StartMissionButton, &brief, UiRect(0.35f, 0.04f, 0.3f, 0.2f), "Start",
                                     statement, "startMissionBottom");
  Button& startHead = MethodButton(rt, city::ContinueMissionButton, &brief, UiRect(0.35f, 0.04f, 0.3f, 0.2f), "Go",
                                   statement, "startMissionHead");
  startBottom.gameObject().SetActive(false);
  startHead.gameObject().SetActive(false);
  statement.startBtnBottm = Ref(&startBottom.gameObject());
  statement.startBtnHead = Ref(&startHead.gameObject());
  // Both lists grow by one for each level, so the same index finds a level's briefing and its
  // stage text. Skipping a level in just one of them would shift all the later ones.
  for (const CareerLevelContent& c : content.levels) {
    statement.bottomstatements.push_back(c.briefing);
    statement.headstatements.push_back(c.stage);
  }
}

void PausePanel(Runtime& rt, GameObject& canvas, CareerGamePlayManager& manager) {
  GameObject& pausePanel = Modal(Panel(rt, "PausePanel", &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), false));
  Label(rt, "PauseTitle", &pausePanel, UiRect(0.1f, 0.7f, 0.8f, 0.2f), "PAUSED", 32);
  // The buttons are stacked 0.2 apart and 0.18 high, leaving a gap of 0.02. Each calls the
  // manager's method named in its row.
  MethodButtons(rt, pausePanel, manager,
                {{"ResumeButton", UiRect(0.1f, 0.45f, 0.8f, 0.18f), "Resume", "resumeButton"},
                 {"RestartButton", UiRect(0.1f, 0.25f, 0.8f, 0.18f), "Restart", "restartButton"},
                 {"HomeButton", UiRect(0.1f, 0.05f, 0.8f, 0.18f), "Home", "homeButton"}});
  manager.pausePanel = Ref(&pausePanel);
}

// The success panel's reward rows: each figure's object, its caption and its field.
struct RewardRow {
  // Also the base of the caption's object name, which gets "Label" added to it.
  const char* name;
  const char* caption;
  Ref<Text> CareerGamePlayManager::*field;
};
// Listed from top to bottom as shown on the panel; the loop in SuccessPanel counts seven rows, so
// a new one needs that number raised.
constexpr RewardRow kRewardRows[] = {
    {"LevelProgressCoinsText", "Level progress", &CareerGamePlayManager::levelProgressCoins},
    {"PowerCoinsText", "Power", &CareerGamePlayManager::powerCoins},
    {"RewardedCoinsText", "Reward", &CareerGamePlayManager::rewardedCoins},
    {"TotalRewardedCoinsText", "Total coins", &CareerGamePlayManager::totalRewardedCoins},
    {"RewardedGemsText", "Gems won", &CareerGamePlayManager::rewardedGems},
    {"TotalGemsText", "Gems", &CareerGamePlayManager::totalGems},
    {"TotalCoinsText", "Coins", &CareerGamePlayManager::totalCoins},
};

// The won mission: the rewards, the claim offer (or no thanks), then the way on.
void SuccessPanel(Runtime& rt, GameObject& canvas, CareerGamePlayManager& manager) {
  GameObject& success = Modal(Panel(rt, city::SuccessPanel, &canvas, UiRect(0.2f, 0.1f, 0.6f, 0.8f), false));
  Label(rt, "SuccessTitle", &success, UiRect(0.1f, 0.85f, 0.8f, 0.12f), "MISSION COMPLETE", 30);
  for (int i = 0; i < 7; ++i) {
    // Rows go down by 0.075 from 0.74, so the last, row 6, is at 0.29. That stays above the button
    // strips, which end at 0.2; there is room for one more row at 0.215.
    const float y = 0.74f - 0.075f * i;
    const RewardRow& row = kRewardRows[i];
    Label(rt, std::string(row.name) + "Label", &success, UiRect(0.1f, y, 0.45f, 0.07f), row.caption, 16);
    // The member access in row.field binds first, so this sets the manager's field that the row
    // points to.
    manager.*row.field = Ref(&Label(rt, row.name, &success, UiRect(0.55f, y, 0.35f, 0.07f), "0", 18));
  }
  // Two strips of buttons lie in the same place: the claim offer first, and the way on, which
  // starts hidden.
  GameObject& rewardButtons = Place(rt, "RewardButtons", &success, UiRect(0, 0, 1, 0.2f));
  MethodButton(rt, "ClaimRewardButton", &rewardButtons, UiRect(0.05f, 0.1f, 0.55f, 0.8f), "Claim coins (video)",
               manager, "WatchAdRewardClaim");
  Button& skip = MakeButton(rt, "SkipRewardButton", &rewardButtons, UiRect(0.65f, 0.1f, 0.3f, 0.8f), "No thanks");
  GameObject& panelButtons = Place(rt, "PanelButtons", &success, UiRect(0, 0, 1, 0.2f));
  MethodButton(rt, "NextButton", &panelButtons, UiRect(0.68f, 0.1f, 0.28f, 0.8f), "Next", manager, "sceneNextButton");
  Button& twice = MethodButton(rt, "Reward2xButton", &panelButtons, UiRect(0.36f, 0.1f, 0.3f, 0.8f), "2x (video)",
                               manager, "WatchAd2xReward");
  MethodButton(rt, "SuccessHomeButton", &panelButtons, UiRect(0.04f, 0.1f, 0.3f, 0.8f), "Home", manager, "homeButton");
  // Declining swaps the strips on the click itself, with no call to the manager. Both strips have
  // to exist before these links are made.
  ShowOnClick(skip, panelButtons, true);
  ShowOnClick(skip, rewardButtons, false);
  panelButtons.SetActive(false);
  // The manager has two fields for each strip, and both must refer to the same object, or code
  // using one would miss what the other did.
  manager.rewardButtons = manager.rewardBtns = Ref(&rewardButtons);
  manager.panelButtons = manager.successBtns = Ref(&panelButtons);
  // Kept apart from its strip, so the manager can show or hide the doubling offer while Next and
  // Home stay.
  manager.TwoxrewardBtn = Ref(&twice.gameObject());
  manager.successPanel = Ref(&success);
}

void FailPanel(Runtime& rt, GameObject& canvas, CareerGamePlayManager& manager) {
  GameObject& fail = Modal(Panel(rt, city::FailPanel, &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), false));
  Label(rt, "FailTitle", &fail, UiRect(0.1f, 0.65f, 0.8f, 0.25f), "MISSION FAILED", 30);
  // The same two manager methods as the pause panel's Restart and Home, so a change to either
  // affects both panels.
  MethodButtons(rt, fail, manager,
                {{"FailRestartButton", UiRect(0.1f, 0.3f, 0.8f, 0.2f), "Retry", "restartButton"},
                 {"FailHomeButton", UiRect(0.1f, 0.05f, 0.8f, 0.2f), "Home", "homeButton"}});
  manager.failPanel = Ref(&fail);
}

// The offer of another mode every few missions.
void ModesPanel(Runtime& rt, GameObject& canvas, CareerGamePlayManager& manager) {
  GameObject& modes = Modal(Panel(rt, "ModesPanel", &canvas, UiRect(0.2f, 0.2f, 0.6f, 0.6f), false));
  Label(rt, "ModesTitle", &modes, UiRect(0.1f, 0.78f, 0.8f, 0.18f), "TRY ANOTHER MODE?", 26);
  // The levels are read from the saved preferences while the panel is built, so progress saved
  // later does not reach these buttons until the next build. The lower limit turns a stored 0 into
  // level 1, while a stored 4 stays 4.
  MethodButtons(rt, modes, manager,
                {{"ModeFightButton", UiRect(0.05f, 0.45f, 0.42f, 0.2f), "Beat 'em up", "BEULevels",
                  MethodArg{std::max(1, Prefs::GetInt(keys::LevelUnlocked))}},
                 {"ModeParkingButton", UiRect(0.53f, 0.45f, 0.42f, 0.2f), "Parking", "parkingLevels",
                  MethodArg{std::max(1, Prefs::GetInt(keys::CurrentLevel))}},
                 {"SkipModePanelButton", UiRect(0.3f, 0.1f, 0.4f, 0.2f), "Next mission", "skipeModeSelectionPanel"}});
  manager.modesPanel = Ref(&modes);
}

void LoadingPanel(Runtime& rt, GameObject& canvas, CareerGamePlayManager& manager) {
  GameObject& loading = Modal(Panel(rt, "LoadingPanel", &canvas, UiRect(0, 0, 1, 1), false, "Loading"));
  GameObject& fill = Place(rt, "LoadingFill", &loading, UiRect(0.2f, 0.1f, 0.6f, 0.04f));
  manager.filling = Ref(&fill.AddComponent<Image>());
  // Loading starts from empty, unlike the bars made by Fill, which start full.
  manager.filling->fillAmount = 0;
  manager.loadingPanel = Ref(&loading);
}

// The idle-ad countdown: its badge, the break's offer, and the timer that brings them up.
void IdleAdBreak(Runtime& rt, GameObject& canvas, GameObject& controls) {
  GameObject& badge = Panel(rt, "AdBadge", &canvas, UiRect(0.45f, 0.78f, 0.1f, 0.08f), false, "AdBadge");
  Text& countdown = Label(rt, "AdCountdown", &badge, UiRect(0, 0, 1, 1), "5", 24);
  GameObject& adBreak = Modal(Panel(rt, city::AdBreakPanel, &canvas, UiRect(0.25f, 0.25f, 0.5f, 0.5f), false));
  Label(rt, "AdBreakTitle", &adBreak, UiRect(0.1f, 0.6f, 0.8f, 0.3f), "Take a break? Watch a video for 1000 coins", 20);
  GameObject& adBreakInner = Place(rt, "AdBreakBody", &adBreak, UiRect(0, 0, 1, 1));
  // The timer's object is outside the canvas and the controls, so it stays active while the break
  // switches those controls off.
  GameObject& delayObject = rt.CreateObject("CommercialAdDelay");
  auto& delay = delayObject.AddComponent<commercialAdDelay>();
  delay.showTime = Ref(&countdown);
  delay.adsDelaypanel = Ref(&adBreak);
  delay.adsPanel = Ref(&adBreakInner);
  delay.Control = Ref(&controls);
  MethodButton(rt, "WatchAdBreakButton", &adBreak, UiRect(0.1f, 0.1f, 0.45f, 0.25f), "Watch (+1000)", delay, "resumeGame");
  Button& close = MethodButton(rt, city::CloseAdBreakButton, &adBreak, UiRect(0.6f, 0.1f, 0.3f, 0.25f), "Close", delay, "cross");
  // Close does two things, calling the timer's cross and hiding the panel. The watch button gets
  // no such link, so after it the panel is up to resumeGame.
  ShowOnClick(close, adBreak, false);
}

// Reward pick-ups: the offer with its preview, the congratulations and the HUD icons.
void RewardPickupPanels(Runtime& rt, GameObject& canvas, Player_Handler& handler) {
  GameObject& offer = Modal(Panel(rt, "PickupPanel", &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), false));
  Label(rt, "PickupTitle", &offer, UiRect(0.1f, 0.75f, 0.8f, 0.2f), "FREE REWARD! Watch a video to wear it", 20);
  auto& preview = offer.AddComponent<RewardPickups>();
  // A material made just for the preview, so trying a skin on it does not repaint anything else.
  preview.playerMat = std::make_shared<Material>("PickupPreview");
  // Twelve icons lie on the same spot, and the index in the list is the mask's number, the same
  // one its MaskIcon name ends in.
  for (int i = 0; i < 12; ++i) {
    GameObject& m = Panel(rt, "PickupMask" + std::to_string(i), &offer, UiRect(0.35f, 0.4f, 0.3f, 0.3f), false,
                          "MaskIcon" + std::to_string(i));
    preview.masks.push_back(Ref(&m));
  }
  for (int i = 0; i < keys::kSkinCount; ++i) preview.playerTexture.push_back("HeroSkin" + std::to_string(i));
  MethodButton(rt, "WatchPickupButton", &offer, UiRect(0.1f, 0.08f, 0.45f, 0.2f), "Watch", handler, "WatchVideoPickup");
  Button& noThanks = MethodButton(rt, "NoThanksPickupButton", &offer, UiRect(0.6f, 0.08f, 0.3f, 0.2f), "No thanks",
                                  handler, "NoThanks");
  // One click has to reach two objects: the handler's NoThanks and the preview's own method of the
  // same name.
  AlsoCall(noThanks, preview, "NoThanks");
  handler.panelWatchVideoPickup = Ref(&offer);
  GameObject& congrats = Modal(Panel(rt, "CongratsPanel", &canvas, UiRect(0.35f, 0.35f, 0.3f, 0.3f), false));
  Label(rt, "CongratsText", &congrats, UiRect(0.1f, 0.5f, 0.8f, 0.3f), "Congratulations!", 24);
  Button& congratsOk = MakeButton(rt, "CongratsOkButton", &congrats, UiRect(0.3f, 0.1f, 0.4f, 0.25f), "OK");
  ShowOnClick(congratsOk, congrats, false);
  handler.CongratsPanel = Ref(&congrats);
  // One list holds both kinds of reward: 0 to 11 are masks and 12 to 22 are skins, so entry 12
  // shows SkinIcon0 and entry 22 SkinIcon10. Code that looks up a skin here must add 12. The 23 is
  // fixed and does not follow keys::kSkinCount.
  for (int i = 0; i < 23; ++i) {
    GameObject& icon = Panel(rt, "RewardIcon" + std::to_string(i), &canvas, UiRect(0.9f, 0.7f, 0.06f, 0.08f), false,
                             i < 12 ? "MaskIcon" + std::to_string(i) : "SkinIcon" + std::to_string(i - 12));
    handler.maskImages.push_back(Ref(&icon));
  }
}

// The cash rush: the video offer and the collect button, its timer, and the city's money
// pick-ups, hidden until a rush.
void CashRush(Runtime& rt, GameObject& canvas, GameObject& controls) {
  GameObject& rushObject = rt.CreateObject("CashRush");
  GameObject* money = nullptr;
  // The money must be in the scene before the screen is built. Only a root object counts, so a
  // child called Money is passed over; if several roots have the name, the last one is taken.
  for (GameObject* o : rt.AllObjects())
    if (o->name == "Money" && !o->transform().parent()) money = o;
  if (money) money->SetActive(false);
  // The component is added inside the call because the button needs its target at once; the next
  // line fetches the same component back for the rest of the setup.
  Button& cashReward = MethodButton(rt, "CashRewardButton", &controls, UiRect(0.02f, 0.7f, 0.12f, 0.08f), "Cash rush",
                                    rushObject.AddComponent<SpawnMoney>(), "watchVideoRewardCash");
  auto& rush = *rushObject.GetComponent<SpawnMoney>();
  // It has the same rect as the offer button, so the two are meant to take turns; SpawnMoney gets
  // both.
  Button& cash = MethodButton(rt, "CashButton", &controls, UiRect(0.02f, 0.7f, 0.12f, 0.08f), "Cash", rush, "onClickMoney");
  GameObject& back = Place(rt, "CashTimerBackground", &canvas, UiRect(0.42f, 0.82f, 0.16f, 0.07f));
  back.AddComponent<Image>().sprite = "TimerBackground";
  back.SetActive(false);
  // Starts where the buttons end, at 0.02 + 0.12 = 0.14, so the hand is right beside them.
  GameObject& handHint = Place(rt, "CashHand", &controls, UiRect(0.14f, 0.7f, 0.05f, 0.08f));
  handHint.AddComponent<Image>().sprite = "Hand";
  Text& timeText = Label(rt, "CashTimeText", &canvas, UiRect(0.42f, 0.82f, 0.16f, 0.07f), "", 24);
  // The animator starts disabled, so showing the text does not by itself start an animation.
  timeText.gameObject().AddComponent<Animator>().set_enabled(false);
  timeText.gameObject().SetActive(false);
  // A scene without money gives an empty reference; the buttons and the timer are made all the
  // same.
  rush.Money = money ? Ref(money) : Ref<GameObject>();
  rush.CashButton = Ref(&cash);
  rush.cashRewardButton = Ref(&cashReward);
  rush.backGround = Ref(back.GetComponent<Image>());
  rush.hand = Ref(handHint.GetComponent<Image>());
  rush.TimeText = Ref(&timeText);
}
}  // namespace

// The manager, handler, attacks and axe must exist already: the builders fill in their references
// and bind buttons to them. Anything that uses those references has to wait until this returns.
void BuildCareerUi(Runtime& rt, CareerGamePlayManager& manager, Player_Handler& handler,
                   Custam_Attacks& attacks, AxeButtons& axe, const CareerContent& content, int careerLevel) {
  GameObject& canvas = Place(rt, "GameCanvas", nullptr, UiRect(0, 0, 1, 1));
  canvas.AddComponent<Canvas>();
  manager.gameCanvas = Ref(&canvas);

  // Comes first among the builders, since several later ones put their buttons under the root it
  // returns.
  GameObject& controls = HeroControls(rt, canvas, manager, handler, attacks);
  SuperPowerButtons(rt, controls, attacks);
  AxeControls(rt, canvas, controls, axe);
  PauseAndRescue(rt, canvas, controls, manager, handler);
  Hud(rt, canvas, manager, handler);
  FloatingPoints(rt, canvas);
  HitPoints(rt, canvas);
  Briefing(rt, canvas, content);
  PausePanel(rt, canvas, manager);
  SuccessPanel(rt, canvas, manager);
  FailPanel(rt, canvas, manager);
  ModesPanel(rt, canvas, manager);
  LoadingPanel(rt, canvas, manager);
  manager.dialogaward = Ref(&AwardDialog(rt, canvas, "Reward collected!", manager, "ClickSound"));
  IdleAdBreak(rt, canvas, controls);
  (void)careerLevel;
  RewardPickupPanels(rt, canvas, handler);
  CashRush(rt, canvas, controls);
}

}  // namespace scenes
