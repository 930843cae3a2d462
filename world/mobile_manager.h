#pragma once
// The hero's phone in the city: a main menu of apps that spawn vehicles beside the hero,
// change the sky and weather, put on a mask or a skin, play music, pick a picture, name the
// hero, take cheat words, dial, open the mode switch, and travel to and from the stunt ramp.
// Most choices have a "watchVideo" twin that shows an interstitial first.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"

class Image;
class InputField;
class Slider;
class Text;

class MobileManager : public Behaviour {
 public:
  static inline RunStatic<Ref<MobileManager>> instance{"MobileManager.instance"};

  // ---- Scene data ----
  Ref<GameObject> MobileBtn, MobileBtn_2, ExitMegaRampBtn, P_MobilePanel, C_MainMenu;
  Ref<GameObject> C_carsPanel, C_weatherPanel, C_cheatsPanel, C_SettingPanel, C_MusicPanel,
      C_GalleryPanel, C_MaskPanel, C_SkinPanel, C_TankPanel, C_HeliCopterPanel, C_BikePanel,
      C_CallPanel, C_ModesPanel, C_ContactsPanel;
  Ref<GameObject> UI, dialogaward;
  Ref<InputField> cheatCode, playerName;
  Ref<Text> NameText, callText;
  Ref<GameObject> inCorrectCode;
  Ref<GameObject> Tank, Helicopter, Bike, MegaRamp;
  std::vector<PrefabRef> cars;
  std::vector<Ref<GameObject>> MegaRampCars, MegaRampCarPositions;
  Ref<GameObject> spawnPosition, PlayerMegaRampSpawnPosition, PlayerEnvSpawnPosition;
  std::vector<Ref<GameObject>> Masks;
  Ref<GameObject> rainParticles, snowParticles;
  std::vector<std::string> weathers;  // sky materials: day, night, rain, snow
  std::vector<Color> Weathercolor;
  MaterialPtr TankMaterial, HelicopterMaterial, BikeMaterial;
  std::vector<std::string> TankTextures, HelicopterTextures, BikeTextures;
  std::vector<std::string> image;  // the profile pictures' sprites, 0..7
  Ref<Image> PlayerImage;
  std::vector<AudioClipPtr> clip;
  Ref<AudioSource> music;
  Ref<Slider> soundSlider;

  // ---- Working state ----
  std::vector<Ref<GameObject>> spawnedCars;  // one slot per car template
  bool isOnRamp = false;
  int name1 = 0;

  static void Bind(MethodTable<MobileManager>& m);
  void Start() override;

  // Opening and closing.
  void onClickMobileBtn();
  void onClickMobileBtn_2();
  void CloseParent();
  void onClickCarsBtn();
  void onClickWeatherBtn();
  void onClickCheats();
  void onClickMusic();
  void onClickGallery();
  void onClickCallBtn();
  void onClickContactsBtn();
  void onClickTank();
  void onClickHelicopter();
  void onClickMask();
  void onClickBike();
  void onClickSuperHeroSkin();
  void onClickSetting();
  void onClickModesBtn();
  void onClickAddContacts();
  void backToMenu();

  // Grants.
  void onClickCars(int i);
  void onClickWeather(int i);
  void musicList(int n);
  void galleryImages(int n);
  void TankList(int n);
  void HelicopterList(int n);
  void BikeList(int n);
  void MaskList(int n);
  void SuperHeroSkinList(int n);

  // Advert twins.
  void ShowAds();
  void watchVideoWeather(int i);
  void watchVideoSpawnCar(int i);
  void watchVideoMusic(int i);
  void watchVideoGalleryImages(int i);
  void watchVideoTankSkin(int i);
  void watchVideoHelicopterSkin(int i);
  void watchVideoMasks(int i);
  void watchVideoBikeSkin(int i);
  void watchVideoSuperHeroSkin(int i);
  void watchVideoHome();
  void watchVideoCheats();
  void watchVideoMegaRampSpawn();

  // Cheats, dialler, name and sound.
  void onCheatCodeEntered(std::string text);
  void incorrect();
  void AddText(std::string digit);
  void OnBackButtonPressed();
  void SuperHeroName();
  void SetSoundVol();
  // The car radio: a clip of `clip` at random on the music source.
  void PlayRadio();

  // The stunt ramp and the way home.
  void spawnOnRamp();
  void carsEnable();
  void GoBacktoEnvironment();
  void BackToEnvironmentSteps();  // both steps, 2 s after leaving a vehicle
  void LeaveRamp();
  void ReturnRampCar();
  void oNclickHome();

 private:
  void OpenApp(const Ref<GameObject>& panel);
  void SpawnVehicle(const Ref<GameObject>& vehicle);
  void GetOutIfDriving(const char* then);
  GameObject* Hero();
};
