#pragma once
// The vehicle screen of the selection scene (parking): browse the garage, buy a car with
// coins or unlock it with a video, pick it and drive to the parking level.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"

class Image;
class Text;

class Vehicle_Selection : public Behaviour {
 public:
  static inline RunStatic<Ref<Vehicle_Selection>> instance{"Vehicle_Selection.instance"};

  // ---- Scene data ----
  std::vector<Ref<GameObject>> vehiclesList;  // one model per vehicle number
  std::vector<int> vehiclesCost;              // prices; an owned vehicle's entry becomes 1
  std::vector<Ref<GameObject>> Buttons;       // 0: select and play; 1: buy
  Ref<Text> vehiclesPrize;
  Ref<Text> CoinText;
  Ref<Text> GemsText;
  Ref<GameObject> locktext;  // not enough coins
  Ref<GameObject> dialogaward;
  Ref<GameObject> vehiclesObj;
  Ref<GameObject> loading;
  Ref<Image> filling;
  AudioClipPtr buttonSound;
  std::vector<Ref<GameObject>> rewardLoadingImages;

  // ---- Working state ----
  int index = 0;
  AsyncOperationPtr async;

  static void Bind(MethodTable<Vehicle_Selection>& m);

  void Awake() override;
  void Start() override;

  void ClickLeft();
  void ClickRight();
  void buyButton();
  void ShowRewardedVideo();
  void giveReward();
  void VehicleSelectBtn();
  void ButtonNexLevel();
  void ButtonBack();
  void ShowInterAd();
  void ShowInterAd2();
  void loadLevel();
  void load_screen(int sceneIndex);
  Routine loadingScreen(int sceneIndex);
  void checkLoadingImages(bool on);
  void SkyboxSelBackBtn() {}
  void claimLoadAD() {}

 private:
  void Click();
  void Browse(int step);
  void ShowVehicle(int n);
  void ShowOwned(bool owned);
  void ShowBalances();
  int count() const { return static_cast<int>(vehiclesList.size()); }
};
