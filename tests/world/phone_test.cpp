// The in-game phone: its apps, grants, cheat words, dialler, pictures, sound, and the trips
// to the stunt ramp and back, on the phone screen the scenes build.
#include <gtest/gtest.h>

#include "career/city_boarding.h"
#include "platform/audio/audio.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "shell/profile_keys.h"
#include "tests/world/world_fixture.h"
#include "world/tank_enter_exit.h"
#include "world/mobile_manager.h"
#include "world/phone_screen.h"

namespace {

// Stand-ins for the career city's controllers, publishing the names the phone reads.
class CareerGamePlayManager : public Behaviour {
 public:
  Ref<GameObject> player, currentVehicle;
  MaterialPtr PlayerMesh;  // not published: the phone finds it on the hero
  std::vector<std::string> PlayerMaterial;
  Ref<TextMesh> playerName;
  // The phone reaches these fields by name, so the strings must match what it looks up. PlayerMesh
  // is left out so that the search through the hero's renderers is exercised.
  static void Bind(MethodTable<CareerGamePlayManager>& m) {
    m.Field("player", &CareerGamePlayManager::player);
    m.Field("currentVehicle", &CareerGamePlayManager::currentVehicle);
    m.Field("PlayerMaterial", &CareerGamePlayManager::PlayerMaterial);
    m.Field("playerName", &CareerGamePlayManager::playerName);
  }
};

// Builds a small world around a real phone screen, then calls the phone's handlers directly, as
// its buttons would. Results are read from the phone's panels, the hero, the vehicles, the
// preferences and the log. Build runs in the constructor and again after a RestartRuntime in tests
// that need a phone afterwards, because the pointers kept here belong to the runtime that made
// them.
class PhoneTest : public WorldTest {
 protected:
  PhoneTest() { Build(); }

  // Everything is wired before the single frame at the end, in which the scripts start and read
  // their fields. A reference added after that frame would be absent when the phone sets itself
  // up.
  void Build() {
    GameObject& canvas = MakeObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& hero = Player({0, 0, 0});
    // A child of the hero, so the spot follows wherever the hero goes: with the hero at (20, 0, 0)
    // it lies at (23, 0, 2).
    GameObject& spawn = MakeObject("spawnPosition", &hero.transform());
    spawn.transform().SetLocalPosition({3, 0, 2});
    GameObject& phoneObject = MakeObject("Mobile");
    phoneObject.AddComponent<AudioSource>();
    phone = &phoneObject.AddComponent<MobileManager>();
    // Supplies the panels, buttons and text fields; the world objects and asset lists are filled
    // in by hand below.
    phone_screen::Build(rt(), canvas, *phone);
    phone->music = Ref(phoneObject.GetComponent<AudioSource>());
    phone->spawnPosition = Ref(&spawn);
    for (int i = 0; i < 5; ++i) {
      // The names matter: spawned copies are counted later as "Car0(Clone)" and "Car2(Clone)".
      phone->cars.push_back(MakePrefab("Car" + std::to_string(i), [](GameObject& o) {
        o.AddComponent<Rigidbody>();
      }));
    }
    for (int i = 0; i < 10; ++i)
      phone->clip.push_back(std::make_shared<AudioClip>("Song" + std::to_string(i), 60.0f));
    for (int i = 0; i < 8; ++i) phone->image.push_back("Avatar" + std::to_string(i));
    for (int i = 0; i < 12; ++i)
      phone->Masks.push_back(Ref(&MakeObject("Mask" + std::to_string(i), &hero.transform())));
    // Parallel to Weathercolor by index. Entry 2 goes with the rain particles and entry 3 with the
    // snow.
    phone->weathers = {"SkyDay", "SkyNight", "SkyRain", "SkySnow"};
    phone->Weathercolor = {Color(1, 1, 1, 1), Color(0.1f, 0.1f, 0.3f, 1), Color(0.5f, 0.5f, 0.5f, 1),
                           Color(0.9f, 0.9f, 1, 1)};
    phone->rainParticles = Ref(&MakeObject("Rain"));
    phone->snowParticles = Ref(&MakeObject("Snow"));
    phone->Tank = Ref(&MakeObject("Tank"));
    phone->Bike = Ref(&MakeObject("Bike"));
    GameObject& heli = MakeObject("Helicopter");
    heli.transform().SetPosition({50, 10, 50});
    // Without gravity the parked helicopter does not fall while frames are stepped.
    heli.AddComponent<Rigidbody>().useGravity = false;
    heli.AddComponent<HelicopterController>();
    phone->Helicopter = Ref(&heli);
    phone->TankMaterial = std::make_shared<Material>("Tank");
    phone->HelicopterMaterial = std::make_shared<Material>("Heli");
    phone->BikeMaterial = std::make_shared<Material>("Bike");
    phone->TankTextures = {"TankA", "TankB", "TankC", "TankD"};
    phone->HelicopterTextures = {"HeliA", "HeliB", "HeliC", "HeliD"};
    phone->BikeTextures = {"BikeA", "BikeB", "BikeC"};
    GameObject& ramp = MakeObject("MegaRamp");
    ramp.SetActive(false);
    phone->MegaRamp = Ref(&ramp);
    for (int i = 0; i < 3; ++i) {
      // The bare number as a name is what ties a ramp car to its home: car "1" belongs to entry 1
      // of MegaRampCarPositions.
      GameObject& car = MakeObject(std::to_string(i));
      car.transform().SetPosition({100.0f + i * 5, 0, 100});
      car.SetActive(false);
      phone->MegaRampCars.push_back(Ref(&car));
      GameObject& home = MakeObject("RampHome" + std::to_string(i));
      home.transform().SetPosition({100.0f + i * 5, 0, 100});
      phone->MegaRampCarPositions.push_back(Ref(&home));
    }
    GameObject& onRamp = MakeObject("PlayerMegaRampSpawnPosition");
    onRamp.transform().SetPosition({200, 20, 0});
    phone->PlayerMegaRampSpawnPosition = Ref(&onRamp);
    GameObject& start = MakeObject("PlayerEnvSpawnPosition");
    start.transform().SetPosition({-10, 0, -10});
    phone->PlayerEnvSpawnPosition = Ref(&start);

    GameObject& careerObject = MakeObject("CareerManager");
    career = &careerObject.AddComponent<CareerGamePlayManager>();
    career->player = Ref(&hero);
    GameObject& body = MakeObject("HeroBody", &hero.transform());
    // Suits 0 to 10, so 11 is the first number out of range.
    for (int i = 0; i < 11; ++i) career->PlayerMaterial.push_back("Suit" + std::to_string(i));
    career->PlayerMesh = std::make_shared<Material>("HeroSuit");
    career->PlayerMesh->mainTexture = "Suit0";
    auto& cape = MakeObject("Cape", &body.transform()).AddComponent<Renderer>();
    cape.SetSharedMaterial(std::make_shared<Material>("Cape"));
    // The suit sits in the second slot behind the cape's material, so a phone that simply took the
    // first material would dress the wrong one.
    body.AddComponent<Renderer>().SetSharedMaterials({cape.sharedMaterial(), career->PlayerMesh});
    career->playerName = Ref(&MakeObject("HeroNameTag").AddComponent<TextMesh>());
    tankEntry = &MakeObject("TankEnter_Exit").AddComponent<TankEnter_Exit>();
    control = &MakeObject("GameControl").AddComponent<GameControl>();
    control->events = std::make_unique<CityBoarding>();
    StepFrames(1);
  }
  GameObject& Hero() { return *career->player; }
  bool PhoneOpen() { return phone->P_MobilePanel->activeSelf(); }
  // Skips destroyed objects that the runtime may still list, so the number is of live objects.
  int Count(const std::string& name) {
    int n = 0;
    for (GameObject* o : rt().AllObjects())
      if (o->name == name && !o->destroyed()) ++n;
    return n;
  }

  // Plain pointers into the current runtime, set afresh by Build.
  MobileManager* phone = nullptr;
  CareerGamePlayManager* career = nullptr;
  TankEnter_Exit* tankEntry = nullptr;
  GameControl* control = nullptr;
};

TEST_F(PhoneTest, OpeningShowsTheMainMenuAndAnAppHidesIt) {
  EXPECT_FALSE(PhoneOpen());
  phone->onClickMobileBtn();
  EXPECT_TRUE(PhoneOpen());
  EXPECT_TRUE(phone->C_MainMenu->activeSelf());
  EXPECT_FALSE(phone->MobileBtn->activeSelf());
  phone->onClickTank();
  EXPECT_TRUE(phone->C_TankPanel->activeSelf());
  EXPECT_FALSE(phone->C_MainMenu->activeSelf());
  // Numbers out of range do nothing and leave the phone open.
  for (int n : {-1, 4, 99}) phone->TankList(n);
  EXPECT_TRUE(PhoneOpen());
  // A rejected number must not count as a first use either.
  EXPECT_FALSE(Prefs::HasKey(keys::FirstTimeinTank));
  // Reopening starts from the main menu again.
  phone->onClickMobileBtn();
  EXPECT_FALSE(phone->C_TankPanel->activeSelf());
  EXPECT_TRUE(phone->C_MainMenu->activeSelf());
  phone->onClickModesBtn();
  EXPECT_FALSE(PhoneOpen());
  EXPECT_TRUE(phone->C_ModesPanel->activeSelf());
  EXPECT_TRUE(phone->MobileBtn->activeSelf());
}

TEST_F(PhoneTest, CheatWordsGrantInAnyCase) {
  struct Case {
    const char* typed;
    int car;      // -1: none
    int weather;  // -1: none
  };
  // Covers all five cars and all four weathers, with the letter case mixed on purpose.
  for (Case c : {Case{"qorvel", 0, -1}, Case{"Plimo", 1, -1}, Case{"kWx", 2, -1},
                 Case{"TRUXA", 3, -1}, Case{"halviMOR", 4, -1}, Case{"jyp", -1, 0},
                 Case{"Vorpe", -1, 1}, Case{"driz", -1, 2}, Case{"FlAk", -1, 3}}) {
    SCOPED_TRACE(c.typed);
    // An accepted word closes the phone, so each round has to open it again.
    phone->onClickMobileBtn();
    phone->onClickCheats();
    phone->cheatCode->SubmitText(c.typed);
    EXPECT_FALSE(PhoneOpen());
    EXPECT_FALSE(phone->inCorrectCode->activeSelf());
    if (c.car >= 0) {
      // Stops before the dereference below if nothing was spawned.
      ASSERT_TRUE(phone->spawnedCars[c.car]);
      EXPECT_TRUE(phone->spawnedCars[c.car]->activeSelf());
    }
    if (c.weather >= 0) {
      EXPECT_EQ(RenderSettings::skybox(), phone->weathers[c.weather]);
    }
  }
}

TEST_F(PhoneTest, AWrongCheatWordShowsTheWarningForTwoAndAHalfSeconds) {
  phone->onClickMobileBtn();
  phone->onClickCheats();
  // A valid word with one letter added, so matching only the beginning of the input would be
  // caught.
  phone->cheatCode->SubmitText("qorvels");
  EXPECT_TRUE(phone->inCorrectCode->activeSelf());
  EXPECT_TRUE(PhoneOpen());
  // 2.4 seconds is just short of the limit and 2.6 just past it.
  StepSeconds(2.4);
  EXPECT_TRUE(phone->inCorrectCode->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(phone->inCorrectCode->activeSelf());
  for (const auto& car : phone->spawnedCars) EXPECT_FALSE(car);
}

TEST_F(PhoneTest, ACarSpawnedAgainIsTheSameCarAndOnlyOneShows) {
  phone->onClickCars(2);
  GameObject* first = phone->spawnedCars[2].get();
  ASSERT_NE(first, nullptr);
  // The hero stands at the origin, so the spawn point's own offset is the expected place.
  EXPECT_LT(Vector3::Distance(first->transform().position(), {3, 0, 2}), 1e-4f);
  phone->onClickCars(0);
  EXPECT_FALSE(first->activeSelf());
  // The hero walks on; car 2 comes back beside the hero.
  Hero().transform().SetPosition({20, 0, 0});
  phone->onClickCars(2);
  EXPECT_EQ(phone->spawnedCars[2].get(), first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(phone->spawnedCars[0]->activeSelf());
  // The hero's (20, 0, 0) plus the offset (3, 0, 2).
  EXPECT_LT(Vector3::Distance(first->transform().position(), {23, 0, 2}), 1e-4f);
  // Lets a pending removal finish, so the counts below reflect what really remains.
  StepFrames(1);
  EXPECT_EQ(Count("Car2(Clone)"), 1);
  EXPECT_EQ(Count("Car0(Clone)"), 1);
  // Cars run from 0 to 4. A bad number must also leave the car on show alone.
  phone->onClickCars(5);  // no such car
  EXPECT_TRUE(first->activeSelf());
}

TEST_F(PhoneTest, WeatherSetsTheSkyTheLightAndOneKindOfParticles) {
  // The order matters: going from 2 to 3 proves that snow switches the rain off again.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    phone->onClickWeather(i);
    EXPECT_EQ(RenderSettings::skybox(), phone->weathers[i]);
    EXPECT_EQ(RenderSettings::ambientLight(), phone->Weathercolor[i]);
    EXPECT_EQ(phone->rainParticles->activeSelf(), i == 2);
    EXPECT_EQ(phone->snowParticles->activeSelf(), i == 3);
  }
}

TEST_F(PhoneTest, TheDiallerStopsAtThirteenCharactersAndBackShortens) {
  // Thirteen digits, 0 to 9 and then 0 to 2, which fill the display exactly. The message is logged
  // on the fourteenth, not on reaching the limit.
  for (int i = 0; i < 13; ++i) phone->AddText(std::to_string(i % 10));
  EXPECT_EQ(phone->callText->text, "0123456789012");
  EXPECT_FALSE(LogContains("Bs kr bhai 11 digit ka number hota hai"));
  phone->AddText("9");
  EXPECT_EQ(phone->callText->text, "0123456789012");
  ASSERT_TRUE(LogContains("Bs kr bhai 11 digit ka number hota hai"));
  EXPECT_EQ(LogLines().back().level, LogLevel::Error);
  phone->OnBackButtonPressed();
  EXPECT_EQ(phone->callText->text, "012345678901");
  phone->AddText("7");
  EXPECT_EQ(phone->callText->text, "0123456789017");
  // More presses than the thirteen characters, so the last seven act on an empty text and must do
  // nothing.
  for (int i = 0; i < 20; ++i) phone->OnBackButtonPressed();
  EXPECT_EQ(phone->callText->text, "");
}

TEST_F(PhoneTest, VehiclesFromThePhoneMarkTheirFirstUseAndTheHeroBoardsTheHelicopter) {
  // Also moves the tank to the spawn point and puts on the texture with that index.
  phone->TankList(1);
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinTank), 1);
  EXPECT_LT(Vector3::Distance(phone->Tank->transform().position(), {3, 0, 2}), 1e-4f);
  EXPECT_EQ(phone->TankMaterial->mainTexture, "TankB");
  phone->BikeList(2);
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinBike), 1);
  EXPECT_EQ(phone->BikeMaterial->mainTexture, "BikeC");

  auto* pilot = phone->Helicopter->GetComponent<HelicopterController>();
  // Puts the helicopter in a flying state first; otherwise the reset checked below could pass
  // without anything being reset.
  pilot->IsOnGround = false;
  pilot->EngineForce = 5000;
  phone->HelicopterList(3);
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinHeli), 1);
  auto* rb = phone->Helicopter->GetComponent<Rigidbody>();
  EXPECT_FALSE(rb->isKinematic);
  EXPECT_TRUE(pilot->IsOnGround);
  EXPECT_FLOAT_EQ(pilot->EngineForce, 0);
  EXPECT_TRUE(tankEntry->ifPlayerinHelicopter);  // the phone started the helicopter entry
  EXPECT_EQ(phone->HelicopterMaterial->mainTexture, "HeliD");
  StepFrames(2);
  // Looser than the tank's limit because physics has run for two frames.
  EXPECT_LT(Vector3::Distance(phone->Helicopter->transform().position(), {3, 0, 2}), 0.05f);

  // The keys stay after the app starts again, so no first-use advert ever follows.
  RestartRuntime();
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinTank), 1);
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinHeli), 1);
  EXPECT_EQ(Prefs::GetInt(keys::FirstTimeinBike), 1);
}

TEST_F(PhoneTest, MasksAndSkinsDressTheHero) {
  phone->MaskList(4);
  for (int i = 0; i < 12; ++i) {
    // Choosing one mask must hide the other eleven.
    EXPECT_EQ(phone->Masks[i]->activeSelf(), i == 4) << i;
  }
  phone->MaskList(12);  // out of range: nothing
  EXPECT_TRUE(phone->Masks[4]->activeSelf());
  phone->SuperHeroSkinList(7);
  EXPECT_EQ(career->PlayerMesh->mainTexture, "Suit7");
  // The first renderer under the hero is the body's, and its slot 0 is the cape, which must keep
  // its empty texture.
  EXPECT_EQ(Hero().GetComponentInChildren<Renderer>()->sharedMaterials()[0]->mainTexture, "");
  phone->SuperHeroSkinList(11);
  EXPECT_EQ(career->PlayerMesh->mainTexture, "Suit7");
}

TEST_F(PhoneTest, GalleryStoresAnyNumberAndShowsOnlyPictures) {
  phone->onClickMobileBtn();
  phone->onClickGallery();
  // With eight pictures, 3 is valid: the number is stored, the picture changes and the phone
  // returns to its main menu.
  phone->galleryImages(3);
  EXPECT_EQ(Prefs::GetInt(keys::PlayerImage), 3);
  EXPECT_TRUE(LogContains("Image3"));
  EXPECT_EQ(phone->PlayerImage->sprite, "Avatar3");
  EXPECT_TRUE(phone->C_MainMenu->activeSelf());
  EXPECT_FALSE(phone->C_GalleryPanel->activeSelf());
  EXPECT_TRUE(PhoneOpen());

  phone->onClickGallery();
  phone->galleryImages(42);
  EXPECT_EQ(Prefs::GetInt(keys::PlayerImage), 42);
  EXPECT_TRUE(LogContains("Image42"));
  // 42 is stored although no picture has that number, so the old picture and the open gallery both
  // stay.
  EXPECT_EQ(phone->PlayerImage->sprite, "Avatar3");
  EXPECT_TRUE(phone->C_GalleryPanel->activeSelf());

  // A stored number without a picture is kept, and the next start shows no picture for it.
  RestartRuntime();
  // Preferences outlast the restart but the runtime's services do not, so they are installed
  // before the phone is built again.
  scenes::InstallPlatformServices(rt());
  Build();
  EXPECT_EQ(phone->PlayerImage->sprite, "Avatar0");
}

TEST_F(PhoneTest, NameAndSoundAreStoredAndComeBack) {
  phone->onClickMobileBtn();
  phone->onClickSetting();
  EXPECT_FALSE(PhoneOpen());
  // One submit must reach both the stored profile and the name tag over the hero, which the phone
  // finds through the career manager.
  phone->playerName->SubmitText("Captain Pixel");
  EXPECT_EQ(Prefs::GetString(keys::PlayerName), "Captain Pixel");
  EXPECT_EQ(career->playerName->text, "Captain Pixel");
  // Looks like a plain assignment, but it notifies the phone, which sets the listener's volume and
  // stores it.
  phone->soundSlider->value = 0.3f;  // the slider tells the phone
  EXPECT_NEAR(AudioListener::volume(), 0.3f, 1e-5f);
  EXPECT_NEAR(Prefs::GetFloat(keys::Volume), 0.3f, 1e-5f);

  RestartRuntime();
  scenes::InstallPlatformServices(rt());
  Build();
  // Read from the preferences during the frame that Build steps.
  EXPECT_EQ(phone->NameText->text, "Captain Pixel");
  EXPECT_NEAR(phone->soundSlider->value, 0.3f, 1e-5f);
  EXPECT_NEAR(AudioListener::volume(), 0.3f, 1e-5f);
}

TEST_F(PhoneTest, AFirstRunKeepsTheSoundOn) {
  // The phone has already started in the constructor, so this also shows that the default of 1 is
  // used without being written back.
  EXPECT_FALSE(Prefs::HasKey(keys::Volume));
  EXPECT_NEAR(phone->soundSlider->value, 1, 1e-5f);
  EXPECT_NEAR(AudioListener::volume(), 1, 1e-5f);
}

TEST_F(PhoneTest, MusicPlaysTheChosenClip) {
  phone->onClickMobileBtn();
  // Clips run from 0 to 9. A bad number leaves the phone open, while a valid one closes it and
  // starts the music.
  phone->musicList(10);
  EXPECT_TRUE(PhoneOpen());
  EXPECT_FALSE(phone->music->isPlaying());
  phone->musicList(6);
  EXPECT_FALSE(PhoneOpen());
  EXPECT_EQ(phone->music->clip, phone->clip[6]);
  EXPECT_TRUE(phone->music->isPlaying());
}

TEST_F(PhoneTest, StuntRampWhileDrivingWaitsForTheHeroToGetOut) {
  struct Case {
    bool driving;
    double arrives;  // seconds until the hero is on the ramp
  };
  // On foot the hero arrives within the call itself; from a vehicle the trip waits two seconds.
  for (Case c : {Case{false, 0}, Case{true, 2}}) {
    SCOPED_TRACE(c.driving);
    Hero().transform().SetPosition({0, 0, 0});
    GameControl::driving = c.driving;
    // Otherwise the line logged in the first round would satisfy the check in the second.
    ClearLog();
    phone->onClickMobileBtn();
    phone->spawnOnRamp();
    EXPECT_FALSE(PhoneOpen());
    EXPECT_TRUE(phone->MegaRamp->activeSelf());
    if (c.arrives > 0) {
      // Checks at 1.9 seconds that nothing has moved, then at 2.1 that the hero has arrived.
      StepSeconds(c.arrives - 0.1);
      EXPECT_FALSE(phone->isOnRamp);
      EXPECT_LT(Hero().transform().position().magnitude(), 1e-3f);
      StepSeconds(0.2);
    }
    EXPECT_TRUE(phone->isOnRamp);
    EXPECT_TRUE(LogContains("carsEnable completed"));
    EXPECT_LT(Vector3::Distance(Hero().transform().position(), {200, 20, 0}), 1e-3f);
    EXPECT_TRUE(phone->ExitMegaRampBtn->activeSelf());
    for (auto& car : phone->MegaRampCars) EXPECT_TRUE(car->activeSelf());

    // Home while on the ramp: back at the start, the exit still offered.
    phone->oNclickHome();
    EXPECT_LT(Vector3::Distance(Hero().transform().position(), {-10, 0, -10}), 1e-3f);
    EXPECT_TRUE(phone->isOnRamp);
    EXPECT_TRUE(phone->ExitMegaRampBtn->activeSelf());
    EXPECT_FALSE(phone->MegaRamp->activeSelf());
    // Cleared before leaving so that the return does not wait for a driver to get out, and so the
    // next round begins on foot.
    GameControl::driving = false;
    phone->GoBacktoEnvironment();
    EXPECT_FALSE(phone->isOnRamp);
  }
}

TEST_F(PhoneTest, LeavingTheRampTakesTheRampCarHome) {
  phone->spawnOnRamp();
  GameObject& car = *phone->MegaRampCars[1];
  // Moved off its home so that the return can be seen.
  car.transform().SetPosition({150, 3, 120});
  career->currentVehicle = Ref(&car);
  GameControl::driving = true;
  phone->GoBacktoEnvironment();
  // The button and the flag change at once; only the ramp and the car wait for the two seconds.
  EXPECT_FALSE(phone->ExitMegaRampBtn->activeSelf());
  EXPECT_FALSE(phone->isOnRamp);
  StepSeconds(1.9);
  EXPECT_TRUE(phone->MegaRamp->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(phone->MegaRamp->activeSelf());
  EXPECT_FALSE(car.activeSelf());
  // The index taken from the car's name, which leads to the home at x = 100 + 1 * 5 = 105.
  EXPECT_EQ(phone->name1, 1);
  EXPECT_LT(Vector3::Distance(car.transform().position(), {105, 0, 100}), 1e-3f);
  EXPECT_LT(Vector3::Distance(Hero().transform().position(), {-10, 0, -10}), 1e-3f);
  // The flag is static and not tied to this phone, so it is put back by hand.
  GameControl::driving = false;

  // A vehicle that is not a ramp car has no home there: nothing moves, nothing breaks.
  GameObject& city = MakeObject("Sedan(Clone)");
  city.transform().SetPosition({7, 0, 7});
  career->currentVehicle = Ref(&city);
  phone->ReturnRampCar();
  EXPECT_LT(Vector3::Distance(city.transform().position(), {7, 0, 7}), 1e-3f);
}

TEST_F(PhoneTest, VideoTwinsGrantAndShowTheRewardDialog) {
  phone->watchVideoWeather(1);
  EXPECT_EQ(RenderSettings::skybox(), "SkyNight");
  EXPECT_TRUE(phone->dialogaward->activeSelf());
  // Hidden by hand after each grant, so that the next check proves the dialog was opened anew.
  phone->dialogaward->SetActive(false);
  phone->watchVideoSpawnCar(3);
  EXPECT_TRUE(phone->spawnedCars[3]);
  EXPECT_TRUE(phone->dialogaward->activeSelf());
  phone->dialogaward->SetActive(false);
  phone->watchVideoMegaRampSpawn();
  // No time is stepped because the hero is on foot and the trip is immediate.
  EXPECT_TRUE(phone->isOnRamp);
  EXPECT_TRUE(phone->dialogaward->activeSelf());
}

}  // namespace
