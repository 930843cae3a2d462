/*
 * Runs the screen where the player browses skins, masks and hats, pays for them with coins or a
 * watched video, then confirms and goes on to a level. One category is current at a time, held in
 * cameraPosition, while the item browsed in each category sits in a run static that outlasts the
 * screen. A pick travels from changeIndex through a changePlayer method to ShowItemState, which
 * sets buttons and price by ownership. While the screen is alive, coins and video both end in
 * Unlocked. buyButton refuses an item whose stored value is below its index, so Start has to seed
 * the prices first.
 */
#include "hero/selection_controller.h"

#include <string>

#include "hero/hero_look.h"
#include "monetization/ad_service.h"
#include "platform/ui/ui.h"
#include "shell/load_scene.h"
#include "shell/loading_screen.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

// Registers handlers and fields under string names equal to the members' own, odd spellings
// included. Renaming a member in C++ does not change its string, so the two have to be kept in
// step by hand.
void SelectionController::Bind(MethodTable<SelectionController>& m) {
  m.Add("skins", &SelectionController::skins);
  m.Add("glasses", &SelectionController::glasses);
  m.Add("hats", &SelectionController::hats);
  m.Add("changeIndex", &SelectionController::changeIndex);
  m.Add("changePlayerTexture", &SelectionController::changePlayerTexture);
  m.Add("changePlayerGlasses", &SelectionController::changePlayerGlasses);
  m.Add("changePlayerHats", &SelectionController::changePlayerHats);
  m.Add("buyButton", &SelectionController::buyButton);
  m.Add("closeBuyPanel", &SelectionController::closeBuyPanel);
  m.Add("ShowRewardedVideo", &SelectionController::ShowRewardedVideo);
  m.Add("rewardedVideo", &SelectionController::rewardedVideo);
  m.Add("WatchAdCoins", &SelectionController::WatchAdCoins);
  m.Add("AddCoins", &SelectionController::AddCoins);
  m.Add("selectButton", &SelectionController::selectButton);
  m.Add("SuperHeroName", &SelectionController::SuperHeroName);
  m.Add("defaultTextures", &SelectionController::defaultTextures);
  m.Add("loadingScene", &SelectionController::loadingScene);
  m.Add("loadLevel", &SelectionController::loadLevel);
  m.Add("selectionBack", &SelectionController::selectionBack);
  m.Add("rewardedVideoButton", &SelectionController::rewardedVideoButton);
  m.Add("ClickSound", &SelectionController::ClickSound);
  m.Add("checkLoadingImages", &SelectionController::checkLoadingImages);
  m.Add("checkPlayerTexture", &SelectionController::checkPlayerTexture);
  m.Add("checkPlayerGlasses", &SelectionController::checkPlayerGlasses);
  m.Add("checkPlayerHats", &SelectionController::checkPlayerHats);
  m.Add("setPlayerTexture", &SelectionController::setPlayerTexture);
  m.Add("setPlayerGlasses", &SelectionController::setPlayerGlasses);
  m.Add("setPlayerHats", &SelectionController::setPlayerHats);
  m.Add("movingCam", &SelectionController::movingCam);
  m.Field("PlayerTextures", &SelectionController::PlayerTextures);
  m.Field("glassesList", &SelectionController::glassesList);
  m.Field("hatList", &SelectionController::hatList);
  m.Field("playerTexturesCost", &SelectionController::playerTexturesCost);
  m.Field("playerGlassesCost", &SelectionController::playerGlassesCost);
  m.Field("playerHatCost", &SelectionController::playerHatCost);
  m.Field("anims", &SelectionController::anims);
  m.Field("player", &SelectionController::player);
  m.Field("mainCamera", &SelectionController::mainCamera);
  m.Field("cameraPivot", &SelectionController::cameraPivot);
  m.Field("mCam", &SelectionController::mCam);
  m.Field("pos", &SelectionController::pos);
  m.Field("rot", &SelectionController::rot);
  m.Field("showMesssage", &SelectionController::showMesssage);
  m.Field("playerTexturesPrizeText", &SelectionController::playerTexturesPrizeText);
  m.Field("coinsText", &SelectionController::coinsText);
  m.Field("gemsText", &SelectionController::gemsText);
  m.Field("NameText", &SelectionController::NameText);
  m.Field("playerName", &SelectionController::playerName);
  m.Field("selectBtn", &SelectionController::selectBtn);
  m.Field("buyPanel", &SelectionController::buyPanel);
  m.Field("rewardedVideoBtn", &SelectionController::rewardedVideoBtn);
  m.Field("loadingPanel", &SelectionController::loadingPanel);
  m.Field("dialogaward", &SelectionController::dialogaward);
  m.Field("rewardLoadingImages", &SelectionController::rewardLoadingImages);
  m.Field("camMoveSeconds", &SelectionController::camMoveSeconds);
  // The last four entries are working state rather than scene data.
  m.Field("cameraPosition", &SelectionController::cameraPosition);
  m.Field("skinIndex", &SelectionController::skinIndex);
  m.Field("glassesIndex", &SelectionController::glassesIndex);
  m.Field("hatIndex", &SelectionController::hatIndex);
}

namespace {
// An empty reference is skipped, so a scene that leaves out a button or panel still runs the rest
// of the calling method.
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// The three categories, by cameraPosition.
RunStatic<int>& Browsed(int category) {
  // Hands back the static itself, not a copy, because the video callback writes the browsed item
  // through it. Any number other than masks or hats means skins, and Prices and Prefix must keep
  // the same fallback.
  switch (category) {
    case SelectionController::kMasks:
      return SelectionController::checkPlayerGlassesCost;
    case SelectionController::kHats:
      return SelectionController::checkPlayerHatCost;
    default:
      return SelectionController::checkPlayerSkinCost;
  }
}
}  // namespace

// ---- Opening ----

void SelectionController::OnEnable() {
  // Without a stored name the label keeps the text and colour the scene gave it.
  if (Prefs::HasKey(keys::PlayerName)) {
    std::string name = Prefs::GetString(keys::PlayerName);
    if (NameText) {
      NameText->text = name;
      NameText->color = Color::white();
    }
    Debug::Log("Name:" + name);
  }
  int coins = Prefs::GetInt(keys::Coins);
  // Purchases spend the run-time copy: it must be the stored balance, not a figure a result
  // panel left behind or one that missed the coins a fight claim added.
  MainMenu_Script::coinsMainMenu = coins;
  SetText(coinsText, std::to_string(coins));
  SetText(gemsText, std::to_string(Prefs::GetInt(keys::Gems)));
  if (mainCamera) {
    // Clearing the pivot's local offset first makes the rig's own position the centre of the
    // orbit, which is then put on the hero.
    if (cameraPivot) cameraPivot->transform().SetLocalPosition(Vector3::zero());
    // The rig orbits the hero.
    if (player) mainCamera->transform().SetPosition(player->transform().position());
  }
  // selectButton hides the hero on the way out, so opening the screen turns it on again.
  Show(player, true);
  // Besides opening on skins, this runs the three ownership re-checks against the browsed items
  // kept in the run statics.
  skins();
}

void SelectionController::Start() {
  Debug::Log("<color=cyan>Cam Pos is:</color>" + std::to_string(cameraPosition));
  instance = Ref(this);
  // The time scale is global, so whatever value the previous scene left is set back to normal
  // speed.
  Time::SetTimeScale(1);
  ShowPrice(PriceOf(kSkins, checkPlayerSkinCost));
  skinIndex = glassesIndex = hatIndex = 0;
  // Ownership is judged from the stored values seeded here, so this comes before the equipped
  // looks are worked out and before changePlayerTexture asks whether the skin is owned.
  profile::SeedCosmeticPrices(playerTexturesCost, playerGlassesCost, playerHatCost);
  // The screen opens on the look the hero wears in play, not on skin 0: a visit that only
  // looks and goes back must not drop it. A new run starts from item 0 all the same.
  setPlayerTexture();
  setPlayerGlasses();
  setPlayerHats();
  // setPlayerTexture paints the skin but leaves the panel alone. This call also records it as the
  // browsed skin and sets the buttons and the price for it.
  changePlayerTexture(skinIndex);
  selectedCheck = false;
}

// ---- Categories ----

void SelectionController::skins() { Category(kSkins); }
void SelectionController::glasses() { Category(kMasks); }
void SelectionController::hats() { Category(kHats); }

// Changing category re-checks all three, not just the new one, since an item tried on in the
// category being left may not be owned. The select button and buy panel are put in their owned
// state first; the checks then adjust them.
void SelectionController::Category(int c) {
  ClickSound();
  cameraPosition = c;
  movingCam();
  Show(selectBtn, true);
  Show(buyPanel, false);
  checkPlayerTexture();
  checkPlayerGlasses();
  checkPlayerHats();
}

void SelectionController::movingCam() {
  if (!mCam || cameraPosition < 0) return;
  size_t c = static_cast<size_t>(cameraPosition);
  // Both lists need an entry for the category. With two views set up, choosing hats (2) leaves the
  // camera where it is.
  if (c >= pos.size() || c >= rot.size()) return;
  hero_look::MoveCamera(*mCam, pos[c], rot[c], camMoveSeconds);
}

// ---- Browsing ----

void SelectionController::changeIndex(int k) {
  ClickSound();
  if (showMesssage) showMesssage->gameObject().SetActive(false);
  // The range test covers the pose alone: with three entries in anims, item 5 takes no pose but is
  // still browsed.
  if (player && k >= 0 && k < static_cast<int>(anims.size()) && anims[k])
    hero_look::TakePose(*player, *anims[k]);
  switch (cameraPosition) {
    case kSkins:
      skinIndex = k;
      Debug::Log("check value");
      changePlayerTexture(k);
      break;
    case kMasks:
      // Hide comes before show, so that picking the item already worn (k equal to glassesIndex)
      // leaves it visible. The index changes between the two calls because the first needs the old
      // one. Hats follow the same order.
      hero_look::Show(glassesList, glassesIndex, false);
      glassesIndex = k;
      hero_look::Show(glassesList, k, true);
      changePlayerGlasses(k);
      break;
    case kHats:
      hero_look::Show(hatList, hatIndex, false);
      hatIndex = k;
      hero_look::Show(hatList, k, true);
      changePlayerHats(k);
      break;
    default:
      break;
  }
}

void SelectionController::changePlayerTexture(int v) {
  if (showMesssage) showMesssage->gameObject().SetActive(false);
  // This records the item being looked at, owned or not; buyButton, the video unlock and
  // selectButton later read it back.
  checkPlayerSkinCost = v;
  PutSkin(v);
  ShowItemState(kSkins, v);
}

void SelectionController::changePlayerGlasses(int v) {
  // Unlike skins, the model is not touched here: changeIndex has already swapped the mask objects.
  if (showMesssage) showMesssage->gameObject().SetActive(false);
  checkPlayerGlassesCost = v;
  ShowItemState(kMasks, v);
}

void SelectionController::changePlayerHats(int v) {
  if (showMesssage) showMesssage->gameObject().SetActive(false);
  checkPlayerHatCost = v;
  ShowItemState(kHats, v);
}

void SelectionController::ShowItemState(int category, int v) {
  // For an unowned hat 3, the select button goes off, the buy panel and video button come on, and
  // the price shown is entry 3 of playerHatCost. Once it is owned, the three are reversed.
  bool owned = profile::IsCosmeticOwned(Prefix(category), v);
  Show(selectBtn, owned);
  Show(buyPanel, !owned);
  Show(rewardedVideoBtn, !owned);
  // An owned item shows the price of the free item 0.
  ShowPrice(PriceOf(category, owned ? 0 : v));
}

// ---- Re-checks ----

void SelectionController::checkPlayerTexture() {
  int s = checkPlayerSkinCost;
  if (!profile::IsCosmeticOwned(keys::prefix::Players, s)) {
    // A skin that was merely tried on is dropped: with unowned skin 4 browsed, the browsed index
    // becomes 0, the hero is repainted, and ShowItemState settles the buttons, hence the early
    // return.
    changePlayerTexture(0);
    return;
  }
  Show(selectBtn, true);
  Show(buyPanel, false);
  Show(rewardedVideoBtn, false);
  PutSkin(s);
  ShowPrice(PriceOf(kSkins, 0));
  Debug::Log("T original Mat");
  skinIndex = s;
}

void SelectionController::checkPlayerGlasses() {
  int g = checkPlayerGlassesCost;
  if (profile::IsCosmeticOwned(keys::prefix::PlayersGlasses, g)) {
    Show(selectBtn, true);
    Show(buyPanel, false);
    Show(rewardedVideoBtn, false);
    ShowPrice(PriceOf(kMasks, 0));
    glassesIndex = g;
  } else {
    // A mask that is not owned comes off the hero when a category is chosen. The buttons are left
    // as the skin check set them.
    hero_look::Show(glassesList, glassesIndex, false);
    glassesIndex = 0;
  }
}

void SelectionController::checkPlayerHats() {
  int h = checkPlayerHatCost;
  if (profile::IsCosmeticOwned(keys::prefix::PlayersHats, h)) {
    Show(selectBtn, true);
    Show(buyPanel, false);
    ShowPrice(PriceOf(kHats, 0));
    hatIndex = h;
  } else {
    hero_look::Show(hatList, hatIndex, false);
    hatIndex = 0;
  }
}

void SelectionController::setPlayerTexture() {
  // Takes the browsed index and the list size and lets the equipped-look rule pick the number to
  // wear. The buttons and the browsed index are not written here.
  skinIndex = profile::EquippedLook(keys::prefix::Players, checkPlayerSkinCost,
                                    static_cast<int>(PlayerTextures.size()));
  PutSkin(skinIndex);
}

void SelectionController::setPlayerGlasses() {
  glassesIndex = profile::EquippedLook(keys::prefix::PlayersGlasses, checkPlayerGlassesCost,
                                       static_cast<int>(glassesList.size()));
  // Start has just zeroed glassesIndex, so there is no previous mask to hide by number; the whole
  // list is set instead.
  hero_look::ShowOnly(glassesList, glassesIndex);
}

void SelectionController::setPlayerHats() {
  hatIndex = profile::EquippedLook(keys::prefix::PlayersHats, checkPlayerHatCost,
                                   static_cast<int>(hatList.size()));
  hero_look::ShowOnly(hatList, hatIndex);
}

// Repaints the current skin without changing the browsed index, buttons or price.
void SelectionController::defaultTextures() { PutSkin(skinIndex); }

// ---- Buying and unlocking ----

void SelectionController::buyButton() {
  ClickSound();
  int category = cameraPosition;
  int i = BrowsedIndex(category);
  const char* prefix = Prefix(category);
  // The stored number has two meanings: a price while the item is for sale, its own index once
  // owned. Item 3 priced 500 holds 500, then 3 after purchase.
  int stored = Prefs::GetInt(keys::Family(prefix, i));
  // Below i: not a price this screen seeded. Equal: already the player's, nothing to charge.
  if (stored < i || stored == i) return;
  int p = PriceOf(category, i);
  // A reference into the run static, so the assignment after payment updates the balance other
  // screens read.
  int& coins = MainMenu_Script::coinsMainMenu.get();
  Debug::Log("cost" + std::to_string(p) + "coins" + std::to_string(coins));
  // With 450 coins a 500 price stops here and nothing is stored; with exactly 500 the purchase
  // goes through and leaves 0.
  if (coins < p) {
    if (showMesssage) showMesssage->color = kRed;
    ShowMessage("NOT ENOUGH COINS!!!");
    return;
  }
  Debug::Log("cost" + std::to_string(p));
  // Widening before the minus sign keeps the negation from overflowing for any int price. The
  // result is taken as the new balance rather than computed separately here.
  coins = profile::AddCoins(-static_cast<long long>(p));
  SetText(coinsText, std::to_string(coins));
  // The text has to be set before closeBuyPanel, which colours the message green and shows it but
  // does not write it.
  ShowMessage("Congratulations..!!!");
  Unlocked(category, i);
  closeBuyPanel();
}

void SelectionController::Unlocked(int category, int i) {
  profile::OwnCosmetic(Prefix(category), i);
  ShowPrice(PriceOf(category, 0));
  // Masks and hats are separate objects switched on while browsing; a skin is a texture on the
  // shared material, so it is painted again here.
  if (category == kSkins) PutSkin(i);
  // Owned now, by coins or by video: nothing is left to unlock.
  Show(rewardedVideoBtn, false);
}

void SelectionController::closeBuyPanel() {
  ClickSound();
  Show(buyPanel, false);
  Show(selectBtn, true);
  if (showMesssage) {
    showMesssage->color = kGreen;
    showMesssage->gameObject().SetActive(true);
  }
}

void SelectionController::ShowRewardedVideo() {
  if (!Ads_Manager::instance) return;
  // The item is fixed when the video is asked for; the reward is the player's even if the
  // screen has gone by the time it arrives.
  int category = cameraPosition;
  int i = BrowsedIndex(category);
  Ref<SelectionController> self(this);
  Ads_Manager::instance->ShowRewardedVideo([self, category, i] {
    if (!self) {
      profile::OwnCosmetic(Prefix(category), i);
      return;
    }
    // rewardedVideo reads the category and item from shared state, so both are restored first. If
    // mask 4 was requested and the player moved on to hat 2 meanwhile, mask 4 is still the one
    // unlocked.
    self->cameraPosition = category;
    Browsed(category) = i;
    self->rewardedVideo();
    Show(self->dialogaward, true);
  });
}

void SelectionController::rewardedVideo() {
  static constexpr const char* kMessages[] = {"Congratulations11..!!!", "Congratulations22..!!!",
                                              "Congratulations33..!!!"};
  int category = cameraPosition;
  // The category indexes kMessages, so anything outside 0 to 2 must leave before the lookup.
  if (category < kSkins || category > kHats) return;
  ShowMessage(kMessages[category]);
  Unlocked(category, BrowsedIndex(category));
  closeBuyPanel();
  Show(rewardedVideoBtn, false);
}

void SelectionController::WatchAdCoins() {
  if (!Ads_Manager::instance) return;
  Ref<SelectionController> self(this);
  Ads_Manager::instance->ShowRewardedVideo([self] {
    if (!self) {
      // With the screen gone there is no label to refresh, but the stored balance and its run-time
      // copy both still gain the 100 coins.
      MainMenu_Script::coinsMainMenu = profile::AddCoins(100);
      return;
    }
    Show(self->dialogaward, true);
    self->AddCoins(100);
  });
}

void SelectionController::AddCoins(int c) {
  // The profile is changed first, and the balance it returns feeds both the label and the run-time
  // copy, so the three agree.
  int coins = profile::AddCoins(c);
  SetText(coinsText, std::to_string(coins));
  MainMenu_Script::coinsMainMenu = coins;
}

// ---- Confirming and leaving ----

void SelectionController::selectButton() {
  ClickSound();
  Show(loadingPanel, true);
  selectedCheck = true;
  checkCurrentSelectedSkin = checkPlayerSkinCost.get();
  int careerMode = Prefs::GetInt(keys::CareerMode);
  // Stays -1 for a mode other than career and the two fight modes, in which case no level is
  // loaded from here.
  int target = -1;
  if (careerMode == mode::careerMode::Career)
    target = scene_id::CareerCity;
  else if (careerMode == mode::careerMode::BeatEmUp || careerMode == mode::careerMode::RingFight)
    target = scene_id::FightScene;
  if (target >= 0 && Load_Scene::instance) Load_Scene::instance->load_screen(target);
  Show(player, false);
}

void SelectionController::SuperHeroName() {
  // Stored as typed, even when empty. NameText picks it up the next time OnEnable runs.
  if (playerName) Prefs::SetString(keys::PlayerName, playerName->text);
}

void SelectionController::loadingScene() { SceneManager::LoadScene(scene_id::SelectionName); }

void SelectionController::loadLevel() {
  // Reloads the active scene by its build index.
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

void SelectionController::selectionBack() { ClickSound(); }
void SelectionController::rewardedVideoButton() { ClickSound(); }

void SelectionController::ClickSound() { hero_look::PlayClip(*this, buttonSound); }

void SelectionController::checkLoadingImages(bool on) {
  ShowLoadingImages(rewardLoadingImages, on, /*logEach=*/true);
}

// ---- Helpers ----

const std::vector<int>& SelectionController::Prices(int category) const {
  switch (category) {
    case kMasks:
      return playerGlassesCost;
    case kHats:
      return playerHatCost;
    default:
      return playerTexturesCost;
  }
}

int SelectionController::BrowsedIndex(int category) { return Browsed(category); }

const char* SelectionController::Prefix(int category) {
  switch (category) {
    case kMasks:
      return keys::prefix::PlayersGlasses;
    case kHats:
      return keys::prefix::PlayersHats;
    default:
      return keys::prefix::Players;
  }
}

std::string SelectionController::PriceListProblem(const std::vector<int>& prices, int count) {
  // Reports the first problem found. The size is tested before any entry is read, and count must
  // be at least 1 because entry 0 is read next.
  if (static_cast<int>(prices.size()) != count)
    return "should hold " + std::to_string(count) + " prices, not " + std::to_string(prices.size());
  if (prices[0] != 0) return "should start with 0 (the first item is free)";
  // A price equal to the index would read as owned, and a smaller one is refused by buyButton. For
  // {0, 5, 2} the entry 2 at index 2 is reported.
  for (int i = 1; i < count; ++i)
    if (prices[i] <= i)
      return "price " + std::to_string(i) + " (" + std::to_string(prices[i]) +
             ") would make the item free or unbuyable";
  return "";
}

int SelectionController::PriceOf(int category, int index) const {
  const std::vector<int>& prices = Prices(category);
  // An index outside the list reads as price 0 instead of running past the end.
  if (index < 0 || index >= static_cast<int>(prices.size())) return 0;
  return prices[index];
}

void SelectionController::PutSkin(int v) {
  // An index without a texture leaves the current skin on the hero.
  if (v < 0 || v >= static_cast<int>(PlayerTextures.size())) return;
  hero_look::PutTexture(PlayerMesh, PlayerTextures[v]);
}

void SelectionController::ShowPrice(int price) {
  SetText(playerTexturesPrizeText, std::to_string(price));
}

void SelectionController::ShowMessage(const std::string& text) {
  // The colour is left as it was, so callers choose it: buyButton sets red, closeBuyPanel green.
  if (!showMesssage) return;
  showMesssage->text = text;
  showMesssage->gameObject().SetActive(true);
}
