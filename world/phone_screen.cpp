/*
 * Builds the phone's screen under a canvas and hands the phone Refs to the panels, fields and
 * buttons it works with. Build runs small functions, one for each part, and a Builder carries the
 * runtime and the phone between them. Most presses are wired as a method name on the phone plus an
 * optional argument, so what a press does is decided there; the OK buttons of the settings and the
 * reward dialog instead close their own panel. BuildWeather stands apart and prepares the skies
 * and the falling particles that the weather choices refer to by index.
 */
#include "world/phone_screen.h"

#include <string>

#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "shell/dialog_controls.h"
#include "world/mobile_manager.h"

namespace phone_screen {
namespace {

// Holds references, so the runtime and the phone must outlive it; Build keeps it on the stack for
// one call.
struct Builder {
  Runtime& rt;
  MobileManager& phone;

  // Rects are fractions of the parent, measured from its bottom left, so (0, 0, 1, 1) fills it. An
  // Image is added when a sprite is named; without one the object is a bare area or the base of a
  // label.
  GameObject& Place(const std::string& name, GameObject* parent, UiRect rect,
                    const std::string& sprite = "") {
    GameObject& go = rt.CreateObject(name, parent ? &parent->transform() : nullptr);
    go.AddComponent<UiRect>() = rect;
    if (!sprite.empty()) go.AddComponent<Image>().sprite = sprite;
    return go;
  }
  Text& Label(const std::string& name, GameObject* parent, UiRect rect, const std::string& text,
              int size = 16) {
    Text& t = Place(name, parent, rect).AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = TextAnchor::MiddleCenter;
    return t;
  }
  Button& Press(const std::string& name, GameObject* parent, UiRect rect, const std::string& label,
                const std::string& method, MethodArg arg = {}) {
    GameObject& go = Place(name, parent, rect, "Button");
    Button& b = go.AddComponent<Button>();
    // The operation is passed as text, so the compiler can't catch a misspelt or renamed one. A
    // method renamed in the phone has to be renamed in these calls and tables too.
    b.onClick.AddPersistentListener(Ref<Component>(&phone), method, std::move(arg));
    if (!label.empty()) Label(name + "Label", &go, UiRect(0, 0, 1, 1), label, 14);
    return b;
  }
  // Cell k of a grid filling the area above the panel's bottom bar.
  static UiRect Cell(int k, int columns, int rows) {
    // Five rows of three give cells 0.3 wide and 0.114 high: (1 - 4 * 0.025) / 3 and (0.72 - 6 *
    // 0.025) / 5. The limits leave room for the title above and the bar below.
    const float gap = 0.025f, top = 0.86f, bottom = 0.14f;
    const float w = (1 - gap * (columns + 1)) / columns;
    const float h = (top - bottom - gap * (rows + 1)) / rows;
    const int c = k % columns, r = k / columns;
    // Rows count down from the top while y grows upward, hence the r + 1. Cell 4 of that same grid
    // has c = 1 and r = 1, so x is 0.35 and y is 0.86 - 2 * 0.139 = 0.582.
    return UiRect(gap + c * (w + gap), top - (gap + h) * (r + 1), w, h);
  }
  // An app's panel: a title, a grid of choices and their twins, back and close below.
  GameObject& App(const std::string& name, GameObject& screen, const std::string& title) {
    GameObject& panel = Place(name, &screen, UiRect(0, 0, 1, 1), "Panel");
    Label(name + "Title", &panel, UiRect(0.05f, 0.88f, 0.9f, 0.1f), title, 18);
    // Back shares its operation with the phone button on the game screen, and Close shares its own
    // with the X, so a change to either operation affects these buttons in each app as well.
    Press(name + "Back", &panel, UiRect(0.05f, 0.02f, 0.42f, 0.1f), "Back", "onClickMobileBtn");
    Press(name + "Close", &panel, UiRect(0.53f, 0.02f, 0.42f, 0.1f), "Close", "onClickMobileBtn_2");
    // The panels fill the same screen area, so they start hidden and wait for the phone to show
    // one.
    panel.SetActive(false);
    return panel;
  }
  // `count` choices, each a plain button and a "watch a video" twin beside it.
  void Choices(GameObject& panel, const std::string& prefix, int count, const std::string& label,
               const std::string& method, const std::string& twin) {
    const int columns = twin.empty() ? 3 : 2;
    // Rounds up so a part-filled last row still gets its space: 5 cars in 2 columns make 3 rows. A
    // count of 0 gives 0 rows, but then the loop doesn't run and Cell never divides by it.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
      UiRect cell = Cell(i, columns, rows);
      const std::string n = std::to_string(i);
      if (twin.empty()) {
        Press(prefix + n, &panel, cell, label + " " + std::to_string(i + 1), method, i);
      } else {
        UiRect left = cell, right = cell;
        // The cell's width is shared 70 to 28, which leaves 2 percent as a gap between the choice
        // and its twin.
        left.w = right.w = cell.w * 0.7f;
        right.w = cell.w * 0.28f;
        right.x = cell.x + cell.w * 0.72f;
        // The label counts from 1 but the argument from 0: the button "Car 1" is named Car0 and
        // calls onClickCars with 0. Its twin, Car0Video, passes the same index.
        Press(prefix + n, &panel, left, label + " " + std::to_string(i + 1), method, i);
        Press(prefix + n + "Video", &panel, right, "Ad", twin, i);
      }
    }
  }
  // A button that closes `panel` (the panel's own wiring, not the phone's).
  Button& Closer(const std::string& name, const std::string& labelName, GameObject& panel, UiRect rect,
                 const std::string& label) {
    GameObject& go = Place(name, &panel, rect, "Button");
    Button& button = go.AddComponent<Button>();
    Label(labelName, &go, UiRect(0, 0, 1, 1), label, 14);
    Ref<GameObject> ref(&panel);
    // The listener keeps its own Ref and tests it, so a press does nothing once that Ref is empty.
    button.onClick.AddListener([ref] {
      if (ref) ref->SetActive(false);
    });
    return button;
  }
};

// The phone's buttons on the game screen: open, close, and leave the stunt ramp.
void ScreenButtons(Builder& b, GameObject& canvas) {
  MobileManager& phone = b.phone;
  phone.MobileBtn = Ref(&b.Press("MobileBtn", &canvas, UiRect(0.9f, 0.8f, 0.08f, 0.12f), "Phone",
                                 "onClickMobileBtn").gameObject());
  // The X has the same rect as the phone button, so the two must not show together; it starts
  // hidden.
  phone.MobileBtn_2 = Ref(&b.Press("MobileBtn_2", &canvas, UiRect(0.9f, 0.8f, 0.08f, 0.12f), "X",
                                   "onClickMobileBtn_2").gameObject());
  phone.MobileBtn_2->SetActive(false);
  phone.ExitMegaRampBtn = Ref(&b.Press("ExitMegaRampBtn", &canvas, UiRect(0.02f, 0.8f, 0.14f, 0.1f),
                                       "Exit Ramp", "GoBacktoEnvironment").gameObject());
  phone.ExitMegaRampBtn->SetActive(false);
}

// The phone itself, a modal panel at the screen's right; returns its screen area.
GameObject& PhoneBody(Builder& b, GameObject& canvas) {
  // Takes the X that ScreenButtons made, so it has to run after it.
  GameObject& body = b.Place("P_MobilePanel", &canvas, UiRect(0.64f, 0.08f, 0.33f, 0.84f), "Panel");
  // The orders rise from the phone at 20 through the settings at 25 to the reward dialog at 30, so
  // that each can lie over the one before.
  body.GetComponent<UiRect>()->order = 20;
  body.AddComponent<ModalPanel>();
  b.phone.P_MobilePanel = Ref(&body);
  // The phone's X belongs to the open phone (it stays where the phone button is).
  b.phone.MobileBtn_2->transform().SetParent(&body.transform(), false);
  // Without this the X's rect would be read as a fraction of the body, and its x would become 0.64
  // + 0.9 * 0.33 = 0.937 instead of 0.9.
  b.phone.MobileBtn_2->GetComponent<UiRect>()->absolute = true;
  return b.Place("MobileScreen", &body, UiRect(0.04f, 0.03f, 0.92f, 0.94f));
}

struct AppButton {
  const char* name;
  const char* label;
  const char* method;
};
constexpr AppButton kApps[] = {
    {"CarsBtn", "Cars", "onClickCarsBtn"},         {"WeatherBtn", "Weather", "onClickWeatherBtn"},
    {"CheatsBtn", "Cheats", "onClickCheats"},       {"MusicBtn", "Music", "onClickMusic"},
    {"GalleryBtn", "Gallery", "onClickGallery"},    {"CallBtn", "Call", "onClickCallBtn"},
    {"ContactsBtn", "Contacts", "onClickContactsBtn"}, {"TankBtn", "Tank", "onClickTank"},
    {"HelicopterBtn", "Helicopter", "onClickHelicopter"}, {"MaskBtn", "Masks", "onClickMask"},
    {"BikeBtn", "Bike", "onClickBike"},             {"SkinBtn", "Skins", "onClickSuperHeroSkin"},
    {"SettingBtn", "Settings", "onClickSetting"},   {"ModesBtn", "Modes", "onClickModesBtn"},
};

// The main menu: fourteen apps, home and the stunt ramp.
GameObject& MainMenu(Builder& b, GameObject& screen) {
  GameObject& menu = b.Place("C_MainMenu", &screen, UiRect(0, 0, 1, 1));
  b.phone.C_MainMenu = Ref(&menu);
  int k = 0;
  // The apps take cells 0 to 13 of 15 in table order, so one more fits. A sixteenth would land at
  // y 0.026, on top of the Home button.
  for (const AppButton& a : kApps) b.Press(a.name, &menu, Builder::Cell(k++, 3, 5), a.label, a.method);
  b.Press("HomeBtn", &menu, UiRect(0.05f, 0.02f, 0.42f, 0.1f), "Home", "oNclickHome");
  // The ramp has no plain button on this menu: it goes straight to the advert operation.
  b.Press("RampBtn", &menu, UiRect(0.53f, 0.02f, 0.42f, 0.1f), "Stunt Ramp",
          "watchVideoMegaRampSpawn");
  return menu;
}

// An app that is a list of choices with their video twins, and the phone field it fills.
struct ChoiceApp {
  const char* panel;
  const char* title;
  const char* prefix;  // the choices' names and labels
  const char* label;
  const char* method;
  const char* twin;
  // A pointer to member names which of the phone's panel fields to fill, so one function can serve
  // every app in the tables.
  Ref<GameObject> MobileManager::*field;
};

void Choices(Builder& b, GameObject& screen, const ChoiceApp& app, int count) {
  GameObject& panel = b.App(app.panel, screen, app.title);
  b.Choices(panel, app.prefix, count, app.label, app.method, app.twin);
  b.phone.*app.field = Ref(&panel);
}

void WeatherApp(Builder& b, GameObject& screen) {
  GameObject& weather = b.App("C_weatherPanel", screen, "Weather");
  static constexpr const char* kSkies[] = {"Day", "Night", "Rain", "Snow"};
  for (int i = 0; i < 4; ++i) {
    // The twin sits under its choice here, not beside it. A cell is 0.3225 high: the choice takes
    // the upper 60 percent, the twin the lower 35, and the rest is the gap. The index i must mean
    // the same sky as in the lists BuildWeather fills, where 2 is rain.
    UiRect cell = Builder::Cell(i, 2, 2);
    UiRect plain = cell, twin = cell;
    plain.h = cell.h * 0.6f;
    plain.y = cell.y + cell.h * 0.4f;
    twin.h = cell.h * 0.35f;
    b.Press(std::string("Weather") + kSkies[i], &weather, plain, kSkies[i], "onClickWeather", i);
    b.Press(std::string("Weather") + kSkies[i] + "Video", &weather, twin, "Ad", "watchVideoWeather",
            i);
  }
  b.phone.C_weatherPanel = Ref(&weather);
}

void CheatsApp(Builder& b, GameObject& screen) {
  GameObject& cheats = b.App("C_cheatsPanel", screen, "Cheats");
  GameObject& code = b.Place("cheatCode", &cheats, UiRect(0.1f, 0.55f, 0.8f, 0.12f), "InputField");
  auto& codeField = code.AddComponent<InputField>();
  codeField.placeholder = "Cheat code";
  codeField.characterLimit = 16;
  b.phone.cheatCode = Ref(&codeField);
  GameObject& wrong = b.Label("inCorrectCode", &cheats, UiRect(0.1f, 0.4f, 0.8f, 0.1f),
                              "Incorrect code").gameObject();
  wrong.SetActive(false);
  b.phone.inCorrectCode = Ref(&wrong);
  b.phone.C_cheatsPanel = Ref(&cheats);
}

// The dialler: the number, twelve keys, back and the contacts.
void CallApp(Builder& b, GameObject& screen) {
  GameObject& call = b.App("C_CallPanel", screen, "Call");
  b.phone.callText = Ref(&b.Label("callText", &call, UiRect(0.05f, 0.74f, 0.9f, 0.1f), "", 20));
  static constexpr const char* kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
  for (int i = 0; i < 12; ++i) {
    UiRect cell = Builder::Cell(i, 3, 5);
    cell.y -= 0.12f;
    // The argument is the key's own character as a string, not its index: AddText takes text, and
    // "*" and "#" have no number.
    b.Press(std::string("Key") + kKeys[i], &call, cell, kKeys[i], "AddText", std::string(kKeys[i]));
  }
  b.Press("CallBack", &call, Builder::Cell(12, 3, 5), "<", "OnBackButtonPressed");
  // A second way to the contacts, besides the button on the main menu.
  b.Press("AddContacts", &call, Builder::Cell(14, 3, 5), "Contacts", "onClickAddContacts");
  b.phone.C_CallPanel = Ref(&call);
}

void ContactsApp(Builder& b, GameObject& screen) {
  GameObject& contacts = b.App("C_ContactsPanel", screen, "Contacts");
  b.Label("ContactsText", &contacts, UiRect(0.05f, 0.5f, 0.9f, 0.2f), "Mom\nBoss\nSidekick");
  b.phone.C_ContactsPanel = Ref(&contacts);
}

// Settings sit outside the phone: the sound and the hero's name.
void SettingsPanel(Builder& b, GameObject& canvas) {
  MobileManager& phone = b.phone;
  GameObject& settings = b.Place("C_SettingPanel", &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), "Panel");
  settings.GetComponent<UiRect>()->order = 25;
  settings.AddComponent<ModalPanel>();
  b.Label("SettingTitle", &settings, UiRect(0.05f, 0.82f, 0.9f, 0.15f), "Settings", 20);
  GameObject& slider = b.Place("soundSlider", &settings, UiRect(0.1f, 0.6f, 0.8f, 0.12f), "Slider");
  auto& sound = slider.AddComponent<Slider>();
  // Set before the listener is added, so giving the slider its starting value can't call
  // SetSoundVol.
  sound.value = 1;
  sound.onValueChanged.AddPersistentListener(Ref<Component>(&phone), "SetSoundVol");
  // SetSoundVol takes no parameter, so the phone needs this Ref to get at the slider's level. The
  // name field below works the same way with SuperHeroName.
  phone.soundSlider = Ref(&sound);
  GameObject& name = b.Place("playerName", &settings, UiRect(0.1f, 0.38f, 0.8f, 0.12f), "InputField");
  auto& nameField = name.AddComponent<InputField>();
  nameField.placeholder = "Hero name";
  nameField.characterLimit = 16;
  nameField.onEndEdit.AddPersistentListener(Ref<Component>(&phone), "SuperHeroName");
  phone.playerName = Ref(&nameField);
  b.Closer("SettingClose", "SettingCloseLabel", settings, UiRect(0.3f, 0.08f, 0.4f, 0.16f), "OK");
  settings.SetActive(false);
  phone.C_SettingPanel = Ref(&settings);
}

// The Modes app's panel when the scene has no mode switch of its own.
GameObject& PlainModesPanel(Builder& b, GameObject& canvas) {
  GameObject& modes = b.Place("C_ModesPanel", &canvas, UiRect(0.3f, 0.25f, 0.4f, 0.5f), "Panel");
  b.Label("ModesTitle", &modes, UiRect(0.05f, 0.6f, 0.9f, 0.2f), "Modes", 20);
  modes.AddComponent<ModalPanel>();
  modes.SetActive(false);
  return modes;
}

void RewardDialog(Builder& b, GameObject& canvas) {
  GameObject& award = b.Place("dialogaward", &canvas, UiRect(0.3f, 0.3f, 0.4f, 0.4f), "Panel");
  award.GetComponent<UiRect>()->order = 30;
  award.AddComponent<ModalPanel>();
  b.Label("AwardText", &award, UiRect(0.1f, 0.5f, 0.8f, 0.35f), "Reward granted!", 22);
  // The name comes from a shared constant, so other code can find this button without repeating
  // the text.
  b.Closer(dialog_controls::AwardOkButton, "AwardOkLabel", award, UiRect(0.3f, 0.1f, 0.4f, 0.25f), "OK");
  award.SetActive(false);
  b.phone.dialogaward = Ref(&award);
}

// The hero's card on the phone's main menu: picture and name.
void HeroCard(Builder& b, GameObject& menu) {
  // The card uses the strip above the grid, from 0.88 up, where the app panels have their titles.
  // Passing a sprite makes Place add the Image that the next line fetches.
  GameObject& picture = b.Place("PlayerImage", &menu, UiRect(0.05f, 0.88f, 0.15f, 0.1f), "Avatar0");
  b.phone.PlayerImage = Ref(picture.GetComponent<Image>());
  b.phone.NameText = Ref(&b.Label("NameText", &menu, UiRect(0.22f, 0.88f, 0.7f, 0.1f), "Hero", 16));
}

}  // namespace

// The order matters: PhoneBody needs the X from ScreenButtons, the apps need the screen area, and
// HeroCard needs the menu. The phone's Refs are overwritten, so a second call would leave it
// pointing at the newer screen.
void Build(Runtime& rt, GameObject& canvas, MobileManager& phone, Counts counts,
           GameObject* modesPanel) {
  Builder b{rt, phone};
  ScreenButtons(b, canvas);
  GameObject& screen = PhoneBody(b, canvas);
  GameObject& menu = MainMenu(b, screen);
  Choices(b, screen, {"C_carsPanel", "Cars", "Car", "Car", "onClickCars", "watchVideoSpawnCar", &MobileManager::C_carsPanel},
          counts.cars);
  WeatherApp(b, screen);
  CheatsApp(b, screen);
  // Tank, helicopter and bike have fixed counts here, not in Counts, so their buttons pass 0 to 3,
  // 0 to 3 and 0 to 2. A change in the number of looks has to be made in this table.
  const std::pair<ChoiceApp, int> lists[] = {
      {{"C_MusicPanel", "Music", "Song", "Song", "musicList", "watchVideoMusic", &MobileManager::C_MusicPanel},
       counts.music},
      {{"C_GalleryPanel", "Gallery", "Picture", "Picture", "galleryImages", "watchVideoGalleryImages",
        &MobileManager::C_GalleryPanel},
       counts.pictures},
      {{"C_MaskPanel", "Masks", "Mask", "Mask", "MaskList", "watchVideoMasks", &MobileManager::C_MaskPanel},
       counts.masks},
      {{"C_SkinPanel", "Skins", "Skin", "Skin", "SuperHeroSkinList", "watchVideoSuperHeroSkin",
        &MobileManager::C_SkinPanel},
       counts.skins},
      {{"C_TankPanel", "Tank", "TankSkin", "Tank", "TankList", "watchVideoTankSkin", &MobileManager::C_TankPanel}, 4},
      {{"C_HeliCopterPanel", "Helicopter", "HeliSkin", "Helicopter", "HelicopterList", "watchVideoHelicopterSkin",
        &MobileManager::C_HeliCopterPanel},
       4},
      {{"C_BikePanel", "Bike", "BikeSkin", "Bike", "BikeList", "watchVideoBikeSkin", &MobileManager::C_BikePanel}, 3},
  };
  for (const auto& [app, count] : lists) Choices(b, screen, app, count);
  CallApp(b, screen);
  ContactsApp(b, screen);
  SettingsPanel(b, canvas);
  // The plain panel is created just when no panel was given. A given one is stored as it is: its
  // parent, place and visibility stay the caller's business.
  phone.C_ModesPanel = Ref(modesPanel ? modesPanel : &PlainModesPanel(b, canvas));
  RewardDialog(b, canvas);
  HeroCard(b, menu);
  // Hiding the body hides its children too, the X and the main menu among them, so the game starts
  // with the phone closed.
  phone.P_MobilePanel->SetActive(false);
}

void BuildWeather(Runtime& rt, MobileManager& phone, Transform* view, Vector3 offset) {
  // This list, Weathercolor and the skies below run in parallel: index 1 is the night's name,
  // ambient colour and sky colour. Reordering one means reordering all three, and the weather
  // buttons as well.
  phone.weathers = {"SkyDay", "SkyNight", "SkyRain", "SkySnow"};
  phone.Weathercolor = {Color(0.4f, 0.42f, 0.48f, 1), Color(0.08f, 0.1f, 0.2f, 1), Color(0.3f, 0.32f, 0.36f, 1),
                        Color(0.55f, 0.58f, 0.66f, 1)};
  const Color skies[] = {Color(0.45f, 0.68f, 0.95f, 1), Color(0.03f, 0.04f, 0.12f, 1), Color(0.42f, 0.45f, 0.5f, 1),
                         Color(0.8f, 0.84f, 0.9f, 1)};
  for (int i = 0; i < 4; ++i) RenderSettings::RegisterSky(phone.weathers[i], skies[i]);
  for (const char* kind : {"rainParticles", "snowParticles"}) {
    // The first letter tells the two kinds apart; it picks the size, the colour and which field of
    // the phone gets the Ref.
    const bool rain = kind[0] == 'r';
    GameObject& weather = rt.CreateObject(kind, view);
    // The emitter hangs on the view, so it moves along with it, and the quarter turn about x
    // points it downward so the particles fall.
    weather.transform().SetLocalPositionAndRotation(offset, Quaternion::Euler(90, 0, 0));
    auto& fall = weather.AddComponent<ParticleSystem>();
    fall.emissionRate = 200;
    fall.startSpeed = 12;
    fall.startSize = rain ? 0.08f : 0.2f;
    fall.startColor = rain ? Color(0.6f, 0.7f, 0.9f, 0.8f) : Color(1, 1, 1, 0.9f);
    fall.shapeRadius = 30;
    // Both start switched off; otherwise rain and snow would fall together before a weather is
    // chosen.
    weather.SetActive(false);
    (rain ? phone.rainParticles : phone.snowParticles) = Ref(&weather);
  }
}

}  // namespace phone_screen
