#include "world/mobile_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "shell/mode_links.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

void MobileManager::Bind(MethodTable<MobileManager>& m) {
  m.Add("onClickMobileBtn", &MobileManager::onClickMobileBtn);
  m.Add("onClickMobileBtn_2", &MobileManager::onClickMobileBtn_2);
  m.Add("CloseParent", &MobileManager::CloseParent);
  m.Add("onClickCarsBtn", &MobileManager::onClickCarsBtn);
  m.Add("onClickWeatherBtn", &MobileManager::onClickWeatherBtn);
  m.Add("onClickCheats", &MobileManager::onClickCheats);
  m.Add("onClickMusic", &MobileManager::onClickMusic);
  m.Add("onClickGallery", &MobileManager::onClickGallery);
  m.Add("onClickCallBtn", &MobileManager::onClickCallBtn);
  m.Add("onClickContactsBtn", &MobileManager::onClickContactsBtn);
  m.Add("onClickTank", &MobileManager::onClickTank);
  m.Add("onClickHelicopter", &MobileManager::onClickHelicopter);
  m.Add("onClickMask", &MobileManager::onClickMask);
  m.Add("onClickBike", &MobileManager::onClickBike);
  m.Add("onClickSuperHeroSkin", &MobileManager::onClickSuperHeroSkin);
  m.Add("onClickSetting", &MobileManager::onClickSetting);
  m.Add("onClickModesBtn", &MobileManager::onClickModesBtn);
  m.Add("onClickAddContacts", &MobileManager::onClickAddContacts);
  m.Add("backToMenu", &MobileManager::backToMenu);
  m.Add("onClickCars", &MobileManager::onClickCars);
  m.Add("onClickWeather", &MobileManager::onClickWeather);
  m.Add("musicList", &MobileManager::musicList);
  m.Add("galleryImages", &MobileManager::galleryImages);
  m.Add("TankList", &MobileManager::TankList);
  m.Add("HelicopterList", &MobileManager::HelicopterList);
  m.Add("BikeList", &MobileManager::BikeList);
  m.Add("MaskList", &MobileManager::MaskList);
  m.Add("SuperHeroSkinList", &MobileManager::SuperHeroSkinList);
  m.Add("ShowAds", &MobileManager::ShowAds);
  m.Add("watchVideoWeather", &MobileManager::watchVideoWeather);
  m.Add("watchVideoSpawnCar", &MobileManager::watchVideoSpawnCar);
  m.Add("watchVideoMusic", &MobileManager::watchVideoMusic);
  m.Add("watchVideoGalleryImages", &MobileManager::watchVideoGalleryImages);
  m.Add("watchVideoTankSkin", &MobileManager::watchVideoTankSkin);
  m.Add("watchVideoHelicopterSkin", &MobileManager::watchVideoHelicopterSkin);
  m.Add("watchVideoMasks", &MobileManager::watchVideoMasks);
  m.Add("watchVideoBikeSkin", &MobileManager::watchVideoBikeSkin);
  m.Add("watchVideoSuperHeroSkin", &MobileManager::watchVideoSuperHeroSkin);
  m.Add("watchVideoHome", &MobileManager::watchVideoHome);
  m.Add("watchVideoCheats", &MobileManager::watchVideoCheats);
  m.Add("watchVideoMegaRampSpawn", &MobileManager::watchVideoMegaRampSpawn);
  m.Add("onCheatCodeEntered", &MobileManager::onCheatCodeEntered);
  m.Add("incorrect", &MobileManager::incorrect);
  m.Add("AddText", &MobileManager::AddText);
  m.Add("OnBackButtonPressed", &MobileManager::OnBackButtonPressed);
  m.Add("SuperHeroName", &MobileManager::SuperHeroName);
  m.Add("SetSoundVol", &MobileManager::SetSoundVol);
  m.Add("PlayRadio", &MobileManager::PlayRadio);
  m.Add("spawnOnRamp", &MobileManager::spawnOnRamp);
  m.Add("carsEnable", &MobileManager::carsEnable);
  m.Add("GoBacktoEnvironment", &MobileManager::GoBacktoEnvironment);
  m.Add("BackToEnvironmentSteps", &MobileManager::BackToEnvironmentSteps);
  m.Add("LeaveRamp", &MobileManager::LeaveRamp);
  m.Add("ReturnRampCar", &MobileManager::ReturnRampCar);
  m.Add("oNclickHome", &MobileManager::oNclickHome);
  m.Field("MobileBtn", &MobileManager::MobileBtn);
  m.Field("MobileBtn_2", &MobileManager::MobileBtn_2);
  m.Field("ExitMegaRampBtn", &MobileManager::ExitMegaRampBtn);
  m.Field("P_MobilePanel", &MobileManager::P_MobilePanel);
  m.Field("C_MainMenu", &MobileManager::C_MainMenu);
  m.Field("C_carsPanel", &MobileManager::C_carsPanel);
  m.Field("C_weatherPanel", &MobileManager::C_weatherPanel);
  m.Field("C_cheatsPanel", &MobileManager::C_cheatsPanel);
  m.Field("C_SettingPanel", &MobileManager::C_SettingPanel);
  m.Field("C_MusicPanel", &MobileManager::C_MusicPanel);
  m.Field("C_GalleryPanel", &MobileManager::C_GalleryPanel);
  m.Field("C_MaskPanel", &MobileManager::C_MaskPanel);
  m.Field("C_SkinPanel", &MobileManager::C_SkinPanel);
  m.Field("C_TankPanel", &MobileManager::C_TankPanel);
  m.Field("C_HeliCopterPanel", &MobileManager::C_HeliCopterPanel);
  m.Field("C_BikePanel", &MobileManager::C_BikePanel);
  m.Field("C_CallPanel", &MobileManager::C_CallPanel);
  m.Field("C_ModesPanel", &MobileManager::C_ModesPanel);
  m.Field("C_ContactsPanel", &MobileManager::C_ContactsPanel);
  m.Field("UI", &MobileManager::UI);
  m.Field("dialogaward", &MobileManager::dialogaward);
  m.Field("cheatCode", &MobileManager::cheatCode);
  m.Field("playerName", &MobileManager::playerName);
  m.Field("NameText", &MobileManager::NameText);
  m.Field("callText", &MobileManager::callText);
  m.Field("inCorrectCode", &MobileManager::inCorrectCode);
  m.Field("Tank", &MobileManager::Tank);
  m.Field("Helicopter", &MobileManager::Helicopter);
  m.Field("Bike", &MobileManager::Bike);
  m.Field("MegaRamp", &MobileManager::MegaRamp);
  m.Field("MegaRampCars", &MobileManager::MegaRampCars);
  m.Field("MegaRampCarPositions", &MobileManager::MegaRampCarPositions);
  m.Field("spawnPosition", &MobileManager::spawnPosition);
  m.Field("PlayerMegaRampSpawnPosition", &MobileManager::PlayerMegaRampSpawnPosition);
  m.Field("PlayerEnvSpawnPosition", &MobileManager::PlayerEnvSpawnPosition);
  m.Field("Masks", &MobileManager::Masks);
  m.Field("rainParticles", &MobileManager::rainParticles);
  m.Field("snowParticles", &MobileManager::snowParticles);
  m.Field("weathers", &MobileManager::weathers);
  m.Field("Weathercolor", &MobileManager::Weathercolor);
  m.Field("TankTextures", &MobileManager::TankTextures);
  m.Field("HelicopterTextures", &MobileManager::HelicopterTextures);
  m.Field("BikeTextures", &MobileManager::BikeTextures);
  m.Field("image", &MobileManager::image);
  m.Field("PlayerImage", &MobileManager::PlayerImage);
  m.Field("music", &MobileManager::music);
  m.Field("soundSlider", &MobileManager::soundSlider);
  m.Field("spawnedCars", &MobileManager::spawnedCars);
  m.Field("isOnRamp", &MobileManager::isOnRamp);
  m.Field("name1", &MobileManager::name1);
}

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// In range of both the rule's numbers and the scene's list.
template <class List>
bool Within(int n, int last, const List& list) {
  return n >= 0 && n <= last && static_cast<size_t>(n) < list.size();
}

// Off, put at the marker's pose, on again: how the city moves the hero and vehicles.
void PlaceAt(GameObject* o, const Ref<GameObject>& marker) {
  if (!o || !marker) return;
  o->SetActive(false);
  const Transform& m = marker->transform();
  o->transform().SetPositionAndRotation(m.position(), m.rotation());
  o->SetActive(true);
}

GameControl* Control() { return GameControl::manager.get().get(); }

Component* Career() { return peer::FindController(links::CareerGamePlayManager); }

// A field of another folder's controller as it publishes it (empty when absent).
FieldValue FieldOf(Component* owner, const char* name) {
  if (!owner) return {};
  const FieldInfo* f = owner->type().FindField(name);
  return f ? f->get(*owner) : FieldValue{};
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

GameObject* MobileManager::Hero() {
  return peer::ObjectField(Career(), links::Career_player.name).get();
}

void MobileManager::Start() {
  instance = Ref(this);
  if (soundSlider) {
    AudioListener::SetVolume(soundSlider->value);
    // A first run has stored no volume: the slider keeps its own rather than going silent.
    if (Prefs::HasKey(keys::Volume)) soundSlider->value = Prefs::GetFloat(keys::Volume);
  }
  if (Prefs::HasKey(keys::PlayerName) && NameText) NameText->text = Prefs::GetString(keys::PlayerName);
  spawnedCars.assign(cars.size(), Ref<GameObject>());
  if (cheatCode) {
    cheatCode->onEndEdit.AddListener([self = Ref(this)](const std::string& text) {
      if (self) self->onCheatCodeEntered(text);
    });
  }
  if (Prefs::HasKey(keys::PlayerImage) && PlayerImage) {
    const int n = Prefs::GetInt(keys::PlayerImage);
    // The gallery stores any number; only those with a picture are shown.
    if (n >= 0 && static_cast<size_t>(n) < image.size()) PlayerImage->sprite = image[n];
  }
}

// ---- Opening and closing ----

void MobileManager::onClickMobileBtn() {
  Show(MobileBtn, false);
  for (const Ref<GameObject>* p : {&C_carsPanel, &C_weatherPanel, &C_cheatsPanel, &C_MusicPanel,
                                   &C_GalleryPanel, &C_ContactsPanel, &C_MaskPanel, &C_SkinPanel,
                                   &C_TankPanel, &C_HeliCopterPanel, &C_BikePanel})
    Show(*p, false);
  Show(C_MainMenu, true);
  Show(MobileBtn_2, true);
  Show(P_MobilePanel, true);
}

void MobileManager::onClickMobileBtn_2() { CloseParent(); }

void MobileManager::CloseParent() {
  Show(P_MobilePanel, false);
  Show(MobileBtn_2, false);
  Show(MobileBtn, true);
}

void MobileManager::OpenApp(const Ref<GameObject>& panel) {
  Show(panel, true);
  Show(C_MainMenu, false);
}

void MobileManager::onClickCarsBtn() { OpenApp(C_carsPanel); }
void MobileManager::onClickWeatherBtn() { OpenApp(C_weatherPanel); }
void MobileManager::onClickCheats() { OpenApp(C_cheatsPanel); }
void MobileManager::onClickMusic() { OpenApp(C_MusicPanel); }
void MobileManager::onClickGallery() { OpenApp(C_GalleryPanel); }
void MobileManager::onClickCallBtn() { OpenApp(C_CallPanel); }
void MobileManager::onClickContactsBtn() { OpenApp(C_ContactsPanel); }
void MobileManager::onClickTank() { OpenApp(C_TankPanel); }
void MobileManager::onClickHelicopter() { OpenApp(C_HeliCopterPanel); }
void MobileManager::onClickMask() { OpenApp(C_MaskPanel); }
void MobileManager::onClickBike() { OpenApp(C_BikePanel); }
void MobileManager::onClickSuperHeroSkin() { OpenApp(C_SkinPanel); }

void MobileManager::onClickSetting() {
  Show(C_SettingPanel, true);
  CloseParent();
}

void MobileManager::onClickModesBtn() {
  Show(C_ModesPanel, true);
  CloseParent();
  Show(UI, false);
}

void MobileManager::onClickAddContacts() {
  Show(C_ContactsPanel, true);
  Show(C_CallPanel, false);
}

void MobileManager::backToMenu() {
  Show(C_GalleryPanel, false);
  Show(C_MainMenu, true);
}

// ---- Grants ----

void MobileManager::onClickCars(int i) {
  if (i < 0 || static_cast<size_t>(i) >= cars.size()) return;
  if (spawnedCars.size() < cars.size()) spawnedCars.resize(cars.size());
  for (Ref<GameObject>& car : spawnedCars) Show(car, false);
  Ref<GameObject>& slot = spawnedCars[static_cast<size_t>(i)];
  if (!slot) {
    if (cars[i] && spawnPosition) {
      const Transform& at = spawnPosition->transform();
      slot = Ref(&Instantiate(cars[i], at.position(), at.rotation()));
    }
  } else {
    // Back where the hero stands, at rest.
    if (auto* rb = slot->GetComponent<Rigidbody>()) {
      rb->SetVelocity({});
      rb->SetAngularVelocity({});
    }
    PlaceAt(slot.get(), spawnPosition);
    slot->SetActive(true);
  }
  CloseParent();
}

void MobileManager::onClickWeather(int i) {
  if (!Within(i, 3, weathers) || static_cast<size_t>(i) >= Weathercolor.size()) return;
  RenderSettings::SetSkybox(weathers[i]);
  RenderSettings::SetAmbientLight(Weathercolor[i]);
  Show(rainParticles, i == 2);
  Show(snowParticles, i == 3);
  CloseParent();
}

void MobileManager::musicList(int n) {
  if (!Within(n, 9, clip)) return;
  if (auto* own = GetComponent<AudioSource>()) own->clip = clip[n];
  if (music) music->Play();
  CloseParent();
}

void MobileManager::galleryImages(int n) {
  Prefs::SetInt(keys::PlayerImage, n);
  Debug::Log("Image" + std::to_string(n));
  if (!Within(n, 7, image)) return;
  if (PlayerImage) PlayerImage->sprite = image[n];
  backToMenu();
}

void MobileManager::SpawnVehicle(const Ref<GameObject>& vehicle) { PlaceAt(vehicle.get(), spawnPosition); }

void MobileManager::TankList(int n) {
  if (!Within(n, 3, TankTextures)) return;
  Prefs::SetInt(keys::FirstTimeinTank, 1);
  SpawnVehicle(Tank);
  if (TankMaterial) TankMaterial->mainTexture = TankTextures[n];
  CloseParent();
}

void MobileManager::BikeList(int n) {
  if (!Within(n, 2, BikeTextures)) return;
  Prefs::SetInt(keys::FirstTimeinBike, 1);
  SpawnVehicle(Bike);
  if (BikeMaterial) BikeMaterial->mainTexture = BikeTextures[n];
  CloseParent();
}

void MobileManager::HelicopterList(int n) {
  if (!Within(n, 3, HelicopterTextures)) return;
  Prefs::SetInt(keys::FirstTimeinHeli, 1);
  Rigidbody* rb = Helicopter ? Helicopter->GetComponent<Rigidbody>() : nullptr;
  if (rb) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    rb->isKinematic = true;
  }
  SpawnVehicle(Helicopter);
  if (rb) rb->isKinematic = false;
  if (Helicopter) {
    if (auto* pilot = Helicopter->GetComponentInChildren<HelicopterController>(true))
      pilot->ResetOnGround();
  }
  if (HelicopterMaterial) HelicopterMaterial->mainTexture = HelicopterTextures[n];
  // The hero boards at once.
  if (!peer::Call(peer::FindController(links::TankEnter_Exit),
                  links::TankEnter_Exit_EnterHelicopter.name))
    Debug::LogWarning("MobileManager: no helicopter entry in this scene");
  CloseParent();
}

void MobileManager::MaskList(int n) {
  if (!Within(n, 11, Masks)) return;
  for (Ref<GameObject>& mask : Masks) Show(mask, false);
  Show(Masks[n], true);
  CloseParent();
}

void MobileManager::SuperHeroSkinList(int n) {
  if (n < 0 || n > 10) return;
  Component* career = Career();
  const FieldValue materials = FieldOf(career, links::Career_PlayerMaterial.name);
  if (static_cast<size_t>(n) >= materials.list.size()) return;
  std::vector<std::string> skins;
  for (const FieldValue& v : materials.list) skins.push_back(v.s);
  // The suit is the hero's material that wears one of the skins: the career manager's
  // PlayerMesh, shared by the hero's renderers.
  bool dressed = false;
  if (GameObject* hero = Hero()) {
    for (Renderer* r : hero->GetComponentsInChildren<Renderer>(true)) {
      for (const MaterialPtr& m : r->sharedMaterials()) {
        if (!m || std::find(skins.begin(), skins.end(), m->mainTexture) == skins.end()) continue;
        m->mainTexture = skins[static_cast<size_t>(n)];
        dressed = true;
      }
    }
  }
  if (!dressed) Debug::LogWarning("MobileManager: the hero wears no skin to change");
  CloseParent();
}

// ---- Advert twins ----

void MobileManager::ShowAds() { panel_routines::InterstitialBehindPanel(false); }

#define MOBILE_TWIN(name, plain)        \
  void MobileManager::name(int i) {     \
    ShowAds();                          \
    plain(i);                           \
    Show(dialogaward, true);            \
  }
MOBILE_TWIN(watchVideoWeather, onClickWeather)
MOBILE_TWIN(watchVideoSpawnCar, onClickCars)
MOBILE_TWIN(watchVideoMusic, musicList)
MOBILE_TWIN(watchVideoGalleryImages, galleryImages)
MOBILE_TWIN(watchVideoTankSkin, TankList)
MOBILE_TWIN(watchVideoHelicopterSkin, HelicopterList)
MOBILE_TWIN(watchVideoMasks, MaskList)
MOBILE_TWIN(watchVideoBikeSkin, BikeList)
MOBILE_TWIN(watchVideoSuperHeroSkin, SuperHeroSkinList)
#undef MOBILE_TWIN

void MobileManager::watchVideoHome() {
  ShowAds();
  oNclickHome();
  Show(dialogaward, true);
}

void MobileManager::watchVideoCheats() {
  ShowAds();
  onClickCheats();
  Show(dialogaward, true);
}

void MobileManager::watchVideoMegaRampSpawn() {
  spawnOnRamp();
  Show(dialogaward, true);
}

// ---- Cheats, dialler, name and sound ----

void MobileManager::onCheatCodeEntered(std::string text) {
  struct Cheat {
    const char* word;
    void (MobileManager::*grant)(int);
    int arg;
  };
  static constexpr Cheat kCheats[] = {
      {"QORVEL", &MobileManager::onClickCars, 0},    {"PLIMO", &MobileManager::onClickCars, 1},
      {"KWX", &MobileManager::onClickCars, 2},       {"TRUXA", &MobileManager::onClickCars, 3},
      {"HALVIMOR", &MobileManager::onClickCars, 4},  {"JYP", &MobileManager::onClickWeather, 0},
      {"VORPE", &MobileManager::onClickWeather, 1},  {"DRIZ", &MobileManager::onClickWeather, 2},
      {"FLAK", &MobileManager::onClickWeather, 3},
  };
  const std::string word = Upper(std::move(text));
  for (const Cheat& c : kCheats) {
    if (word == c.word) {
      (this->*c.grant)(c.arg);
      return;
    }
  }
  Show(inCorrectCode, true);
  Invoke("incorrect", 2.5f);
}

void MobileManager::incorrect() { Show(inCorrectCode, false); }

void MobileManager::AddText(std::string digit) {
  if (!callText) return;
  if (callText->text.size() > 12) {
    Debug::LogError("Bs kr bhai 11 digit ka number hota hai");
    return;
  }
  callText->text += digit;
}

void MobileManager::OnBackButtonPressed() {
  if (callText && !callText->text.empty()) callText->text.pop_back();
}

void MobileManager::SuperHeroName() {
  if (!playerName) return;
  Prefs::SetString(keys::PlayerName, playerName->text);
  const FieldValue label = FieldOf(Career(), links::Career_playerName.name);
  if (auto* mesh = dynamic_cast<TextMesh*>(label.object)) mesh->text = playerName->text;
}

void MobileManager::SetSoundVol() {
  if (!soundSlider) return;
  AudioListener::SetVolume(soundSlider->value);
  Prefs::SetFloat(keys::Volume, soundSlider->value);
}

void MobileManager::PlayRadio() {
  if (clip.empty() || !music) return;
  music->clip = clip[static_cast<size_t>(Random::Range(0, static_cast<int>(clip.size())))];
  music->Play();
}

// ---- The stunt ramp and the way home ----

void MobileManager::GetOutIfDriving(const char* then) {
  if (GameControl::driving) {
    // The hero leaves the vehicle first; the rest follows once out.
    if (GameControl* control = Control()) control->GetOutVehicle();
    Invoke(then, 2.0f);
  } else if (const MethodInfo* m = type().FindMethod(then)) {
    m->call(*this, {});
  }
}

void MobileManager::spawnOnRamp() {
  Show(MegaRamp, true);
  GetOutIfDriving("carsEnable");
  CloseParent();
}

void MobileManager::carsEnable() {
  for (Ref<GameObject>& car : MegaRampCars) Show(car, true);
  PlaceAt(Hero(), PlayerMegaRampSpawnPosition);
  Show(ExitMegaRampBtn, true);
  isOnRamp = true;
  Debug::Log("carsEnable completed");
  if (GameControl* control = Control()) Show(control->getInVehicle, false);
}

void MobileManager::GoBacktoEnvironment() {
  Show(ExitMegaRampBtn, false);
  isOnRamp = false;
  GetOutIfDriving("BackToEnvironmentSteps");
}

void MobileManager::BackToEnvironmentSteps() {
  LeaveRamp();
  ReturnRampCar();
}

void MobileManager::LeaveRamp() {
  PlaceAt(Hero(), PlayerEnvSpawnPosition);
  for (Ref<GameObject>& car : MegaRampCars) Show(car, false);
  Show(MegaRamp, false);
}

void MobileManager::ReturnRampCar() {
  Ref<GameObject> vehicle = peer::ObjectField(Career(), links::Career_currentVehicle.name);
  if (vehicle) {
    // The ramp cars are named by their index; any other car has no home on the ramp.
    const std::string& name = vehicle->name;
    int k = -1;
    auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), k);
    if (err == std::errc() && end == name.data() + name.size() && k >= 0 &&
        static_cast<size_t>(k) < MegaRampCars.size() &&
        static_cast<size_t>(k) < MegaRampCarPositions.size()) {
      name1 = k;
      GameObject* car = MegaRampCars[k].get();
      const Ref<GameObject>& home = MegaRampCarPositions[k];
      if (car && home) {
        car->transform().SetPositionAndRotation(home->transform().position(),
                                                home->transform().rotation());
      }
    }
  }
  if (GameControl* control = Control()) Show(control->getInVehicle, false);
}

void MobileManager::oNclickHome() {
  if (isOnRamp) {
    LeaveRamp();
  } else {
    PlaceAt(Hero(), PlayerEnvSpawnPosition);
  }
  CloseParent();
}
