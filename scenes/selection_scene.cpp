// Scene 6, selection: the hero screen for the career and both fight modes (skins, masks and
// hats to browse, buy, unlock by video and confirm), or the vehicle screen for parking.
#include <string>
#include <vector>

#include "hero/cam_position.h"
#include "hero/change_skyboxes.h"
#include "hero/selection_controller.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"
#include "scenes/game_config.h"
#include "scenes/menu_widgets.h"
#include "scenes/parking_content.h"
#include "scenes/scene_builders.h"
#include "shell/load_scene.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "shell/selection_script.h"
#include "world/rotate.h"
#include "world/vehicle_selection.h"

namespace scenes {
namespace {
using namespace widgets;

// The length of each built-in list is a rule as well as a default: Prices passes it on as the
// number of prices expected, so adding or removing an entry here also changes which configured
// lists are accepted. Entry 0 stays 0 because item 0 is free.
const std::vector<int> kSkinPrices{0, 500, 750, 1000, 1250, 1500, 1750, 2000, 2500, 3000, 4000};
const std::vector<int> kMaskPrices{0,   250, 300, 350,  400,  500, 600,
                                   700, 800, 900, 1000, 1200, 1500};
const std::vector<int> kHatPrices{0, 300, 400, 500, 600, 800, 1000};
const char* const kEnvironments[] = {"CityDay", "CitySunset", "CityNight", "Rooftop"};

// Only logs. The message promises the built-in values, so the caller must fall back to them itself
// after the call, as the three readers below and Environments do.
void Reject(const std::string& key, const std::string& why) {
  Debug::LogWarning("game config: \"" + key + "\" " + why + "; using the built-in values");
}

// A price list the hero screen can seed: one price per item, item 0 free.
std::vector<int> Prices(const GameConfig& config, const std::string& category,
                        const std::vector<int>& builtIn) {
  // The category becomes the last part of the key, so "masks" reads "hero.prices.masks".
  std::string key = "hero.prices." + category;
  std::vector<int> prices = config.GetIntList(key, builtIn);
  // An empty answer means the list is usable. Otherwise the text goes into the warning and the
  // whole built-in list is returned; good and bad entries are never mixed. For "hats" the expected
  // count is 7, the length of kHatPrices.
  std::string why = SelectionController::PriceListProblem(prices, static_cast<int>(builtIn.size()));
  if (why.empty()) return prices;
  Reject(key, why);
  return builtIn;
}

// Reads a position or rotation as a list of x, y, z. A list of another length is refused as a
// whole: two numbers give a warning and the built-in vector, not a vector with one part filled in.
Vector3 Triple(const GameConfig& config, const std::string& key, Vector3 builtIn) {
  std::vector<float> v = config.GetFloatList(key, {builtIn.x, builtIn.y, builtIn.z});
  if (v.size() == 3) return {v[0], v[1], v[2]};
  Reject(key, "should hold 3 numbers");
  return builtIn;
}

// Returns one texture name per skin, in skin order. The built-in names count from HeroSkin0. The
// exact length matters because HeroModel reads entry 0 without a check and the item buttons pass
// skin indices up to kSkinCount - 1.
std::vector<std::string> SkinTextures(const GameConfig& config) {
  std::vector<std::string> builtIn;
  for (int i = 0; i < keys::kSkinCount; ++i) builtIn.push_back("HeroSkin" + std::to_string(i));
  std::vector<std::string> textures = config.GetStringList("hero.skinTextures", builtIn);
  if (static_cast<int>(textures.size()) == keys::kSkinCount) return textures;
  Reject("hero.skinTextures", "should name " + std::to_string(keys::kSkinCount) + " textures");
  return builtIn;
}

// The turntable: the rig orbits the shown hero or vehicle; its mode and speed are scene data.
void Turntable(const GameConfig& config, GameObject& rig, GameObject& shown) {
  auto& turn = rig.AddComponent<Rotate>();
  turn.vehicleRoot = Ref(&shown);
  // The component's own initial value is passed as the fallback, so with no entry in the
  // configuration the speed stays as Rotate defines it. The next line does the same for the mode.
  turn.cameraRotateSpeed = config.GetFloat("selection.turntable.speed", turn.cameraRotateSpeed);
  turn.checkbutton = config.GetBool("selection.turntable.mouseMode", turn.checkbutton);
}

// A shape of the hero model or the stage, drawn with the given material.
GameObject& Part(Runtime& rt, const std::string& name, GameObject& parent, PrimitiveType shape,
                 Vector3 position, Vector3 scale, MaterialPtr material, bool active = true) {
  GameObject& go = rt.CreateObject(name, &parent.transform());
  go.transform().SetLocalPosition(position);
  go.transform().SetLocalScale(scale);
  auto& renderer = go.AddComponent<Renderer>();
  renderer.shape = shape;
  renderer.SetSharedMaterial(std::move(material));
  // Objects start active, so only the hidden ones need a call. HeroModel uses this to show item 0
  // of the masks and hats, and Environments to show one place out of four.
  if (!active) go.SetActive(false);
  return go;
}
// Makes a new material on each call, named after its texture, so changing the texture of one part
// does not touch another part.
MaterialPtr Textured(const std::string& texture) {
  auto m = std::make_shared<Material>(texture);
  m->mainTexture = texture;
  return m;
}

// A pose object: an animator whose controller holds the pose of an item button.
GameObject& Pose(Runtime& rt, GameObject& parent, int k) {
  GameObject& go = rt.CreateObject("Pose" + std::to_string(k), &parent.transform());
  // Each pose has its own controller with a single state, and object and state share the name: k =
  // 3 gives object "Pose3" with state "Pose3" in controller "HeroPose3".
  auto controller = std::make_shared<AnimatorController>("HeroPose" + std::to_string(k));
  controller->AddState("Pose" + std::to_string(k), 2.0f, true);
  go.AddComponent<Animator>().SetController(controller);
  return go;
}

// The item buttons of one category: button k calls changeIndex(k).
GameObject& ItemPanel(Runtime& rt, GameObject& parent, const std::string& name,
                      const std::string& label, int count, SelectionController& screen,
                      bool active) {
  GameObject& panel = Panel(rt, name, &parent, UiRect(0.02f, 0.2f, 0.26f, 0.62f), active);
  // Rounds the row count up so that a last, partly filled row still gets its place: 13 items in 3
  // columns give (13 + 2) / 3 = 5 rows, the fifth holding one button.
  int columns = 3, rows = (count + columns - 1) / columns;
  // Object names and the argument count from 0, captions from 1. The first skin button is
  // "SkinItem0", reads "Skin 1" and calls changeIndex(0).
  for (int k = 0; k < count; ++k)
    MethodButton(rt, name + std::to_string(k), &panel, Cell(k, columns, rows),
                 label + " " + std::to_string(k + 1), screen, "changeIndex", MethodArg{k});
  return panel;
}

// The coins and gems counters along the top, below the banners of the top corners.
struct CurrencyBarNames {
  const char* bar;
  const char* coinsCaption;
  const char* coins;
  const char* gemsCaption;
  const char* gems;
};
// Holds references to the two figures, not copies, so the caller can hand the same Text components
// to its screen. The captions are not returned since nothing rewrites them here.
struct CurrencyBar {
  Text& coins;
  Text& gems;
};
CurrencyBar TopBar(Runtime& rt, GameObject& canvas, const CurrencyBarNames& n) {
  // The bar spans 0.855 to 0.915 of the height, which leaves a gap of 0.01 below the name card
  // that starts at 0.925. The labels inside are placed relative to the bar, hence their height of
  // 1.
  GameObject& top = Place(rt, n.bar, &canvas, UiRect(0.02f, 0.855f, 0.96f, 0.06f));
  Label(rt, n.coinsCaption, &top, UiRect(0.55f, 0, 0.1f, 1), "Coins");
  Text& coins = Label(rt, n.coins, &top, UiRect(0.65f, 0, 0.12f, 1), "0", 20);
  Label(rt, n.gemsCaption, &top, UiRect(0.78f, 0, 0.1f, 1), "Gems");
  Text& gems = Label(rt, n.gems, &top, UiRect(0.88f, 0, 0.12f, 1), "0", 20);
  return {coins, gems};
}

// The hidden spinner shown while a rewarded video loads.
GameObject& Spinner(Runtime& rt, GameObject& canvas, const std::string& name) {
  return Panel(rt, name, &canvas, UiRect(0.45f, 0.45f, 0.1f, 0.1f), false, "Spinner");
}

// The price lists and skin textures the designer tunes.
void HeroCatalogue(const GameConfig& config, SelectionController& screen) {
  // Must run before HeroModel, which takes the first entry of PlayerTextures for the suit.
  screen.playerTexturesCost = Prices(config, "skins", kSkinPrices);
  screen.playerGlassesCost = Prices(config, "masks", kMaskPrices);
  screen.playerHatCost = Prices(config, "hats", kHatPrices);
  screen.PlayerTextures = SkinTextures(config);
}

// The hero on the stage: the suit, a mask and a hat per item on the head, and the poses the
// item buttons strike.
GameObject& HeroModel(Runtime& rt, GameObject& stage, SelectionController& screen) {
  GameObject& player = rt.CreateObject("Player", &stage.transform());
  player.AddComponent<Animator>();
  // The screen keeps the same material that the body is drawn with, so it has a handle for
  // changing the suit without looking up the renderer.
  screen.PlayerMesh = Textured(screen.PlayerTextures[0]);
  Part(rt, "PlayerMesh", player, PrimitiveType::Capsule, {0, 1, 0}, {0.8f, 1, 0.8f},
       screen.PlayerMesh);
  GameObject& head = rt.CreateObject("Head", &player.transform());
  head.transform().SetLocalPosition({0, 1.8f, 0});
  // Masks are added in index order, so glassesList[i] is the mask of item button i. All of them
  // sit at the same spot on the head, which is why just number 0 starts active.
  for (int i = 0; i < keys::kGlassesCount; ++i)
    screen.glassesList.push_back(
        Ref(&Part(rt, "Glasses" + std::to_string(i), head, PrimitiveType::Box, {0, 0, 0.2f},
                  {0.4f, 0.1f, 0.05f}, Textured("Mask" + std::to_string(i)), i == 0)));
  // Same order rule as the masks. The offset is from the head, so a hat sits at 1.8 + 0.3 = 2.1
  // above the player's origin.
  for (int i = 0; i < keys::kHatCount; ++i)
    screen.hatList.push_back(
        Ref(&Part(rt, "Hat" + std::to_string(i), head, PrimitiveType::Box, {0, 0.3f, 0},
                  {0.45f, 0.2f, 0.45f}, Textured("Hat" + std::to_string(i)), i == 0)));
  GameObject& poses = rt.CreateObject("Poses", &stage.transform());
  // The number of poses follows the mask count. A skin or hat list longer than the mask list adds
  // no poses, so a pose index must stay below kGlassesCount.
  for (int k = 0; k < keys::kGlassesCount; ++k) screen.anims.push_back(Ref(&Pose(rt, poses, k)));
  screen.player = Ref(&player);
  return player;
}

// The camera's view of each category (skins, masks, hats), tunable.
struct CategoryView {
  const char* category;
  Vector3 position, rotation;
};
// The order is the index: entry 0 is skins, 1 masks, 2 hats, the same order as kCategories.
// HeroCameraRig copies it into pos and rot, so moving a row here moves the view to another index.
const CategoryView kCategoryViews[] = {{"skins", {0, 1.2f, -4.2f}, {6, 0, 0}},
                                       {"masks", {0, 1.75f, -1.6f}, {8, 0, 0}},
                                       {"hats", {0, 2.0f, -1.8f}, {14, 0, 0}}};

// The turntable rig around the hero and the camera moving between the categories' views.
void HeroCameraRig(Runtime& rt, const GameConfig& config, GameObject& stage, GameObject& player,
                   SelectionController& screen) {
  // The camera hangs under the pivot and the pivot under the rig. The category views are therefore
  // offsets inside the rig and stay valid when the rig is turned.
  GameObject& rig = rt.CreateObject("CameraRig", &stage.transform());
  GameObject& pivot = rt.CreateObject("CameraPivot", &rig.transform());
  GameObject& camera = rt.CreateObject("HeroCamera", &pivot.transform());
  camera.AddComponent<Camera>();
  screen.mainCamera = Ref(&rig);
  screen.cameraPivot = Ref(&pivot);
  screen.mCam = Ref(&camera);
  Turntable(config, rig, player);
  for (const CategoryView& v : kCategoryViews) {
    // Builds keys such as "hero.camera.masks.position". Position and rotation are checked
    // separately, so a bad rotation leaves a configured position in force.
    std::string view = std::string("hero.camera.") + v.category;
    screen.pos.push_back(Triple(config, view + ".position", v.position));
    screen.rot.push_back(Triple(config, view + ".rotation", v.rotation));
  }
  // Starts the camera at the skins view, matching the item panel that CategoryTabs opens first. It
  // has to follow the loop, which fills pos and rot.
  camera.transform().SetLocalPosition(screen.pos[0]);
  camera.transform().SetLocalEulerAngles(screen.rot[0]);
  screen.camMoveSeconds = config.GetFloat("hero.camera.moveSeconds", 1.0f, 0, 10);
}

// The four places the hero can stand in, switched by the environment buttons.
struct EnvironmentSet {
  // The component and the names travel together so that EnvironmentTabs captions its buttons with
  // the names used for the places here, including after a fallback.
  changeSkyboxes& skyboxes;
  std::vector<std::string> names;
};
EnvironmentSet Environments(Runtime& rt, const GameConfig& config, GameObject& stage) {
  GameObject& environments = rt.CreateObject("Environments", &stage.transform());
  auto& skyboxes = environments.AddComponent<changeSkyboxes>();
  std::vector<std::string> names = config.GetStringList(
      "hero.environments",
      std::vector<std::string>(std::begin(kEnvironments), std::end(kEnvironments)));
  // The loops here and in EnvironmentTabs index exactly four names. A list of three would be read
  // past its end and the fifth of five would be lost, so both are replaced by the built-in four.
  if (names.size() != 4) {
    Reject("hero.environments", "should name 4 environments");
    names.assign(std::begin(kEnvironments), std::end(kEnvironments));
  }
  for (int e = 0; e < 4; ++e) {
    // The starting place is the one at skyboxIndex, which belongs to the class and not to this new
    // component. Should it lie outside 0 to 3, no place would start active.
    GameObject& place = Part(rt, names[e], environments, PrimitiveType::Plane, {0, 0, 0},
                             {20, 1, 20}, Textured(names[e]), e == changeSkyboxes::skyboxIndex);
    // Pushed in button order: button e passes e to checkSkyboxIndex, and Selected_Skybox[e] is the
    // place whose name it shows.
    skyboxes.Selected_Skybox.push_back(Ref(&place));
  }
  return {skyboxes, names};
}

// The hero's name between the banners, the field to change it under the hero's feet.
void NameCard(Runtime& rt, GameObject& canvas, SelectionController& screen) {
  screen.NameText = Ref(&Label(rt, "NameText", &canvas, UiRect(0.3f, 0.925f, 0.4f, 0.065f), "", 22));
  screen.playerName = Ref(
      &NameField(rt, &canvas, UiRect(0.3f, 0.225f, 0.38f, 0.065f), "Hero name", screen, "SuperHeroName"));
}

// One category of items: its tab, the panel of its item buttons and what the tab calls.
struct Category {
  // Serves twice: as the name of the panel and as the prefix of its buttons, so "HatItem" holds
  // "HatItem0", "HatItem1" and so on.
  const char* panel;
  const char* item;
  int count;
  const char* tab;
  const char* tabLabel;
  const char* tabMethod;
};
// The first row is the category open at the start. The tabMethod strings are looked up by name on
// the screen, so they must match its methods even where they differ from the label, as "glasses"
// does for Masks.
constexpr Category kCategories[] = {
    {"SkinItem", "Skin", keys::kSkinCount, "SkinsButton", "Skins", "skins"},
    {"MaskItem", "Mask", keys::kGlassesCount, "MasksButton", "Masks", "glasses"},
    {"HatItem", "Hat", keys::kHatCount, "HatsButton", "Hats", "hats"}};

// The category tabs, each showing its own item panel and hiding the others.
void CategoryTabs(Runtime& rt, GameObject& canvas, SelectionController& screen) {
  GameObject& tabs = Place(rt, "Categories", &canvas, UiRect(0.02f, 0.83f, 0.4f, 0.05f));
  GameObject* panels[3];
  // All three panels are made before the first tab, because each tab is wired to every panel and
  // not just to its own.
  for (int c = 0; c < 3; ++c)
    panels[c] = &ItemPanel(rt, canvas, kCategories[c].panel, kCategories[c].item, kCategories[c].count,
                           screen, c == 0);
  for (int c = 0; c < 3; ++c) {
    Button& tab = MethodButton(rt, kCategories[c].tab, &tabs, UiRect(0.34f * c, 0, 0.32f, 1),
                               kCategories[c].tabLabel, screen, kCategories[c].tabMethod);
    // Three links per tab: tab 1 shows panel 1 and hides panels 0 and 2. Hiding all the others
    // means the result does not depend on which panel was open before.
    for (int p = 0; p < 3; ++p) ShowOnClick(tab, *panels[p], p == c);
  }
}

// The shown item's price and the ways to have it: buy, unlock by video, select; and coins for
// a video.
void PurchaseControls(Runtime& rt, GameObject& canvas, SelectionController& screen) {
  screen.playerTexturesPrizeText =
      Ref(&Label(rt, "PriceText", &canvas, UiRect(0.72f, 0.3f, 0.2f, 0.07f), "0", 24));
  // Prices are in coins: the coin icon stands beside the figure.
  Label(rt, "PriceCoinsIcon", &canvas, UiRect(0.74f, 0.3f, 0.04f, 0.07f), "Coins");
  // Covers the same area as the Select button below (both start at 0.7, 0.16), so the two are
  // meant to take turns. The screen starts with Select visible and this panel and the video button
  // hidden, and gets a handle to each to switch them.
  GameObject& buy = Panel(rt, "BuyPanel", &canvas, UiRect(0.7f, 0.16f, 0.26f, 0.13f), false);
  MethodButtons(rt, buy, screen,
                {{"BuyButton", UiRect(0.05f, 0.1f, 0.55f, 0.8f), "Buy", "buyButton"},
                 {"CloseBuyButton", UiRect(0.65f, 0.1f, 0.3f, 0.8f), "X", "closeBuyPanel"}});
  screen.buyPanel = Ref(&buy);
  Button& video =
      MethodButton(rt, "RewardedVideoButton", &canvas, UiRect(0.7f, 0.05f, 0.26f, 0.09f),
                   "Unlock (video)", screen, "rewardedVideoButton");
  // Adds a second call to the same click, next to rewardedVideoButton from the line above. One
  // press reaches both methods.
  AlsoCall(video, screen, "ShowRewardedVideo");
  video.gameObject().SetActive(false);
  screen.rewardedVideoBtn = Ref(&video.gameObject());
  Button& select = MethodButton(rt, "SelectButton", &canvas, UiRect(0.7f, 0.16f, 0.26f, 0.12f),
                                "Select", screen, "selectButton");
  screen.selectBtn = Ref(&select.gameObject());
  MethodButton(rt, "WatchAdCoinsButton", &canvas, UiRect(0.3f, 0.05f, 0.2f, 0.09f),
               "+100 coins (video)", screen, "WatchAdCoins");
  Text& message = Label(rt, "showMesssage", &canvas, UiRect(0.3f, 0.6f, 0.4f, 0.08f), "", 26);
  // Starts hidden with no text. The screen keeps the Text itself, through which it can reach both
  // the wording and the object to show.
  message.gameObject().SetActive(false);
  screen.showMesssage = Ref(&message);
}

// A button per environment, each with the click sound.
void EnvironmentTabs(Runtime& rt, GameObject& canvas, const EnvironmentSet& environments,
                     SelectionController& screen) {
  GameObject& environmentTabs =
      Place(rt, "EnvironmentButtons", &canvas, UiRect(0.29f, 0.15f, 0.4f, 0.06f));
  // The four buttons share the strip in steps of 0.25 and are 0.24 wide, leaving a gap of 0.01
  // between neighbours.
  for (int e = 0; e < 4; ++e) {
    Button& b = MethodButton(rt, "Environment" + std::to_string(e) + "Button", &environmentTabs,
                             UiRect(0.25f * e, 0, 0.24f, 1), environments.names[e], environments.skyboxes,
                             "checkSkyboxIndex",
                             MethodArg{e});
    // The longest name ("CitySunset") fits its button with its icon.
    if (Text* caption = b.gameObject().GetComponentInChildren<Text>()) caption->fontSize = 14;
    AlsoCall(b, screen, "ClickSound");
  }
}

// Fills the hero half. The order of the steps matters: the catalogue supplies the texture for the
// model, the model supplies the player for the camera rig, and the environments supply the names
// and the component for their buttons. The loading panel and the loader are shared objects owned
// by the scene, not by this half.
void BuildHeroScreen(Runtime& rt, GameObject& half, GameObject& loading, Load_Scene& loader) {
  const GameConfig& config = GameConfig::Get();
  auto& screen = half.AddComponent<SelectionController>();
  auto& click = half.AddComponent<AudioSource>();
  // Without this the source would count as playing from the start; it is there for button clicks.
  click.playOnAwake = false;
  screen.buttonSound = AudioClip::Get("Click");
  HeroCatalogue(config, screen);

  GameObject& stage = rt.CreateObject("HeroStage", &half.transform());
  GameObject& player = HeroModel(rt, stage, screen);
  HeroCameraRig(rt, config, stage, player, screen);
  const EnvironmentSet environments = Environments(rt, config, stage);

  GameObject& canvas = rt.CreateObject("HeroScreenCanvas", &half.transform());
  canvas.AddComponent<Canvas>();
  CurrencyBar bar = TopBar(rt, canvas, {"TopBar", "CoinsLabel", "coinsText", "GemsLabel", "gemsText"});
  screen.coinsText = Ref(&bar.coins);
  screen.gemsText = Ref(&bar.gems);
  NameCard(rt, canvas, screen);
  CategoryTabs(rt, canvas, screen);
  PurchaseControls(rt, canvas, screen);
  EnvironmentTabs(rt, canvas, environments, screen);
  Button& back = MethodButton(rt, "BackButton", &canvas, UiRect(0.02f, 0.05f, 0.12f, 0.09f), "Back",
                              screen, "selectionBack");
  // Back does two things: it tells the screen, and it has the shared loader load the level
  // selection.
  AlsoCall(back, loader, "load_screen", MethodArg{scene_id::LevelSelection});
  // This screen's reward dialog leaves the controls under it live.
  screen.dialogaward = Ref(&AwardDialog(rt, canvas, "Reward received!", screen, "ClickSound", false));
  // A list with a single spinner here, built inactive under this half's canvas.
  screen.rewardLoadingImages.push_back(Ref(&Spinner(rt, canvas, "RewardLoading")));
  screen.loadingPanel = Ref(&loading);
}

// The vehicle screen: the garage's cars on a stand the camera turns around, the price or
// "Purchased", buy with coins or unlock with a video, select and play.
void BuildVehicleScreen(Runtime& rt, GameObject& half, GameObject& loading, Image& filling) {
  const ParkingContent& content = ParkingContent::Get();
  auto& screen = half.AddComponent<Vehicle_Selection>();
  half.AddComponent<AudioSource>().playOnAwake = false;
  screen.buttonSound = AudioClip::Get("Click");
  GameObject& shown = rt.CreateObject("VehiclesObj", &half.transform());
  GameObject& stand = rt.CreateObject("VehicleRoot", &shown.transform());
  Part(rt, "Stand", stand, PrimitiveType::Cylinder, {0, -0.05f, 0}, {7, 0.1f, 7}, Textured("Stand"));
  std::vector<int> prices;
  // Cars and prices are pushed in the same pass, so index k means the same car in vehiclesList and
  // vehiclesCost. Every car stands at the same spot and just the first starts active. An empty
  // garage leaves both lists empty.
  for (size_t k = 0; k < content.garage.size(); ++k) {
    GameObject& car = rt.CreateObject("Vehicle" + std::to_string(k), &stand.transform());
    ModelLibrary::Get().BuildInto(content.garage[k].model, car);
    car.SetActive(k == 0);
    screen.vehiclesList.push_back(Ref(&car));
    prices.push_back(content.garage[k].price);
  }
  screen.vehiclesCost = prices;
  screen.vehiclesObj = Ref(&shown);
  GameObject& rig = rt.CreateObject("VehicleCameraRig", &half.transform());
  // The target is the stand, the parent of all the cars, so it stays the same whichever car is
  // shown.
  Turntable(GameConfig::Get(), rig, stand);
  GameObject& camera = rt.CreateObject("VehicleCamera", &rig.transform());
  camera.AddComponent<Camera>();
  auto& view = half.AddComponent<camPosition>();
  view.mCam = Ref(&camera);
  // The outer braces are the list, the inner ones its single view. Entry 0 is also used below to
  // place the camera right away, so pos and rot must not be empty.
  view.pos = {{0, 2, -6.5f}};
  view.rot = {{12, 0, 0}};
  camera.transform().SetLocalPosition(view.pos[0]);
  camera.transform().SetLocalEulerAngles(view.rot[0]);

  GameObject& canvas = rt.CreateObject("VehicleScreenCanvas", &half.transform());
  canvas.AddComponent<Canvas>();
  CurrencyBar bar =
      TopBar(rt, canvas, {"VehicleTopBar", "VehicleCoinsLabel", "VehicleCoinText", "VehicleGemsLabel", "VehicleGemsText"});
  screen.CoinText = Ref(&bar.coins);
  screen.GemsText = Ref(&bar.gems);
  MethodButton(rt, "VehicleLeftButton", &canvas, UiRect(0.05f, 0.45f, 0.08f, 0.12f), "<", screen, "ClickLeft");
  MethodButton(rt, "VehicleRightButton", &canvas, UiRect(0.87f, 0.45f, 0.08f, 0.12f), ">", screen, "ClickRight");
  screen.vehiclesPrize = Ref(&Label(rt, "vehiclesPrize", &canvas, UiRect(0.4f, 0.25f, 0.2f, 0.07f), "0", 26));

  // Takes exactly the same rectangle as BuyButtons below. One of the two groups has to be
  // inactive, or their buttons would lie on top of each other.
  GameObject& owned = Place(rt, "OwnedButtons", &canvas, UiRect(0.3f, 0.05f, 0.4f, 0.12f));
  MethodButton(rt, "VehicleSelectButton", &owned, UiRect(0, 0, 0.48f, 1), "Select", screen,
               "VehicleSelectBtn");
  // Play drives the car on the stand.
  Button& play = MethodButton(rt, "VehiclePlayButton", &owned, UiRect(0.52f, 0, 0.48f, 1), "Play",
                              screen, "VehicleSelectBtn");
  AlsoCall(play, screen, "ButtonNexLevel");
  GameObject& locked = Place(rt, "BuyButtons", &canvas, UiRect(0.3f, 0.05f, 0.4f, 0.12f));
  MethodButton(rt, "VehicleBuyButton", &locked, UiRect(0, 0, 0.48f, 1), "Buy", screen, "buyButton");
  MethodButton(rt, "VehicleVideoButton", &locked, UiRect(0.52f, 0, 0.48f, 1), "Unlock (video)", screen,
               "ShowRewardedVideo");
  locked.SetActive(false);
  // The order carries the meaning: entry 0 is the group for an owned car, entry 1 the group for a
  // locked one. The owned group is the one left active.
  screen.Buttons = {Ref(&owned), Ref(&locked)};
  Text& lock = Label(rt, "locktext", &canvas, UiRect(0.3f, 0.6f, 0.4f, 0.08f), "Not enough coins!", 26);
  lock.gameObject().SetActive(false);
  // Here the screen gets the object, not the Text as in the hero half, so the wording set above
  // stays and the message is simply shown or hidden.
  screen.locktext = Ref(&lock.gameObject());
  MethodButton(rt, "VehicleBackButton", &canvas, UiRect(0.02f, 0.05f, 0.12f, 0.09f), "Back", screen,
               "ButtonBack");
  screen.dialogaward = Ref(&AwardDialog(rt, canvas, "The car is yours!", screen, "SkyboxSelBackBtn"));
  screen.rewardLoadingImages.push_back(Ref(&Spinner(rt, canvas, "VehicleRewardLoading")));
  // This screen gets the loading panel and its bar directly and no loader; its Back and Play
  // buttons call its own methods.
  screen.loading = Ref(&loading);
  screen.filling = Ref(&filling);
}
}  // namespace

void BuildSelectionScene(Runtime& rt) {
  MenuMusic(rt);
  // The loading panel both halves leave through.
  GameObject& overlay = rt.CreateObject("SelectionCanvas");
  // The canvases of the two halves set no order, so 10 puts the loading panel in front of them.
  overlay.AddComponent<Canvas>().sortingOrder = 10;
  GameObject& loading = Panel(rt, "LoadingPanel", &overlay, UiRect(0, 0, 1, 1), false, "Loading");
  Label(rt, "LoadingText", &loading, UiRect(0.3f, 0.5f, 0.4f, 0.1f), "Loading...", 28);
  GameObject& bar =
      Panel(rt, "LoadingBar", &loading, UiRect(0.2f, 0.3f, 0.6f, 0.05f), true, "BarFrame");
  // The pointer is dereferenced without a check, so Panel must have put an Image on the object it
  // returns.
  Image& filling =
      *Panel(rt, "filling", &bar, UiRect(0, 0, 1, 1), true, "BarFill").GetComponent<Image>();
  // The bar starts empty. The loader and the vehicle screen both receive this one image.
  filling.fillAmount = 0;
  auto& loader = rt.CreateObject("Load_Scene").AddComponent<Load_Scene>();
  loader.load = Ref(&loading);
  loader.filling = Ref(&filling);

  // Both halves wait inactive; the switch shows the one the chosen mode needs.
  GameObject& hero = rt.CreateObject("PlayerSelection");
  // Switched off before anything is added, so the components are attached and their fields wired
  // while the half is inactive. The vehicle half follows the same order.
  hero.SetActive(false);
  BuildHeroScreen(rt, hero, loading, loader);
  GameObject& vehicle = rt.CreateObject("VehicleSelection");
  vehicle.SetActive(false);
  BuildVehicleScreen(rt, vehicle, loading, filling);

  // Made last, once both halves are complete, since it holds references to them and decides which
  // one becomes active.
  auto& halves = rt.CreateObject("SelectionSwitch").AddComponent<selectionScript>();
  halves.playerSelection = Ref(&hero);
  halves.vehicleSelection = Ref(&vehicle);
}

}  // namespace scenes
