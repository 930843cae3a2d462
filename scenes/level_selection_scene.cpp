// Scene 3, mode and level selection: the mode panel, the career level panel and the three
// level panels of parking, beat 'em up and ring fight, all leaving for the selection scene
// through one loading panel.
#include <string>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "hero/shop_script.h"
#include "scenes/menu_widgets.h"
#include "scenes/scene_builders.h"
#include "shell/levels_manager.h"
#include "shell/load_scene.h"
#include "shell/menu_effects.h"
#include "shell/mission_selection.h"
#include "shell/scene_ids.h"
#include "shell/profile_keys.h"

namespace scenes {
namespace {
using namespace widgets;

// The balance read-outs every panel carries.
void Balances(Runtime& rt, GameObject& panel, Ref<Text>& coins, Ref<Text>& gems) {
  // Every name starts with the panel's own, so several panels can carry the same bar without
  // clashing: "ModesPanel" gives "ModesPanelCoinText". The two Ref parameters are outputs, filled
  // with the number texts so the caller's component can update them; the captions are not handed
  // back.
  GameObject& bar = Place(rt, panel.name + "Balances", &panel, UiRect(0.02f, 0.9f, 0.4f, 0.08f));
  Label(rt, panel.name + "CoinsLabel", &bar, UiRect(0, 0, 0.2f, 1), "Coins");
  coins = Ref(&Label(rt, panel.name + "CoinText", &bar, UiRect(0.2f, 0, 0.25f, 1), "0", 20));
  Label(rt, panel.name + "GemsLabel", &bar, UiRect(0.5f, 0, 0.2f, 1), "Gems");
  gems = Ref(&Label(rt, panel.name + "GemsText", &bar, UiRect(0.7f, 0, 0.25f, 1), "0", 20));
}

// A level panel of one of the three level screens: `count` buttons in a grid, the
// rewarded unlock, and the way back to the mode panel.
template <class Screen>
Screen& LevelPanel(Runtime& rt, GameObject& canvas, const std::string& name,
                   const std::string& title, const std::string& buttonPrefix, int count,
                   int columns, GameObject& modes, GameObject& loading, Image& filling,
                   AudioSource& sound, LevelsManager& manager) {
  // Works for any Screen that has the fields filled in below, which the compiler checks. The
  // method names "Levels" and "UnlockLevelRewarded" are plain strings it cannot check, so renaming
  // either in a screen class means changing it here too.
  GameObject& panel = Panel(rt, name, &canvas, UiRect(0, 0, 1, 1), false);
  auto& screen = panel.AddComponent<Screen>();
  Label(rt, name + "Title", &panel, UiRect(0.3f, 0.88f, 0.4f, 0.1f), title, 28);
  Balances(rt, panel, screen.CoinText, screen.GemsText);

  GameObject& grid = Place(rt, name + "Grid", &panel, UiRect(0.05f, 0.17f, 0.9f, 0.68f));
  // Division rounded up, so a part-filled last row still counts: 7 levels in 5 columns give (7 +
  // 4) / 5 = 2 rows, and 10 levels give 14 / 5 = 2, not 3. The number of columns must not be zero.
  int rows = (count + columns - 1) / columns;
  // Levels count from 1 in the object name, the label and the argument of "Levels"; only the grid
  // cell counts from 0, hence n - 1.
  for (int n = 1; n <= count; ++n) {
    Button& button = LevelButton(rt, buttonPrefix + std::to_string(n), &grid,
                                 Cell(n - 1, columns, rows), std::to_string(n), false);
    AlsoCall(button, screen, "Levels", MethodArg{n});
    // Pushed in level order, so level n is found at index n - 1.
    screen.levelsContent.push_back(Ref(&button));
  }
  Button& unlock = MethodButton(rt, name + "UnlockButton", &panel, UiRect(0.6f, 0.03f, 0.3f, 0.1f),
                                "Unlock next level (video)", screen, "UnlockLevelRewarded");
  screen.UnlockButton = Ref(&unlock.gameObject());
  // The manager is asked only for the click sound; the two listeners below do the change of panel,
  // showing the modes and hiding this one.
  Button& back = MethodButton(rt, name + "BackButton", &panel, UiRect(0.1f, 0.03f, 0.2f, 0.1f),
                              "Back", manager, "ClickSound");
  ShowOnClick(back, modes, true);
  ShowOnClick(back, panel, false);

  // The three level screens are given the same loading panel, bar and click source as the manager,
  // so a change to any of these objects shows in all of them.
  screen.loading = Ref(&loading);
  screen.filling = Ref(&filling);
  screen.buttonSound = Ref(&sound);
  return screen;
}

// A mode icon with its idle animation.
Button& ModeIcon(Runtime& rt, GameObject& parent, const std::string& name, const std::string& label,
                 int k, LevelsManager& manager) {
  // Icon k starts at 0.02 + 0.245 * k and is 0.225 wide, leaving a gap of 0.02. The fourth, k = 3,
  // runs from 0.755 to 0.98, so a fifth would not fit the row.
  Button& icon =
      MakeButton(rt, name, &parent, UiRect(0.02f + 0.245f * k, 0.05f, 0.225f, 0.9f), label);
  auto& tween = icon.gameObject().AddComponent<Animator>();
  // The animation is off when the icon is made; the manager gets the reference through modesTween.
  tween.set_enabled(false);
  // The list is filled in call order, and the highlight loop later reads entry k as icon k. Create
  // the icons in the order of their k.
  manager.modesTween.push_back(Ref(&tween));
  return icon;
}
}  // namespace

// The manager, the click source and the loading panel come first because the panels after them
// take references to all three. The manager's fields are then filled in as each panel is made.
void BuildLevelSelectionScene(Runtime& rt) {
  GameObject& canvas = rt.CreateObject("LevelSelectionCanvas");
  canvas.AddComponent<Canvas>();
  Panel(rt, "Background", &canvas, UiRect(0, 0, 1, 1), true, "LevelSelectionBackground");

  MenuMusic(rt);
  GameObject& controller = rt.CreateObject("LevelsManager");
  auto& manager = controller.AddComponent<LevelsManager>();
  auto& click = controller.AddComponent<AudioSource>();
  click.SetClip("Click");
  // Without this the click could be heard when the scene starts, before anything is pressed.
  click.playOnAwake = false;
  manager.Click = Ref(&click);

  // The loading panel every way out shows.
  GameObject& loading = Panel(rt, "LoadingPanel", &canvas, UiRect(0, 0, 1, 1), false, "Loading");
  // Well above the shop's 20, so the loading panel covers an open shop.
  loading.GetComponent<UiRect>()->order = 100;
  Label(rt, "LoadingText", &loading, UiRect(0.3f, 0.5f, 0.4f, 0.1f), "Loading...", 28);
  GameObject& bar =
      Panel(rt, "LoadingBar", &loading, UiRect(0.2f, 0.3f, 0.6f, 0.05f), true, "BarFrame");
  Image& filling =
      *Panel(rt, "filling", &bar, UiRect(0, 0, 1, 1), true, "BarFill").GetComponent<Image>();
  // The bar starts empty. This one image is shared by the manager, the menu loader and the level
  // screens.
  filling.fillAmount = 0;
  manager.LoadingPanel = Ref(&loading);
  manager.filling = Ref(&filling);
  // The mode screen's way back to the menu.
  auto& loader = rt.CreateObject("Load_Scene").AddComponent<Load_Scene>();
  // The same panel and bar as the manager's, so leaving for the menu looks like leaving for a
  // level.
  loader.load = Ref(&loading);
  loader.filling = Ref(&filling);

  // ---- Mode panel ----
  GameObject& modes = Panel(rt, "ModesPanel", &canvas, UiRect(0, 0, 1, 1), true, "ModesPanel");
  manager.ModesPanel = Ref(&modes);
  Label(rt, "ModesTitle", &modes, UiRect(0.3f, 0.88f, 0.4f, 0.1f), "Choose a mode", 28);
  // These read-outs belong to the manager, while each level screen made by LevelPanel holds its
  // own pair.
  Balances(rt, modes, manager.CoinText, manager.GemsText);
  GameObject& icons = Place(rt, "ModeIcons", &modes, UiRect(0.05f, 0.3f, 0.9f, 0.5f));
  Button& career = ModeIcon(rt, icons, "CareerModeButton", "Career", 0, manager);
  // Mode numbers start at 1 although icon positions start at 0: career is icon 0 and mode 1, beat
  // 'em up icon 2 and mode 3. The ring icon passes no mode number.
  AlsoCall(career, manager, "ModeSelectionBtn", MethodArg{1});
  Button& parking = ModeIcon(rt, icons, "ParkingModeButton", "Parking", 1, manager);
  AlsoCall(parking, manager, "ModeSelectionBtn", MethodArg{2});
  Button& beu = ModeIcon(rt, icons, "BeatEmUpModeButton", "Beat 'em up", 2, manager);
  AlsoCall(beu, manager, "ModeSelectionBtn", MethodArg{3});
  // The ring icon opens its level panel directly, so a ring level can be chosen.
  Button& ring = ModeIcon(rt, icons, "RingFightModeButton", "Ring fight", 3, manager);
  AlsoCall(ring, manager, "ClickSound");
  AlsoCall(ring, manager, "RingFightBtn");
  // The chosen mode's icon stands out a little.
  auto& scaler = icons.AddComponent<ButtonScaler>();
  scaler.buttons = {Ref(&career), Ref(&parking), Ref(&beu), Ref(&ring)};

  // Entry k here, entry k of highlightFields and modesTween[k] must all mean the same mode:
  // career, parking, beat 'em up. The ring icon has no highlight, so the loop stops at three.
  const char* highlights[] = {"MissionMode_Sel_Img", "ParkingMode_Sel_Img", "BeatEmUp_Sel_Img"};
  // Pointers to the manager's own fields, so the loop can fill each of them by index.
  Ref<GameObject>* highlightFields[] = {&manager.MissionMode_Sel_Img, &manager.ParkingMode_Sel_Img,
                                        &manager.BeatEmUp_Sel_Img};
  for (int k = 0; k < 3; ++k) {
    // The icon is reached through its animator, which sits on the same object.
    GameObject& icon = manager.modesTween[k]->gameObject();
    // A frame a little larger than its icon: it starts at -0.04 and is 1.08 wide, so it ends at
    // 1.04 and stands out by 0.04 on each side.
    GameObject& mark =
        Panel(rt, highlights[k], &icon, UiRect(-0.04f, -0.04f, 1.08f, 1.08f), false, "Highlight");
    // A negative order keeps the frame behind the icon's label.
    mark.GetComponent<UiRect>()->order = -1;
    *highlightFields[k] = Ref(&mark);
  }
  MethodButton(rt, "SelectButton", &modes, UiRect(0.4f, 0.12f, 0.2f, 0.12f), "Select", manager,
               "SelectBtn");
  Button& back = MethodButton(rt, "ModesBackButton", &modes, UiRect(0.03f, 0.03f, 0.15f, 0.1f),
                              "Back", manager, "ModesBackBtn");
  // One click makes two calls: the manager's method and the loader's own method of the same name.
  // Both are needed, as the loader is a separate component holding the loading panel.
  AlsoCall(back, loader, "ModesBackBtn");
  MethodButton(rt, "MissionButton", &modes, UiRect(0.8f, 0.12f, 0.17f, 0.1f), "Missions", manager,
               "MissionBtn");
  // The way into the stand-alone missions: the loading screen to their scene.
  MethodButton(rt, "PlayMissionsButton", &modes, UiRect(0.8f, 0.22f, 0.17f, 0.1f), "Free roam", manager,
               "load_screen", MethodArg{scene_id::GamePlay});
  MethodButton(rt, "ShopOpenButton", &modes, UiRect(0.8f, 0.03f, 0.17f, 0.08f), "Shop", manager,
               "ShopOpen");

  // ---- Career level panel ----
  GameObject& levels = Panel(rt, "LevelsPanel", &canvas, UiRect(0, 0, 1, 1), false);
  manager.LevelsPanel = Ref(&levels);
  Label(rt, "CareerTitle", &levels, UiRect(0.3f, 0.88f, 0.4f, 0.1f), "Career", 28);
  GameObject& careerGrid = Place(rt, "CareerGrid", &levels, UiRect(0.1f, 0.25f, 0.8f, 0.55f));
  // Unlike the level screens, the career counts from 0 in the object name and the argument: the
  // first button is "CareerLevel0", reads "1" and calls LevelLoad with 0.
  for (int i = 0; i < profile::kCareerLevels; ++i) {
    // The grid is fixed at 3 columns and 2 rows, room for six buttons. More career levels than
    // that need a larger grid here, since rows are not worked out as in LevelPanel.
    Button& button = LevelButton(rt, "CareerLevel" + std::to_string(i), &careerGrid, Cell(i, 3, 2),
                                 std::to_string(i + 1), true);
    AlsoCall(button, manager, "LevelLoad", MethodArg{i});
    // The index in this list equals the level number passed to LevelLoad.
    manager.TotalLevels.push_back(Ref(&button));
  }
  MethodButton(rt, "CareerBackButton", &levels, UiRect(0.1f, 0.05f, 0.2f, 0.1f), "Back", manager,
               "LevelBackBtn");
  MethodButton(rt, "CareerUnlockButton", &levels, UiRect(0.6f, 0.05f, 0.3f, 0.1f),
               "Unlock next level (video)", manager, "UnlockLevelRewarded");

  // ---- The three level screens ----
  GameObject& parkingPanel =
      LevelPanel<Mission_Selection>(rt, canvas, "ParkingLevelPanel", "Parking", "ParkingLevel",
                                    profile::kParkingLevels, 5, modes, loading, filling, click,
                                    manager)
          .gameObject();
  GameObject& beuPanel = LevelPanel<BEU_Mission_Selection>(
                             rt, canvas, "BEULevelPanel", "Beat 'em up", "BEULevel",
                             profile::kFightLevels, 6, modes, loading, filling, click, manager)
                             .gameObject();
  GameObject& ringPanel = LevelPanel<Ring_Mission_Selection>(
                              rt, canvas, "RingFightPanel", "Ring fight", "RingLevel",
                              profile::kFightLevels, 6, modes, loading, filling, click, manager)
                              .gameObject();
  // The mode buttons call the manager and not the panels, so it needs these references to reach
  // the level screens.
  manager.ParkingLevelPanel = Ref(&parkingPanel);
  manager.BEULevelPanel = Ref(&beuPanel);
  manager.RingFightPanel = Ref(&ringPanel);

  // ---- Shop and reward panels ----
  GameObject& shop = Panel(rt, "ShopPanel", &canvas, UiRect(0.25f, 0.2f, 0.5f, 0.6f), false);
  shop.GetComponent<UiRect>()->order = 20;
  Label(rt, "ShopTitle", &shop, UiRect(0.1f, 0.8f, 0.8f, 0.15f), "Shop", 26);
  MethodButton(rt, "ShopCloseButton", &shop, UiRect(0.3f, 0.05f, 0.4f, 0.15f), "Close", manager,
               "ShopClose");
  manager.ShopPanel = Ref(&shop);
  // The shop's one offer: 100 coins for an advert.
  auto& offer = shop.AddComponent<ShopScript>();
  // The advert call goes to the shop's own component; only the click sound below comes from the
  // manager.
  Button& watch = MethodButton(rt, "WatchAdCoinsButton", &shop, UiRect(0.2f, 0.45f, 0.6f, 0.2f),
                               "+100 coins (advert)", offer, "WatchAdCoins");
  AlsoCall(watch, manager, "ClickSound");
  // A child of the shop panel, so it cannot be seen while the shop is closed.
  GameObject& congrats = Panel(rt, "CongratsPanel", &shop, UiRect(0.1f, 0.25f, 0.8f, 0.15f), false);
  Label(rt, "CongratsText", &congrats, UiRect(0, 0, 1, 1), "+100 coins!", 22);
  offer.CongratsPanel = Ref(&congrats);

  manager.dialogaward = Ref(&AwardDialog(rt, canvas, "Next level unlocked!", manager, "ClickSound"));
}

}  // namespace scenes
