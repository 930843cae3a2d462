/*
 * Keeps one saved number per vehicle, its price until it is owned and 1 afterwards, with
 * vehiclesCost as the copy in memory. Awake loads the balances, then Start saves the prices on the
 * first visit, reads back what is stored and shows vehicle 0. Browse moves index around the model
 * list and ShowVehicle redraws models, buttons and label from the saved number. Buying and the
 * reward both end by setting that number to 1, and the two navigation buttons go through
 * load_screen.
 */
#include "world/vehicle_selection.h"

#include <string>

#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "platform/ui/ui.h"
#include "shell/loading_screen.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"
#include "shell/scene_ids.h"

namespace {
// An empty reference is skipped, so callers can pass scene slots that were never filled in.
void Show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void Vehicle_Selection::Bind(MethodTable<Vehicle_Selection>& m) {
  m.Add("ClickLeft", &Vehicle_Selection::ClickLeft);
  m.Add("ClickRight", &Vehicle_Selection::ClickRight);
  m.Add("buyButton", &Vehicle_Selection::buyButton);
  m.Add("ShowRewardedVideo", &Vehicle_Selection::ShowRewardedVideo);
  m.Add("giveReward", &Vehicle_Selection::giveReward);
  m.Add("VehicleSelectBtn", &Vehicle_Selection::VehicleSelectBtn);
  m.Add("ButtonNexLevel", &Vehicle_Selection::ButtonNexLevel);
  m.Add("ButtonBack", &Vehicle_Selection::ButtonBack);
  m.Add("ShowInterAd", &Vehicle_Selection::ShowInterAd);
  m.Add("ShowInterAd2", &Vehicle_Selection::ShowInterAd2);
  m.Add("loadLevel", &Vehicle_Selection::loadLevel);
  m.Add("load_screen", &Vehicle_Selection::load_screen);
  m.Add("checkLoadingImages", &Vehicle_Selection::checkLoadingImages);
  m.Add("SkyboxSelBackBtn", &Vehicle_Selection::SkyboxSelBackBtn);
  m.Add("claimLoadAD", &Vehicle_Selection::claimLoadAD);
  m.Field("vehiclesList", &Vehicle_Selection::vehiclesList);
  m.Field("vehiclesCost", &Vehicle_Selection::vehiclesCost);
  m.Field("Buttons", &Vehicle_Selection::Buttons);
  m.Field("vehiclesPrize", &Vehicle_Selection::vehiclesPrize);
  m.Field("CoinText", &Vehicle_Selection::CoinText);
  m.Field("GemsText", &Vehicle_Selection::GemsText);
  m.Field("locktext", &Vehicle_Selection::locktext);
  m.Field("dialogaward", &Vehicle_Selection::dialogaward);
  m.Field("vehiclesObj", &Vehicle_Selection::vehiclesObj);
  m.Field("loading", &Vehicle_Selection::loading);
  m.Field("filling", &Vehicle_Selection::filling);
  m.Field("rewardLoadingImages", &Vehicle_Selection::rewardLoadingImages);
  // Start sets index back to 0, so a value loaded through this field does not decide which vehicle
  // is shown first.
  m.Field("index", &Vehicle_Selection::index);
}

void Vehicle_Selection::Awake() {
  instance = Ref(this);
  // ShowBalances prints these run-wide values and not the saved ones, so both must be refreshed
  // before it is called.
  MainMenu_Script::coinsMainMenu = Prefs::GetInt(keys::Coins);
  MainMenu_Script::gemsMainMenu = Prefs::GetInt(keys::Gems);
  ShowBalances();
  Show(vehiclesObj, true);
}

void Vehicle_Selection::Start() {
  // A pause or slow motion set earlier must not carry over into this screen.
  Time::SetTimeScale(1);
  index = 0;
  // The flag limits this loop to the first visit; running it again would write prices over the 1
  // of each vehicle already bought.
  if (Prefs::GetInt(keys::checkLockingVehicle) == 0) {
    for (size_t n = 0; n < vehiclesCost.size(); ++n) {
      Prefs::SetInt(keys::Vehicles(static_cast<int>(n)), vehiclesCost[n]);
      Debug::Log("Vehicles" + std::to_string(vehiclesCost[n]));
    }
  }
  // Prices written on the first visit stand; owned vehicles read 1.
  for (size_t n = 0; n < vehiclesCost.size(); ++n) {
    // A vehicle with no saved entry falls back to its price from the scene data.
    int stored = Prefs::GetInt(keys::Vehicles(static_cast<int>(n)), vehiclesCost[n]);
    if (stored != vehiclesCost[n]) vehiclesCost[n] = stored;
  }
  Prefs::SetInt(keys::checkLockingVehicle, 1);
  // The first vehicle is free. This has to follow the loop that saves the prices, which would
  // otherwise overwrite the 1.
  Prefs::SetInt(keys::Vehicles(0), 1);
  ShowVehicle(0);
}

void Vehicle_Selection::Click() {
  if (!buttonSound) return;
  if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(buttonSound);
}

void Vehicle_Selection::ShowBalances() {
  if (Text* t = CoinText.get()) t->text = std::to_string(MainMenu_Script::coinsMainMenu.get());
  if (Text* t = GemsText.get()) t->text = std::to_string(MainMenu_Script::gemsMainMenu.get());
}

void Vehicle_Selection::ShowOwned(bool owned) {
  if (Buttons.size() > 0) Show(Buttons[0], owned);
  if (Buttons.size() > 1) Show(Buttons[1], !owned);
}

void Vehicle_Selection::ShowVehicle(int n) {
  for (int k = 0; k < count(); ++k) Show(vehiclesList[static_cast<size_t>(k)], k == n);
  // Ownership is read from the saved entry, because on the first visit vehiclesCost[0] still holds
  // a price although vehicle 0 is already owned.
  bool owned = Prefs::GetInt(keys::Vehicles(n)) == 1;
  ShowOwned(owned);
  if (Text* prize = vehiclesPrize.get()) {
    // The price list may be shorter than the model list: with 5 models and 4 prices, vehicle 4
    // shows "0" while not owned, and buyButton turns it away.
    int cost = n < static_cast<int>(vehiclesCost.size()) ? vehiclesCost[static_cast<size_t>(n)] : 0;
    // An owned vehicle's entry holds 1, which is no price to show.
    prize->text = owned ? "Purchased" : std::to_string(cost);
  }
}

void Vehicle_Selection::Browse(int step) {
  Click();
  Show(locktext, false);
  Debug::Log(step > 0 ? "right" : "left");
  // An empty garage stops here, before the remainders below would divide by zero.
  if (count() == 0) return;
  Show(vehiclesList[static_cast<size_t>(index % count())], false);
  // Adding count() keeps the result from going negative, since % keeps the sign in C++. With 5
  // vehicles, a step left from 0 gives -1, then 4; a step right from 4 gives 5, then 0.
  index = ((index + step) % count() + count()) % count();
  ShowVehicle(index);
}

void Vehicle_Selection::ClickRight() { Browse(+1); }
void Vehicle_Selection::ClickLeft() { Browse(-1); }

void Vehicle_Selection::buyButton() {
  Click();
  if (index < 0 || index >= static_cast<int>(vehiclesCost.size())) return;
  int cost = vehiclesCost[static_cast<size_t>(index)];
  // The saved entry decides whether the vehicle can be sold and for how much; the price in memory
  // only stands in when nothing is saved.
  int price = Prefs::GetInt(keys::Vehicles(index), cost);
  // An owned car is not sold again (its entry of 1 would otherwise cost a coin).
  if (price == 1) return;
  int& coins = MainMenu_Script::coinsMainMenu.get();
  // A purchase needs more coins than the price: a balance equal to it is refused.
  if (coins <= price) {
    Show(locktext, true);
    return;
  }
  // AddCoins takes the change as a signed amount, and its result goes through the reference into
  // the run-wide balance, which ShowBalances then prints.
  coins = profile::AddCoins(-static_cast<long long>(cost));
  ShowBalances();
  Debug::Log("purchase" + std::to_string(price));
  Debug::Log("cash" + std::to_string(coins));
  Prefs::SetInt(keys::Vehicles(index), 1);
  ShowOwned(true);
  // Matches the saved entry, so the list in memory also marks the vehicle as owned.
  vehiclesCost[static_cast<size_t>(index)] = 1;
  if (Text* prize = vehiclesPrize.get()) prize->text = "Purchased";
}

void Vehicle_Selection::ShowRewardedVideo() {
  if (Ads_Manager::instance) panel_routines::InterstitialBehindPanel();
  giveReward();
}

void Vehicle_Selection::giveReward() {
  Prefs::SetInt(keys::Vehicles(index), 1);
  ShowOwned(true);
  // index runs over the models, so there may be no price entry to update for it.
  if (index >= 0 && index < static_cast<int>(vehiclesCost.size()))
    vehiclesCost[static_cast<size_t>(index)] = 1;
  if (Text* prize = vehiclesPrize.get()) prize->text = "Purchased";
  Show(dialogaward, true);
}

void Vehicle_Selection::VehicleSelectBtn() {
  // Only a car the player owns can be taken to the level.
  if (Prefs::GetInt(keys::Vehicles(index)) != 1) return;
  // Stores the vehicle's position in vehiclesList. When the check above returns early, the earlier
  // choice stays saved.
  Prefs::SetInt(keys::enableCars, index);
}

void Vehicle_Selection::ButtonNexLevel() {
  Debug::Log("Clickeddddddddd");
  Click();
  load_screen(scene_id::ParkingGame);
}

void Vehicle_Selection::ButtonBack() {
  Click();
  load_screen(scene_id::LevelSelection);
  Show(vehiclesObj, false);
}

void Vehicle_Selection::ShowInterAd() {
  if (AdsHelper::instance) AdsHelper::instance->ShowInterstitialByIndex(2);
}
void Vehicle_Selection::ShowInterAd2() {
  if (AdsHelper::instance) AdsHelper::instance->ShowInterstitialByIndex(3);
}

void Vehicle_Selection::loadLevel() {
  // Reloads the scene that is already active, directly and without the loading screen.
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

void Vehicle_Selection::load_screen(int sceneIndex) { StartCoroutine(loadingScreen(sceneIndex)); }

Routine Vehicle_Selection::loadingScreen(int sceneIndex) {
  // The routine gets the address of the async member, so this component has to outlive its use of
  // that pointer.
  return RunLoadingScreen(sceneIndex, {loading, filling, &async});
}

void Vehicle_Selection::checkLoadingImages(bool on) { ShowLoadingImages(rewardLoadingImages, on); }
