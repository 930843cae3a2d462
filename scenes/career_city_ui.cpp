// The career city's screen.
#include "career/career_game_play_manager.h"
#include "career/cash_reward_panels.h"
#include "platform/animation/animator.h"
#include "career/commercial_ad_delay.h"
#include "career/custam_attacks.h"
#include "career/mission_objects.h"
#include "career/player_handler.h"
#include "career/statement.h"
#include "fight/axe_buttons.h"
#include "fight/throw_controller.h"
#include "platform/input/input.h"
#include "scenes/career_content.h"
#include "scenes/menu_widgets.h"
#include "shell/profile_keys.h"

namespace scenes {
namespace {
using namespace widgets;

GameObject& TouchKey(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect,
                     const std::string& button, const std::string& label) {
  GameObject& b = Place(rt, name, &parent, rect);
  b.AddComponent<Image>().sprite = "TouchButton";
  b.AddComponent<TouchButton>().buttonName = button;
  Label(rt, name + "Label", &b, UiRect(0, 0, 1, 1), label, 16);
  return b;
}

Image& Fill(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect, Color c) {
  GameObject& o = Place(rt, name, &parent, rect);
  Image& i = o.AddComponent<Image>();
  i.color = c;
  i.fillAmount = 1;
  return i;
}
}  // namespace

void BuildCareerUi(Runtime& rt, CareerGamePlayManager& manager, Player_Handler& handler,
                   Custam_Attacks& attacks, AxeButtons& axe, const CareerContent& content, int careerLevel) {
  GameObject& canvas = Place(rt, "GameCanvas", nullptr, UiRect(0, 0, 1, 1));
  canvas.AddComponent<Canvas>();
  manager.gameCanvas = Ref(&canvas);

  // ---- The on-screen controls ----
  GameObject& controls = Place(rt, "CompleteUI", &canvas, UiRect(0, 0, 1, 1));
  manager.completeUI = Ref(&controls);
  GameObject& stick = Place(rt, "PlayerJoystick", &controls, UiRect(0.03f, 0.05f, 0.2f, 0.32f));
  stick.AddComponent<Image>().sprite = "Joystick";
  stick.AddComponent<TouchJoystick>();
  manager.playerJoystick = Ref(&stick);
  GameObject& fly = TouchKey(rt, "FlyButton", controls, UiRect(0.86f, 0.3f, 0.11f, 0.14f), "Fly", "Fly");
  GameObject& jump = TouchKey(rt, "JumpButton", controls, UiRect(0.86f, 0.05f, 0.11f, 0.14f), "Jump", "Jump/Up");
  GameObject& dive = TouchKey(rt, "DiveButton", controls, UiRect(0.74f, 0.05f, 0.11f, 0.14f), "Dive", "Down");
  GameObject& sprint = TouchKey(rt, "SprintButton", controls, UiRect(0.74f, 0.3f, 0.11f, 0.14f), "Sprint", "Sprint");
  GameObject& hose = TouchKey(rt, "FireButton", controls, UiRect(0.62f, 0.05f, 0.11f, 0.14f), "Hose", "Hose");
  hose.SetActive(false);
  manager.flybutton = Ref(&fly);
  manager.fireButton = Ref(&hose);
  for (GameObject* b : {&fly, &jump, &dive, &sprint}) attacks.otherButtons.push_back(Ref(b));
  handler.mainButtons = Ref(&fly);
  // The special attacks: each charge count, its watch-an-ad badge.
  GameObject& powers = Place(rt, "SuperPowerButtons", &controls, UiRect(0.62f, 0.5f, 0.36f, 0.14f));
  attacks.superPowerButtons = Ref(&powers);
  const char* names[] = {"PowerButton", "JumpAttackButton", "HardPunchButton", "KickButton"};
  const char* labels[] = {"Power", "Jump hit", "Punch", "Kick"};
  const char* methods[] = {"powerAnim", "Jump_Attack", "HardPunch", "KickAttack"};
  for (int i = 0; i < 4; ++i) {
    Button& b = MethodButton(rt, names[i], &powers, UiRect(0.25f * i, 0, 0.24f, 1), labels[i], attacks, methods[i]);
    if (i == 3) break;
    Text& count = Label(rt, "Power" + std::to_string(i + 1) + "Text", &b.gameObject(), UiRect(0.7f, 0.7f, 0.3f, 0.3f), "0", 14);
    GameObject& badge = Panel(rt, "Power" + std::to_string(i + 1) + "AdBadge", &b.gameObject(), UiRect(0.7f, 0.7f, 0.3f, 0.3f), true, "AdBadge");
    count.gameObject().SetActive(false);
    (i == 0 ? attacks.power1Text : i == 1 ? attacks.power2Text : attacks.power3Text) = Ref(&count);
    (i == 0 ? attacks.power1AdObj : i == 1 ? attacks.power2AdObj : attacks.power3AdObj) = Ref(&badge);
  }
  // The axe, above the stick: aim (or call it back while it is out), and throw while aiming.
  axe.aimButton = Ref(&TouchKey(rt, "AimButton", controls, UiRect(0.03f, 0.39f, 0.08f, 0.1f), "Aim", "Aim"));
  axe.recallButton = Ref(&TouchKey(rt, "RecallButton", controls, UiRect(0.03f, 0.39f, 0.08f, 0.1f), "Recall", "Recall"));
  axe.throwButton = Ref(&TouchKey(rt, "ThrowButton", controls, UiRect(0.12f, 0.39f, 0.08f, 0.1f), "Throw", "Throw"));
  axe.recallButton->SetActive(false);
  axe.throwButton->SetActive(false);
  if (ThrowController* thrower = axe.thrower.get()) {
    GameObject& cross = Place(rt, "CrossHair", &canvas, UiRect(0.475f, 0.46f, 0.05f, 0.08f));
    Image& reticle = cross.AddComponent<Image>();
    reticle.sprite = "Crosshair";
    cross.SetActive(false);
    thrower->CrossChair = Ref(&cross);
    thrower->reticle = Ref(&reticle);
  }

  Button& pause = MethodButton(rt, "PauseButton", &controls, UiRect(0.46f, 0.9f, 0.08f, 0.08f), "II", manager, "pauseButton");
  manager.pauseBtn = Ref(&pause.gameObject());
  Button& rescue = MethodButton(rt, "RescueButton", &canvas, UiRect(0.42f, 0.2f, 0.16f, 0.1f), "Pick up", handler, "GetCharacter");
  rescue.gameObject().SetActive(false);
  handler.rescueButton = Ref(&rescue.gameObject());

  // ---- The HUD ----
  manager.coinText = Ref(&Label(rt, "CoinsText", &canvas, UiRect(0.375f, 0.84f, 0.1f, 0.05f), "0", 20));
  manager.gemsText = Ref(&Label(rt, "GemsText", &canvas, UiRect(0.375f, 0.78f, 0.1f, 0.05f), "0", 20));
  Label(rt, "CoinsLabel", &canvas, UiRect(0.33f, 0.84f, 0.045f, 0.05f), "Coins", 12);
  Label(rt, "GemsLabel", &canvas, UiRect(0.33f, 0.78f, 0.045f, 0.05f), "Gems", 12);
  Label(rt, "StaminaLabel", &canvas, UiRect(0.02f, 0.86f, 0.1f, 0.04f), "Stamina", 12);
  manager.staminaBar = Ref(&Fill(rt, "StaminaBar", canvas, UiRect(0.12f, 0.86f, 0.2f, 0.04f), Color(0.2f, 0.8f, 1, 1)));
  GameObject& health = Place(rt, "HealthBarObject", &canvas, UiRect(0.02f, 0.8f, 0.3f, 0.04f));
  Label(rt, "HealthLabel", &health, UiRect(0, 0, 0.33f, 1), "Health", 12);
  manager.healthBar = Ref(&Fill(rt, "HealthBar", health, UiRect(0.33f, 0, 0.67f, 1), Color(0.9f, 0.15f, 0.15f, 1)));
  health.SetActive(false);
  manager.healthBarObject = Ref(&health);
  GameObject& gauge = Place(rt, "FireGauge", &canvas, UiRect(0.64f, 0.84f, 0.24f, 0.05f));  // clear of the phone
  Label(rt, "FireGaugeLabel", &gauge, UiRect(0, 0, 0.3f, 1), "Fire", 14);
  manager._FireHealth = Ref(&Fill(rt, "FireFill", gauge, UiRect(0.3f, 0, 0.7f, 1), Color(1, 0.45f, 0.05f, 1)));
  gauge.SetActive(false);
  manager.FireObject = Ref(&gauge);
  GameObject& damage = Place(rt, "DamageEffect", &canvas, UiRect(0, 0, 1, 1));
  damage.AddComponent<Image>().color = Color(1, 0, 0, 0.25f);
  damage.SetActive(false);
  manager.damageEffect = Ref(&damage);
  GameObject& fade = Place(rt, "FadeImage", &canvas, UiRect(0, 0, 1, 1));
  fade.AddComponent<Image>().color = Color(0, 0, 0, 0);
  fade.SetActive(false);
  handler.fadeImage = Ref(fade.GetComponent<Image>());
  // Floating "+N" where cash is picked up.
  GameObject& floats = Place(rt, "FloatingPoints", &canvas, UiRect(0.4f, 0.55f, 0.2f, 0.1f));
  auto& points = floats.AddComponent<FloatingPoint>();
  for (int i = 0; i < 3; ++i) {
    Text& t = Label(rt, "FloatingText" + std::to_string(i), &floats, UiRect(0, 0, 1, 1), "", 26);
    auto& ft = t.gameObject().AddComponent<FloatingText>();
    ft.DestroyTime = 1;
    ft.RandomizeIntensity = {20, 10, 0};
    t.gameObject().SetActive(false);
    points.floatingText.push_back(Ref(&t));
  }

  // Numbers where the hose hits the fire: each one a small text placed at the hit point.
  GameObject& hits = Place(rt, "HitPoints", &canvas, UiRect(0, 0, 1, 1));
  auto& hitNumbers = hits.AddComponent<PointOnWorldf>();
  static const PrefabRef hitNumber = MakePrefab("HitPoint", [](GameObject& o) {
    o.AddComponent<UiRect>() = UiRect(0, 0, 0.08f, 0.06f);
    Text& t = o.AddComponent<Text>();
    t.fontSize = 22;
    t.color = Color(1, 1, 1, 1);
    t.alignment = TextAnchor::MiddleCenter;
  });
  GameObject& hitTemplate = Instantiate(hitNumber, {}, Quaternion{}, &hits.transform());
  hitTemplate.SetActive(false);
  hitNumbers.Canvas = Ref(&hits);
  hitNumbers.Hitpoint_Canvas = Ref(&hitTemplate);

  // ---- The briefing ----
  GameObject& statementObject = Place(rt, "MissionStatement", &canvas, UiRect(0, 0, 1, 1));
  auto& statement = statementObject.AddComponent<Statement>();
  // The briefing takes the screen while it types: the controls wait under it for its button.
  GameObject& brief = Modal(Panel(rt, "StatementPanel", &canvas, UiRect(0.15f, 0.55f, 0.7f, 0.4f), false));
  statement.statementPanel = Ref(&brief);
  statement.levelnumber = Ref(&Label(rt, "MissionTitle", &brief, UiRect(0.05f, 0.78f, 0.9f, 0.18f), "MISSION", 26));
  statement.missionbottom = Ref(&Label(rt, "MissionBottom", &brief, UiRect(0.05f, 0.3f, 0.9f, 0.45f), "", 18));
  statement.missionhead = Ref(&Label(rt, "MissionHead", &brief, UiRect(0.05f, 0.3f, 0.9f, 0.45f), "", 18));
  Button& startBottom = MethodButton(rt, "StartMissionButton", &brief, UiRect(0.35f, 0.04f, 0.3f, 0.2f), "Start",
                                     statement, "startMissionBottom");
  Button& startHead = MethodButton(rt, "ContinueMissionButton", &brief, UiRect(0.35f, 0.04f, 0.3f, 0.2f), "Go",
                                   statement, "startMissionHead");
  startBottom.gameObject().SetActive(false);
  startHead.gameObject().SetActive(false);
  statement.startBtnBottm = Ref(&startBottom.gameObject());
  statement.startBtnHead = Ref(&startHead.gameObject());
  for (const CareerLevelContent& c : content.levels) {
    statement.bottomstatements.push_back(c.briefing);
    statement.headstatements.push_back(c.stage);
  }

  // ---- Panels ----
  GameObject& pausePanel = Modal(Panel(rt, "PausePanel", &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), false));
  Label(rt, "PauseTitle", &pausePanel, UiRect(0.1f, 0.7f, 0.8f, 0.2f), "PAUSED", 32);
  MethodButton(rt, "ResumeButton", &pausePanel, UiRect(0.1f, 0.45f, 0.8f, 0.18f), "Resume", manager, "resumeButton");
  MethodButton(rt, "RestartButton", &pausePanel, UiRect(0.1f, 0.25f, 0.8f, 0.18f), "Restart", manager, "restartButton");
  MethodButton(rt, "HomeButton", &pausePanel, UiRect(0.1f, 0.05f, 0.8f, 0.18f), "Home", manager, "homeButton");
  manager.pausePanel = Ref(&pausePanel);

  GameObject& success = Modal(Panel(rt, "SuccessPanel", &canvas, UiRect(0.2f, 0.1f, 0.6f, 0.8f), false));
  Label(rt, "SuccessTitle", &success, UiRect(0.1f, 0.85f, 0.8f, 0.12f), "MISSION COMPLETE", 30);
  const char* rows[][2] = {{"LevelProgressCoinsText", "Level progress"}, {"PowerCoinsText", "Power"},
                           {"RewardedCoinsText", "Reward"},            {"TotalRewardedCoinsText", "Total coins"},
                           {"RewardedGemsText", "Gems won"},            {"TotalGemsText", "Gems"},
                           {"TotalCoinsText", "Coins"}};
  Ref<Text>* targets[] = {&manager.levelProgressCoins, &manager.powerCoins, &manager.rewardedCoins,
                          &manager.totalRewardedCoins, &manager.rewardedGems, &manager.totalGems, &manager.totalCoins};
  for (int i = 0; i < 7; ++i) {
    const float y = 0.74f - 0.075f * i;
    Label(rt, std::string(rows[i][0]) + "Label", &success, UiRect(0.1f, y, 0.45f, 0.07f), rows[i][1], 16);
    *targets[i] = Ref(&Label(rt, rows[i][0], &success, UiRect(0.55f, y, 0.35f, 0.07f), "0", 18));
  }
  GameObject& rewardButtons = Place(rt, "RewardButtons", &success, UiRect(0, 0, 1, 0.2f));
  MethodButton(rt, "ClaimRewardButton", &rewardButtons, UiRect(0.05f, 0.1f, 0.55f, 0.8f), "Claim coins (video)",
               manager, "WatchAdRewardClaim");
  Button& skip = MakeButton(rt, "SkipRewardButton", &rewardButtons, UiRect(0.65f, 0.1f, 0.3f, 0.8f), "No thanks");
  GameObject& panelButtons = Place(rt, "PanelButtons", &success, UiRect(0, 0, 1, 0.2f));
  MethodButton(rt, "NextButton", &panelButtons, UiRect(0.68f, 0.1f, 0.28f, 0.8f), "Next", manager, "sceneNextButton");
  Button& twice = MethodButton(rt, "Reward2xButton", &panelButtons, UiRect(0.36f, 0.1f, 0.3f, 0.8f), "2x (video)",
                               manager, "WatchAd2xReward");
  MethodButton(rt, "SuccessHomeButton", &panelButtons, UiRect(0.04f, 0.1f, 0.3f, 0.8f), "Home", manager, "homeButton");
  ShowOnClick(skip, panelButtons, true);
  ShowOnClick(skip, rewardButtons, false);
  panelButtons.SetActive(false);
  manager.rewardButtons = manager.rewardBtns = Ref(&rewardButtons);
  manager.panelButtons = manager.successBtns = Ref(&panelButtons);
  manager.TwoxrewardBtn = Ref(&twice.gameObject());
  manager.successPanel = Ref(&success);

  GameObject& fail = Modal(Panel(rt, "FailPanel", &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), false));
  Label(rt, "FailTitle", &fail, UiRect(0.1f, 0.65f, 0.8f, 0.25f), "MISSION FAILED", 30);
  MethodButton(rt, "FailRestartButton", &fail, UiRect(0.1f, 0.3f, 0.8f, 0.2f), "Retry", manager, "restartButton");
  MethodButton(rt, "FailHomeButton", &fail, UiRect(0.1f, 0.05f, 0.8f, 0.2f), "Home", manager, "homeButton");
  manager.failPanel = Ref(&fail);

  GameObject& modes = Modal(Panel(rt, "ModesPanel", &canvas, UiRect(0.2f, 0.2f, 0.6f, 0.6f), false));
  Label(rt, "ModesTitle", &modes, UiRect(0.1f, 0.78f, 0.8f, 0.18f), "TRY ANOTHER MODE?", 26);
  MethodButton(rt, "ModeFightButton", &modes, UiRect(0.05f, 0.45f, 0.42f, 0.2f), "Beat 'em up", manager, "BEULevels",
               MethodArg{std::max(1, Prefs::GetInt(keys::LevelUnlocked))});
  MethodButton(rt, "ModeParkingButton", &modes, UiRect(0.53f, 0.45f, 0.42f, 0.2f), "Parking", manager,
               "parkingLevels", MethodArg{std::max(1, Prefs::GetInt(keys::CurrentLevel))});
  MethodButton(rt, "SkipModePanelButton", &modes, UiRect(0.3f, 0.1f, 0.4f, 0.2f), "Next mission", manager,
               "skipeModeSelectionPanel");
  manager.modesPanel = Ref(&modes);

  GameObject& loading = Modal(Panel(rt, "LoadingPanel", &canvas, UiRect(0, 0, 1, 1), false, "Loading"));
  GameObject& fill = Place(rt, "LoadingFill", &loading, UiRect(0.2f, 0.1f, 0.6f, 0.04f));
  manager.filling = Ref(&fill.AddComponent<Image>());
  manager.filling->fillAmount = 0;
  manager.loadingPanel = Ref(&loading);
  manager.dialogaward = Ref(&AwardDialog(rt, canvas, "Reward collected!", manager, "ClickSound"));

  // ---- The idle-ad countdown ----
  GameObject& badge = Panel(rt, "AdBadge", &canvas, UiRect(0.45f, 0.78f, 0.1f, 0.08f), false, "AdBadge");
  Text& countdown = Label(rt, "AdCountdown", &badge, UiRect(0, 0, 1, 1), "5", 24);
  GameObject& adBreak = Modal(Panel(rt, "AdBreakPanel", &canvas, UiRect(0.25f, 0.25f, 0.5f, 0.5f), false));
  Label(rt, "AdBreakTitle", &adBreak, UiRect(0.1f, 0.6f, 0.8f, 0.3f), "Take a break? Watch a video for 1000 coins", 20);
  GameObject& adBreakInner = Place(rt, "AdBreakBody", &adBreak, UiRect(0, 0, 1, 1));
  GameObject& delayObject = rt.CreateObject("CommercialAdDelay");
  auto& delay = delayObject.AddComponent<commercialAdDelay>();
  delay.showTime = Ref(&countdown);
  delay.adsDelaypanel = Ref(&adBreak);
  delay.adsPanel = Ref(&adBreakInner);
  delay.Control = Ref(&controls);
  MethodButton(rt, "WatchAdBreakButton", &adBreak, UiRect(0.1f, 0.1f, 0.45f, 0.25f), "Watch (+1000)", delay, "resumeGame");
  Button& close = MethodButton(rt, "CloseAdBreakButton", &adBreak, UiRect(0.6f, 0.1f, 0.3f, 0.25f), "Close", delay, "cross");
  ShowOnClick(close, adBreak, false);
  (void)careerLevel;

  // ---- Reward pick-ups: the offer, its preview, the congratulations and the HUD icons ----
  GameObject& offer = Modal(Panel(rt, "PickupPanel", &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), false));
  Label(rt, "PickupTitle", &offer, UiRect(0.1f, 0.75f, 0.8f, 0.2f), "FREE REWARD! Watch a video to wear it", 20);
  auto& preview = offer.AddComponent<RewardPickups>();
  preview.playerMat = std::make_shared<Material>("PickupPreview");
  for (int i = 0; i < 12; ++i) {
    GameObject& m = Panel(rt, "PickupMask" + std::to_string(i), &offer, UiRect(0.35f, 0.4f, 0.3f, 0.3f), false,
                          "MaskIcon" + std::to_string(i));
    preview.masks.push_back(Ref(&m));
  }
  for (int i = 0; i < keys::kSkinCount; ++i) preview.playerTexture.push_back("HeroSkin" + std::to_string(i));
  MethodButton(rt, "WatchPickupButton", &offer, UiRect(0.1f, 0.08f, 0.45f, 0.2f), "Watch", handler, "WatchVideoPickup");
  Button& noThanks = MethodButton(rt, "NoThanksPickupButton", &offer, UiRect(0.6f, 0.08f, 0.3f, 0.2f), "No thanks",
                                  handler, "NoThanks");
  AlsoCall(noThanks, preview, "NoThanks");
  handler.panelWatchVideoPickup = Ref(&offer);
  GameObject& congrats = Modal(Panel(rt, "CongratsPanel", &canvas, UiRect(0.35f, 0.35f, 0.3f, 0.3f), false));
  Label(rt, "CongratsText", &congrats, UiRect(0.1f, 0.5f, 0.8f, 0.3f), "Congratulations!", 24);
  Button& congratsOk = MakeButton(rt, "CongratsOkButton", &congrats, UiRect(0.3f, 0.1f, 0.4f, 0.25f), "OK");
  ShowOnClick(congratsOk, congrats, false);
  handler.CongratsPanel = Ref(&congrats);
  for (int i = 0; i < 23; ++i) {
    GameObject& icon = Panel(rt, "RewardIcon" + std::to_string(i), &canvas, UiRect(0.9f, 0.7f, 0.06f, 0.08f), false,
                             i < 12 ? "MaskIcon" + std::to_string(i) : "SkinIcon" + std::to_string(i - 12));
    handler.maskImages.push_back(Ref(&icon));
  }

  // ---- The cash rush ----
  GameObject& rushObject = rt.CreateObject("CashRush");
  GameObject* money = nullptr;
  for (GameObject* o : rt.AllObjects())
    if (o->name == "Money" && !o->transform().parent()) money = o;
  if (money) money->SetActive(false);
  Button& cashReward = MethodButton(rt, "CashRewardButton", &controls, UiRect(0.02f, 0.7f, 0.12f, 0.08f), "Cash rush",
                                    rushObject.AddComponent<SpawnMoney>(), "watchVideoRewardCash");
  auto& rush = *rushObject.GetComponent<SpawnMoney>();
  Button& cash = MethodButton(rt, "CashButton", &controls, UiRect(0.02f, 0.7f, 0.12f, 0.08f), "Cash", rush, "onClickMoney");
  GameObject& back = Place(rt, "CashTimerBackground", &canvas, UiRect(0.42f, 0.82f, 0.16f, 0.07f));
  back.AddComponent<Image>().sprite = "TimerBackground";
  back.SetActive(false);
  GameObject& handHint = Place(rt, "CashHand", &controls, UiRect(0.14f, 0.7f, 0.05f, 0.08f));
  handHint.AddComponent<Image>().sprite = "Hand";
  Text& timeText = Label(rt, "CashTimeText", &canvas, UiRect(0.42f, 0.82f, 0.16f, 0.07f), "", 24);
  timeText.gameObject().AddComponent<Animator>().set_enabled(false);
  timeText.gameObject().SetActive(false);
  rush.Money = money ? Ref(money) : Ref<GameObject>();
  rush.CashButton = Ref(&cash);
  rush.cashRewardButton = Ref(&cashReward);
  rush.backGround = Ref(back.GetComponent<Image>());
  rush.hand = Ref(handHint.GetComponent<Image>());
  rush.TimeText = Ref(&timeText);
}

}  // namespace scenes
