// Scene 2, the main menu: balances, hero name, Play, settings, shop, exit, outside links,
// and the daily reward calendar that opens by itself when a claim is available.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "scenes/game_config.h"
#include "scenes/menu_widgets.h"
#include "scenes/scene_builders.h"
#include "shell/check_daily_reward.h"
#include "shell/load_scene.h"
#include "shell/main_menu_script.h"
#include "shell/menu_effects.h"
#include "shell/setting_panel.h"
#include "utilities/quality_settings_adjuster.h"

namespace scenes {
namespace {
using namespace widgets;

// Built-in values; data/game_config.json "menu" overrides them.
constexpr const char* kFeedback =
    "https://play.google.com/store/apps/details?id=com.superhero.game.feedback";
// Each address is the fallback passed to GetUrl at the start of the scene, and so must itself be
// usable as it stands.
constexpr const char* kMoreApps =
    "https://play.google.com/store/apps/developer?id=Superhero+Game+Studio";
constexpr const char* kPrivacy = "https://superhero-game.example/privacy-policy";
// Its scheme is not among GetUrl's default ones, so the call that reads it names the scheme
// explicitly.
constexpr const char* kDeepLink = "amzn://apps/android";
// Used whole when the configured list cannot be. The menu shows the first three entries at most,
// so more would have no button.
const std::vector<std::string> kPromotedApps{"B0SHCITY01", "B0SHRACE02", "B0SHROBO03"};
constexpr const char* kAlreadyClaimed = "You have already collected today's reward.";

// Builds the panel around one SettingPanel component: sliders and sound buttons call it by method
// name, and it gets references back to the controls it must update. The button that opens the
// panel belongs to the main menu and is passed in, because opening and closing share one listener.
void BuildSettings(Runtime& rt, GameObject& canvas, MainMenu_Script& menu, Button& open) {
  GameObject& panel = Panel(rt, "SettingPanel", &canvas, UiRect(0.25f, 0.15f, 0.5f, 0.7f), false);
  panel.GetComponent<UiRect>()->order = 10;
  auto& settings = panel.AddComponent<SettingPanel>();
  Label(rt, "SettingsTitle", &panel, UiRect(0.1f, 0.85f, 0.8f, 0.12f), "Settings", 26);

  Label(rt, "VolumeLabel", &panel, UiRect(0.05f, 0.62f, 0.3f, 0.1f), "Volume");
  GameObject& volume = Place(rt, "VolumeSlider", &panel, UiRect(0.38f, 0.62f, 0.55f, 0.1f));
  auto& volumeSlider = volume.AddComponent<Slider>();
  volumeSlider.minValue = 0;
  volumeSlider.maxValue = 1;
  volumeSlider.onValueChanged.AddPersistentListener(Ref<Component>(&settings), "SetSoundVol");

  Label(rt, "QualityLabel", &panel, UiRect(0.05f, 0.45f, 0.3f, 0.1f), "Quality");
  GameObject& quality = Place(rt, "QualitySlider", &panel, UiRect(0.38f, 0.45f, 0.55f, 0.1f));
  auto& qualitySlider = quality.AddComponent<Slider>();
  qualitySlider.minValue = 0;
  // The slider's value is an index into the quality names, so six names give a range of 0 to 5.
  // The list must hold at least one name for the subtraction to make sense.
  qualitySlider.maxValue = static_cast<float>(QualitySettings::names().size() - 1);
  // Stops the handle between two levels from giving an index such as 2.4.
  qualitySlider.wholeNumbers = true;
  // Shows the level now in force without raising the change event, so opening the menu does not
  // set the quality again. The range is set first, so that the value falls inside it.
  qualitySlider.SetValueWithoutNotify(static_cast<float>(QualitySettings::GetQualityLevel()));
  qualitySlider.onValueChanged.AddPersistentListener(Ref<Component>(&settings), "QualityFun");

  // Sound on shows the "off" button and the reverse.
  Button& soundOff = MethodButton(rt, "SoundOffButton", &panel, UiRect(0.3f, 0.25f, 0.4f, 0.12f),
                                  "Sound: On", settings, "SoundOffBtn");
  // Takes exactly the same place as the button above, so only one of the two may be active. The
  // label tells the present state while the object's name tells what a press does:
  // "SoundOffButton" reads "Sound: On".
  Button& soundOn = MethodButton(rt, "SoundOnButton", &panel, UiRect(0.3f, 0.25f, 0.4f, 0.12f),
                                 "Sound: Off", settings, "SoundOnBtn");
  // The panel is built in the state for sound on, with the button that turns it back on hidden.
  soundOn.gameObject().SetActive(false);
  // Each press hides the pressed button and shows its twin, so one of the pair stays available.
  ShowOnClick(soundOff, soundOff.gameObject(), false);
  ShowOnClick(soundOff, soundOn.gameObject(), true);
  ShowOnClick(soundOn, soundOn.gameObject(), false);
  ShowOnClick(soundOn, soundOff.gameObject(), true);

  Button& back = MethodButton(rt, "SettingsBackButton", &panel, UiRect(0.3f, 0.04f, 0.4f, 0.12f),
                              "Back", menu, "settingBackBtn");
  // The component receives its controls only here, after all of them exist.
  settings.soundSlider = Ref(&volumeSlider);
  settings.MySLider = Ref(&qualitySlider);
  settings.soundON = Ref(&soundOn.gameObject());
  settings.soundOFF = Ref(&soundOff.gameObject());

  // The listener outlives this function, so it copies these references instead of capturing the
  // local variables. The test inside makes a click do nothing once the component is gone.
  Ref<SettingPanel> panelRef(&settings);
  Ref<GameObject> panelObject(&panel);
  auto toggle = [panelRef, panelObject] {
    if (panelRef) panelRef->ToggleObjectActivation(panelObject.get());
  };
  // The same closure serves both buttons: the menu's button and Back each flip the panel, so
  // neither needs to know whether it is open.
  open.onClick.AddListener(toggle);
  back.onClick.AddListener(toggle);
}

// Builds the calendar, the strip showing what was paid, and the claim and close buttons, then
// shares them between two components: Check_Daily_Reward gets what concerns the claim, the menu
// what concerns doubling it by video. The panel itself is handed back through
// menu.dailyRewardPanel.
void BuildDailyReward(Runtime& rt, GameObject& canvas, MainMenu_Script& menu,
                      const GameConfig& config) {
  GameObject& panel =
      Panel(rt, "DailyRewardPanel", &canvas, UiRect(0.08f, 0.1f, 0.84f, 0.8f), false);
  panel.GetComponent<UiRect>()->order = 20;
  auto& daily = panel.AddComponent<Check_Daily_Reward>();
  Label(rt, "DailyRewardTitle", &panel, UiRect(0.1f, 0.86f, 0.8f, 0.12f), "Daily Reward", 28);

  GameObject& calendar = Place(rt, "Calendar", &panel, UiRect(0.02f, 0.45f, 0.96f, 0.38f));
  // Days are named from 1 but rewards are indexed from 0: "Day1" shows kRewards[0]. All slots lie
  // in a single row, so a larger kSlots makes each one narrower.
  for (int k = 0; k < Check_Daily_Reward::kSlots; ++k) {
    const DailyRewardRow& row = Check_Daily_Reward::kRewards[k];
    std::string day = "Day" + std::to_string(k + 1);
    GameObject& slot =
        Panel(rt, day, &calendar, Cell(k, Check_Daily_Reward::kSlots, 1), true, "DaySlot");
    Label(rt, day + "Text", &slot, UiRect(0, 0.3f, 1, 0.7f),
          "Day " + std::to_string(k + 1) + "\n" + std::to_string(row.coins) + " coins\n" +
              std::to_string(row.gems) + " gems",
          14);
    // The tick and the lock take the same spot at the foot of the slot, so they are meant to be
    // seen one at a time.
    GameObject& received =
        Panel(rt, day + "Received", &slot, UiRect(0.2f, 0.02f, 0.6f, 0.26f), false, "Tick");
    GameObject& locked =
        Panel(rt, day + "Locked", &slot, UiRect(0.2f, 0.02f, 0.6f, 0.26f), true, "Lock");
    // Both lists grow by one per slot, so index k is day k + 1 in each of them.
    daily.DayWiseData.receivedIcon.push_back(Ref(&received));
    daily.DayWiseData.lockIcon.push_back(Ref(&locked));
  }

  Text& message = Label(rt, "AlreadyClaimedMessage", &panel, UiRect(0.1f, 0.36f, 0.8f, 0.08f),
                        config.GetString("menu.dailyReward.message", kAlreadyClaimed));
  // Hidden as built; the component receives the object below so that it can show it.
  message.gameObject().SetActive(false);
  daily.message = Ref(&message.gameObject());

  // What the claim paid, with the offer to double it.
  GameObject& strip = Place(rt, "RewardStrip", &panel, UiRect(0.05f, 0.2f, 0.9f, 0.14f));
  Label(rt, "RewardCaption", &strip, UiRect(0, 0, 0.3f, 1), "Coins received:");
  Text& rewardText = Label(rt, "rewardText", &strip, UiRect(0.3f, 0, 0.2f, 1), "0", 22);
  Button& twice = MethodButton(rt, "DoubleRewardButton", &strip, UiRect(0.52f, 0.05f, 0.22f, 0.9f),
                               "2x (video)", menu, "ShowRewardedVideo3");
  Button& noThanks =
      MakeButton(rt, "NoThanksButton", &strip, UiRect(0.76f, 0.05f, 0.22f, 0.9f), "No thanks");
  // Shares its place with "No thanks", so these two must not be shown together. Both close the
  // panel and call nothing else; the menu holds references to both and can switch them.
  Button& collect =
      MakeButton(rt, "CollectButton", &strip, UiRect(0.76f, 0.05f, 0.22f, 0.9f), "Collect");
  // All three start hidden: before a claim there is nothing to double, refuse or collect.
  twice.gameObject().SetActive(false);
  noThanks.gameObject().SetActive(false);
  collect.gameObject().SetActive(false);
  ShowOnClick(noThanks, panel, false);
  ShowOnClick(collect, panel, false);

  // Made without a method of its own, because the listener below has to look at the state both
  // before and after the claim.
  GameObject& claim =
      MakeButton(rt, "ClaimButton", &panel, UiRect(0.35f, 0.03f, 0.3f, 0.13f), "Claim")
          .gameObject();
  // The offer to double appears only when the claim paid something.
  Ref<Check_Daily_Reward> dailyRef(&daily);
  // Held as references and tested at the click, so objects destroyed in the meantime are skipped.
  Ref<GameObject> twiceRef(&twice.gameObject()), noThanksRef(&noThanks.gameObject());
  claim.GetComponent<Button>()->onClick.AddListener([dailyRef, twiceRef, noThanksRef] {
    if (!dailyRef) return;
    // Whether the claim went through is read from the static day number: if it is 2 before and
    // still 2 after, nothing was claimed and the offer stays hidden; if it has moved, the two
    // buttons appear.
    int before = Check_Daily_Reward::RewardDayNo;
    dailyRef->ClaimReward();
    if (Check_Daily_Reward::RewardDayNo == before) return;
    if (twiceRef) twiceRef->SetActive(true);
    if (noThanksRef) noThanksRef->SetActive(true);
  });
  // Takes the same place as the claim button and starts hidden; the component receives both and
  // can swap one for the other.
  Button& close =
      MakeButton(rt, "DailyBackButton", &panel, UiRect(0.35f, 0.03f, 0.3f, 0.13f), "Close");
  ShowOnClick(close, panel, false);
  close.gameObject().SetActive(false);

  daily.claimbtn = Ref(&claim);
  daily.BackButton = Ref(&close.gameObject());
  // The scene builder dereferences this field right after the call, so it must be set by the time
  // this function returns.
  menu.dailyRewardPanel = Ref(&panel);
  menu.dailyRewardxBtn = Ref(&twice.gameObject());
  menu.dailyRewardNoThanks = Ref(&noThanks.gameObject());
  menu.dailyRewardClaim = Ref(&collect.gameObject());
  menu.rewardText = Ref(&rewardText);
}
}  // namespace

// Builds the menu component first, since nearly every button calls it by method name, then the
// panels. Listeners that open a panel are added only after that panel exists, which is why the
// shop and daily reward buttons get theirs further down.
void BuildMainMenuScene(Runtime& rt) {
  const GameConfig& config = GameConfig::Get();

  GameObject& canvas = rt.CreateObject("MainMenuCanvas");
  canvas.AddComponent<Canvas>();
  Panel(rt, "Background", &canvas, UiRect(0, 0, 1, 1), true, "MainMenuBackground");

  GameObject& controller = rt.CreateObject("MainMenu");
  auto& menu = controller.AddComponent<MainMenu_Script>();
  // The menu puts back the original resolution that gameplay scenes may have lowered.
  auto& quality = rt.CreateObject("QualitySettings").AddComponent<QualitySettingsAdjuster>();
  quality.thisSceneType = SceneType::Mainmenu;
  // A value outside 0 to 600 is not clamped but replaced: 900 gives 5, not 600.
  quality.timerForFPS_Low = config.GetFloat("utilities.timerForFPS_Low", 5.0f, 0, 600);
  MenuMusic(rt);
  auto& click = controller.AddComponent<AudioSource>();
  click.SetClip("Click");
  // Keeps the click silent until a button asks for it.
  click.playOnAwake = false;
  menu.Click = Ref(&click);
  // The first three links accept only http and https addresses; anything else gives way to the
  // built-in one.
  menu.feedbackUrl = config.GetUrl("links.feedback", kFeedback);
  menu.moreAppsUrl = config.GetUrl("links.moreApps", kMoreApps);
  menu.privacyPolicyUrl = config.GetUrl("links.privacyPolicy", kPrivacy);
  // Only this scheme is accepted here, so even a well-formed https address in the tuning file is
  // refused and the built-in link used.
  menu.appStoreDeepLink = config.GetUrl("links.appStoreDeepLink", kDeepLink, {"amzn"});

  // Balances and name; the balances sit between the two top banners.
  GameObject& top = Place(rt, "TopBar", &canvas, UiRect(0, 0.88f, 1, 0.12f));
  // The read-outs keep to the middle of the bar, from 0.28 to 0.72 of its width.
  Label(rt, "CoinsLabel", &top, UiRect(0.28f, 0.1f, 0.08f, 0.8f), "Coins");
  menu.coinsText = Ref(&Label(rt, "coinsText", &top, UiRect(0.36f, 0.1f, 0.12f, 0.8f), "0", 22));
  Label(rt, "GemsLabel", &top, UiRect(0.52f, 0.1f, 0.08f, 0.8f), "Gems");
  menu.gemsText = Ref(&Label(rt, "gemsText", &top, UiRect(0.6f, 0.1f, 0.12f, 0.8f), "0", 22));
  menu.NameText =
      Ref(&Label(rt, "NameText", &canvas, UiRect(0.35f, 0.78f, 0.3f, 0.07f), "Superhero", 24));
  menu.playerName = Ref(
      &NameField(rt, &canvas, UiRect(0.35f, 0.7f, 0.3f, 0.07f), "Enter your hero's name", menu, "SuperHeroName"));

  // The main buttons.
  GameObject& column = Place(rt, "MenuButtons", &canvas, UiRect(0.38f, 0.2f, 0.24f, 0.46f));
  Button& play =
      MethodButton(rt, "PlayButton", &column, UiRect(0, 0.76f, 1, 0.22f), "Play", menu, "PlayBtn");
  play.gameObject().AddComponent<ScaleBtnEffect>();  // springs in when the menu opens
  // Kept in a variable because BuildSettings adds the listener that opens the panel.
  Button& settingsButton = MethodButton(rt, "SettingsButton", &column, UiRect(0, 0.51f, 1, 0.2f),
                                        "Settings", menu, "settingBtn");
  // Only the sound is attached now; the listener that opens the shop follows once its panel is
  // built.
  Button& shopButton = MakeButton(rt, "ShopButton", &column, UiRect(0, 0.27f, 1, 0.2f), "Shop");
  AlsoCall(shopButton, menu, "ClickSound");
  MethodButton(rt, "ExitButton", &column, UiRect(0, 0.03f, 1, 0.2f), "Exit", menu, "Exit");
  menu.watchVideo = Ref(&MethodButton(rt, "watchVideo", &canvas, UiRect(0.75f, 0.5f, 0.2f, 0.1f),
                                      "+100 coins (video)", menu, "ShowRewardedVideo")
                             .gameObject());
  // This list gathers the two buttons that offer coins for a video, here and in the shop. The
  // button doubling the daily reward is not in it.
  menu.RewardedBtns.push_back(menu.watchVideo);
  Button& dailyButton =
      MakeButton(rt, "DailyRewardButton", &canvas, UiRect(0.05f, 0.5f, 0.2f, 0.1f), "Daily Reward");
  AlsoCall(dailyButton, menu, "ClickSound");

  // Outside links.
  GameObject& links = Place(rt, "Links", &canvas, UiRect(0.05f, 0.02f, 0.9f, 0.1f));
  MethodButton(rt, "FeedbackButton", &links, UiRect(0, 0, 0.15f, 1), "Rate us", menu, "FeedBack");
  MethodButton(rt, "MoreAppsButton", &links, UiRect(0.17f, 0, 0.15f, 1), "More games", menu,
               "moreapps");
  MethodButton(rt, "PrivacyButton", &links, UiRect(0.34f, 0, 0.15f, 1), "Privacy", menu,
               "privacyPolicy");
  std::vector<std::string> promoted = config.GetStringList("menu.promotedApps", kPromotedApps);
  // The strip has room for three: the last starts at 0.51 + 0.33 = 0.84 and ends at 0.99, while a
  // fourth would begin past the right edge. A shorter list makes fewer buttons, an empty one none.
  for (size_t i = 0; i < promoted.size() && i < 3; ++i)
    MethodButton(rt, "MoreGame" + std::to_string(i + 1), &links,
                 UiRect(0.51f + 0.165f * static_cast<float>(i), 0, 0.15f, 1),
                 "Game " + std::to_string(i + 1), menu, "read_strings", MethodArg{promoted[i]});

  // The shop: a +100 video bonus.
  GameObject& shop = Panel(rt, "shopPanel", &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), false);
  // The orders rise with importance: shop and settings 10, daily reward 20, exit question 30,
  // loading 100. Keep a new panel within this scale so it does not cover one that must stay on
  // top.
  shop.GetComponent<UiRect>()->order = 10;
  Label(rt, "ShopTitle", &shop, UiRect(0.1f, 0.8f, 0.8f, 0.15f), "Shop", 26);
  Button& shopVideo = MethodButton(rt, "ShopWatchVideo", &shop, UiRect(0.15f, 0.45f, 0.7f, 0.2f),
                                   "Watch a video: +100 coins", menu, "ShowRewardedVideo2");
  menu.RewardedBtns.push_back(Ref(&shopVideo.gameObject()));
  Button& shopClose = MethodButton(rt, "ShopCloseButton", &shop, UiRect(0.3f, 0.08f, 0.4f, 0.18f),
                                   "Close", menu, "ClickSound");
  ShowOnClick(shopButton, shop, true);
  ShowOnClick(shopClose, shop, false);
  menu.shopPanel = Ref(&shop);

  // Reward received.
  menu.dialogaward = Ref(&AwardDialog(rt, canvas, "Reward received!", menu, "ClickSound"));

  // Exit confirmation.
  GameObject& exit = Panel(rt, "dialogexit", &canvas, UiRect(0.3f, 0.3f, 0.4f, 0.4f), false);
  exit.GetComponent<UiRect>()->order = 30;
  Label(rt, "ExitQuestion", &exit, UiRect(0.1f, 0.5f, 0.8f, 0.35f), "Do you want to quit?", 24);
  MethodButton(rt, "ExitYesButton", &exit, UiRect(0.1f, 0.1f, 0.35f, 0.25f), "Yes", menu,
               "ButtonYes");
  MethodButton(rt, "ExitNoButton", &exit, UiRect(0.55f, 0.1f, 0.35f, 0.25f), "No", menu,
               "ButtonNo");
  menu.dialogexit = Ref(&exit);

  // Must come after the Settings button exists, as the function takes it by reference.
  BuildSettings(rt, canvas, menu, settingsButton);
  BuildDailyReward(rt, canvas, menu, config);
  // Must follow BuildDailyReward, which sets the field dereferenced here.
  ShowOnClick(dailyButton, *menu.dailyRewardPanel, true);

  // The loading panel Play leaves through.
  GameObject& loading = Panel(rt, "LoadingPanel", &canvas, UiRect(0, 0, 1, 1), false, "Loading");
  loading.GetComponent<UiRect>()->order = 100;
  Label(rt, "LoadingText", &loading, UiRect(0.3f, 0.5f, 0.4f, 0.1f), "Loading...", 28);
  GameObject& bar =
      Panel(rt, "LoadingBar", &loading, UiRect(0.2f, 0.3f, 0.6f, 0.05f), true, "BarFrame");
  GameObject& fill = Panel(rt, "filling", &bar, UiRect(0, 0, 1, 1), true, "BarFill");
  // The bar starts empty, ready for the loader to fill.
  fill.GetComponent<Image>()->fillAmount = 0;
  auto& loader = rt.CreateObject("Load_Scene").AddComponent<Load_Scene>();
  // The panel and bar go to the loader alone; the menu component gets no reference to either.
  loader.load = Ref(&loading);
  loader.filling = Ref(fill.GetComponent<Image>());
}

}  // namespace scenes
