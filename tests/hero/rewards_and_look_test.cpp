/*
 * Tests the handing out of reward items and the dressing of the fight hero. A reward panel draws
 * its offer when its object becomes active; a claim writes the item to Prefs, records it as the
 * current choice and swaps the buttons on the controller it serves. PlayerLook reads the same keys
 * and the static choice on SelectionController to pick a skin and a mask, so both halves meet in
 * that stored state. A skin or mask is owned when its key holds its own index; otherwise the key
 * holds a price. Where the first draw matters, the panel stays inactive until its lists are
 * filled.
 */
#include <gtest/gtest.h>

#include "hero/hero_look.h"
#include "hero/player_look.h"
#include "hero/reward_superhero.h"
#include "hero/reward_vehicles.h"
#include "hero/selection_controller.h"
#include "hero/shop_script.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "world/camera_follow.h"
#include "shell/game_dialog.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Stand-ins for the fight and career controllers, publishing the names the rewards use.
class BEU_PanelsManager : public Behaviour {
 public:
  Ref<GameObject> successBtns, rewardBtns, CongratsPanel;
  std::vector<Ref<GameObject>> maskImages;
  // The class sits in an unnamed namespace, so the reward code can only reach these fields through
  // the strings given here. Change a string and the claim no longer finds its buttons.
  static void Bind(MethodTable<BEU_PanelsManager>& m) {
    m.Field("successBtns", &BEU_PanelsManager::successBtns);
    m.Field("rewardBtns", &BEU_PanelsManager::rewardBtns);
    m.Field("CongratsPanel", &BEU_PanelsManager::CongratsPanel);
    m.Field("maskImages", &BEU_PanelsManager::maskImages);
  }
};
class CareerGamePlayManager : public Behaviour {
 public:
  Ref<GameObject> successBtns, rewardBtns;
  static void Bind(MethodTable<CareerGamePlayManager>& m) {
    m.Field("successBtns", &CareerGamePlayManager::successBtns);
    m.Field("rewardBtns", &CareerGamePlayManager::rewardBtns);
  }
};

class RewardsTest : public RuntimeTest {
 protected:
  // Names run from prefix0 to prefix(n-1), so an object's suffix equals its index in the list. A
  // null parent puts the objects at the root.
  std::vector<Ref<GameObject>> Objects(const std::string& prefix, int n, GameObject* parent,
                                       bool active = false) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < n; ++i) {
      GameObject& o =
          MakeObject(prefix + std::to_string(i), parent ? &parent->transform() : nullptr);
      o.SetActive(active);
      out.push_back(Ref(&o));
    }
    return out;
  }
  static MaterialPtr Body(const std::string& name) { return std::make_shared<Material>(name); }
  // Success buttons start hidden and reward buttons are left as created, so a claim has to change
  // both flags to pass the checks.
  template <class Panel>
  Panel& PanelButtons() {
    auto& p = MakeObject(typeid(Panel).name()).AddComponent<Panel>();
    p.successBtns = Ref(&MakeObject("successBtns"));
    p.successBtns->SetActive(false);
    p.rewardBtns = Ref(&MakeObject("rewardBtns"));
    return p;
  }
  // Counts each object's own flag, not its state in the hierarchy, so items under an inactive
  // parent still count.
  static int ActiveCount(const std::vector<Ref<GameObject>>& list) {
    int n = 0;
    for (auto& o : list) n += o->activeSelf();
    return n;
  }
};

TEST_F(RewardsTest, HeroOfferShowsOneItemAndItsClaimMakesItTheChoice) {
  GameObject& panel = MakeObject("RewardPanel");
  // Keeps the offer from being drawn while the textures and lists are still empty; the loop below
  // switches the panel on.
  panel.SetActive(false);
  rt().BeginConstruction();
  auto& reward = panel.AddComponent<rewardSuperhero>();
  MaterialPtr preview = Body("PreviewHero");
  reward.PlayerMat = preview;
  GameObject& previewHero = MakeObject("PreviewHero");
  for (int i = 0; i < keys::kSkinCount; ++i)
    reward.PlayerTextures.push_back("Skin" + std::to_string(i));
  reward.masks = Objects("PreviewMask", keys::kGlassesCount, &previewHero);
  // The icons start active, so finding just one active later proves that the panel hid the others.
  // The preview masks start inactive instead.
  reward.skinImage = Objects("SkinIcon", keys::kSkinCount, nullptr, true);
  reward.masksImage = Objects("MaskIcon", keys::kGlassesCount, nullptr, true);
  reward.rewardTitle = Ref(&MakeObject("Title").AddComponent<Text>());
  rt().EndConstruction();
  auto& career = PanelButtons<CareerGamePlayManager>();

  bool sawSkin = false, sawMask = false;
  // Forty draws make it very unlikely that one kind is missed: with an even draw the chance would
  // be 2 in 2^40.
  for (int round = 0; round < 40; ++round) {
    panel.SetActive(true);
    int i = reward.randomIndex;
    if (reward.randomReward == rewardSuperhero::kSkin) {
      sawSkin = true;
      EXPECT_EQ(reward.rewardTitle->text, "SKIN");
      EXPECT_EQ(hero_look::TextureOf(preview), "Skin" + std::to_string(i));
      // Summing both icon lists means a skin offer must hide the mask icons too, not only the
      // other skins.
      EXPECT_EQ(ActiveCount(reward.skinImage) + ActiveCount(reward.masksImage), 1);
      EXPECT_TRUE(reward.skinImage[i]->activeSelf());
    } else {
      sawMask = true;
      EXPECT_EQ(reward.rewardTitle->text, "MASK");
      // A mask shown in an earlier round must have been taken off again, or this count would rise
      // above 1.
      EXPECT_EQ(ActiveCount(reward.masks), 1);
      EXPECT_TRUE(reward.masks[i]->activeSelf());
      EXPECT_TRUE(reward.masksImage[i]->activeSelf());
    }
    // Switching off here makes the next SetActive(true) a real activation, which draws a new
    // offer.
    panel.SetActive(false);
  }
  EXPECT_TRUE(sawSkin && sawMask);

  // Claimed on the career panel: the panel's buttons swap and the item is the choice.
  reward.randomReward = rewardSuperhero::kMask;
  // Overrides the last random draw so that the key and the choice can be checked against a known
  // item.
  reward.randomIndex = 9;
  reward.giveReward();
  EXPECT_TRUE(career.successBtns->activeSelf());
  EXPECT_FALSE(career.rewardBtns->activeSelf());
  // The key for mask 9 now holds 9, its own index, which is how ownership is recorded.
  EXPECT_EQ(Prefs::GetInt(keys::PlayersGlasses(9)), 9);
  EXPECT_EQ(SelectionController::checkPlayerGlassesCost.get(), 9);
}

TEST_F(RewardsTest, AnOwnedItemCanBeOfferedAndClaimingItOnlyChangesTheChoice) {
  auto& reward = MakeObject("RewardPanel").AddComponent<rewardSuperhero>();
  auto& fight = PanelButtons<BEU_PanelsManager>();
  reward.randomReward = rewardSuperhero::kSkin;
  reward.randomIndex = 0;
  // Starts from a different choice, so that the 0 expected below can only come from the claim.
  SelectionController::checkPlayerSkinCost = 6;
  // The fight panel has its own claim method; giveReward in the test above serves the career
  // panel.
  reward.BEUgiveReward();
  EXPECT_EQ(Prefs::GetInt(keys::Players(0)), 0);
  EXPECT_EQ(SelectionController::checkPlayerSkinCost.get(), 0);
  EXPECT_TRUE(fight.successBtns->activeSelf());
  EXPECT_FALSE(fight.rewardBtns->activeSelf());
}

TEST_F(RewardsTest, VehicleClaimOwnsTheVehicleAndSpawnsItNext) {
  GameObject& dialogObject = MakeObject("Game_Dialog");
  auto& dialog = dialogObject.AddComponent<Game_Dialog>();
  dialog.successBtns = Ref(&MakeObject("successBtns"));
  dialog.successBtns->SetActive(false);
  dialog.rewardBtns = Ref(&MakeObject("rewardBtns"));
  GameObject& panel = MakeObject("VehicleReward");
  panel.SetActive(false);
  auto& reward = panel.AddComponent<rewardVehicles>();
  // The cars start inactive and the panel is still off, so the one active car counted below was
  // shown by the activation.
  reward.vehicleList = Objects("Car", keys::kVehicleCount, &panel);
  panel.SetActive(true);
  EXPECT_EQ(ActiveCount(reward.vehicleList), 1);
  EXPECT_TRUE(reward.vehicleList[reward.randomIndex]->activeSelf());

  reward.randomIndex = 6;
  reward.giveReward();
  // Vehicles mark ownership with 1, unlike skins and masks, which store their index. The index
  // goes to enableCars instead.
  EXPECT_EQ(Prefs::GetInt(keys::Vehicles(6)), 1);
  EXPECT_EQ(Prefs::GetInt(keys::enableCars), 6);
  EXPECT_TRUE(dialog.successBtns->activeSelf());
  EXPECT_FALSE(dialog.rewardBtns->activeSelf());
}

// No ad service is started here, yet the bonus of 100 is paid: 25 becomes 125 in the stored
// balance and in the run-time copy.
TEST_F(RewardsTest, ShopBonusPaysWithoutAnAdService) {
  Prefs::SetInt(keys::Coins, 25);
  auto& shop = MakeObject("Shop").AddComponent<ShopScript>();
  shop.CongratsPanel = Ref(&MakeObject("Congrats"));
  shop.CongratsPanel->SetActive(false);
  // The shop needs a frame to publish its instance and to load the stored coins into the run-time
  // copy.
  StepFrames(1);
  EXPECT_EQ(ShopScript::instance.get().get(), &shop);
  EXPECT_EQ(MainMenu_Script::coinsMainMenu.get(), 25);
  shop.WatchAdCoins();
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 125);
  EXPECT_EQ(MainMenu_Script::coinsMainMenu.get(), 125);
  EXPECT_TRUE(shop.CongratsPanel->activeSelf());
}

// The fight hero with stand-ins for the fight HUD and the fight camera's confetti.
class PlayerLookTest : public RewardsTest {
 protected:
  // Set the Prefs keys and static choices before calling this, because the hero is dressed during
  // the frame stepped at the end. Another call builds a second hero and points hud at a new HUD.
  PlayerLook& FightHero() {
    rt().BeginConstruction();
    GameObject& hero = MakeObject("FightHero");
    auto& look = hero.AddComponent<PlayerLook>();
    look.PlayerMesh = Body("HeroBody");
    for (int i = 0; i < keys::kSkinCount; ++i)
      look.PlayerMaterial.push_back("Skin" + std::to_string(i));
    look.glassesList = Objects("Mask", keys::kGlassesCount, &hero);
    // Mask 0 is worn at the start, so a change of mask must also take this one off.
    look.glassesList[0]->SetActive(true);
    rt().EndConstruction();
    hud = &MakeObject("FightHud").AddComponent<BEU_PanelsManager>();
    // Twelve icons serve masks 1 to 12. Mask 0 has none, so mask n uses icon n-1.
    hud->maskImages = Objects("MaskIcon", 12, nullptr);
    StepFrames(1);
    return look;
  }
  BEU_PanelsManager* hud = nullptr;
};

TEST_F(PlayerLookTest, DressesTheHeroByTheEquippedLookRule) {
  // Keys equal to their index mark skin 3 and mask 5 as owned, so the choices set below are
  // honoured.
  Prefs::SetInt(keys::Players(3), 3);
  Prefs::SetInt(keys::PlayersGlasses(5), 5);
  SelectionController::checkPlayerSkinCost = 3;
  SelectionController::checkPlayerGlassesCost = 5;
  PlayerLook& look = FightHero();
  EXPECT_EQ(hero_look::TextureOf(look.PlayerMesh), "Skin3");
  EXPECT_TRUE(look.glassesList[5]->activeSelf());
  EXPECT_FALSE(look.glassesList[0]->activeSelf());
  EXPECT_EQ(look.currentMask.get(), look.glassesList[5].get());
  EXPECT_TRUE(LogContains("<color=pink>Player Texture: </color>3"));

  // A choice whose key still holds its price shows item 0.
  SelectionController::checkPlayerSkinCost = 4;
  // Key 4 holds 1250 rather than 4, so skin 4 is locked and skin 0 is worn. The log line prints
  // the stored number, not the chosen index.
  Prefs::SetInt(keys::Players(4), 1250);
  PlayerLook& other = FightHero();
  EXPECT_EQ(hero_look::TextureOf(other.PlayerMesh), "Skin0");
  EXPECT_TRUE(LogContains("<color=pink>Player Texture: </color>1250"));
}

TEST_F(PlayerLookTest, ADroppedMaskIsPutOnAndItsHudIconShown) {
  PlayerLook& look = FightHero();
  GameObject& drop = MakeObject("Mask7(Clone)");
  GameObject& wall = MakeObject("Wall");
  // An object whose name is not that of a dropped mask must change nothing: num stays 0 and mask 0
  // stays on.
  look.OnTriggerWith(wall);
  EXPECT_TRUE(look.glassesList[0]->activeSelf());
  EXPECT_EQ(look.num, 0);
  look.OnTriggerWith(drop);
  EXPECT_FALSE(drop.activeSelf());
  EXPECT_EQ(look.num, 7);
  EXPECT_TRUE(look.glassesList[7]->activeSelf());
  EXPECT_FALSE(look.glassesList[0]->activeSelf());
  EXPECT_EQ(look.currentMask.get(), look.glassesList[7].get());
  // Mask 7 lights icon 6, because the icon list starts at mask 1.
  EXPECT_TRUE(hud->maskImages[6]->activeSelf());
  EXPECT_EQ(ActiveCount(hud->maskImages), 1);
}

TEST_F(PlayerLookTest, PickDropShowsTheConfettiForTwoSeconds) {
  auto& confetti = CameraFollow::confettiParticle;  // the fight camera's, linked with the scenes
  PlayerLook& look = FightHero();
  GameObject& particle = MakeObject("Confetti");
  particle.SetActive(false);
  // The reference writes straight to CameraFollow's static field, which is where the hero looks
  // for the confetti.
  confetti = Ref(&particle);
  GameObject& pick = MakeObject("Pick");
  // The tag selects this branch; the name "Pick" would not match a dropped mask.
  pick.tag = "pickdrop";
  look.OnTriggerWith(pick);
  EXPECT_TRUE(particle.activeSelf());
  EXPECT_TRUE(look.glassesList[0]->activeSelf());  // the worn mask comes back at once
  // Steps just past the two seconds after which the confetti is hidden.
  StepSeconds(2.1);
  EXPECT_FALSE(particle.activeSelf());
}

// A result of 0 means "no dropped mask". The cases cover both ends of the range, a missing clone
// suffix, a leading zero, a non-digit, no number at all and another prefix.
TEST(DroppedMaskNames, OnlyClonesOfMasksOneToTwelveCount) {
  struct Case {
    const char* name;
    int n;
  };
  for (Case c : {Case{"Mask1(Clone)", 1}, Case{"Mask12(Clone)", 12}, Case{"Mask13(Clone)", 0},
                 Case{"Mask0(Clone)", 0}, Case{"Mask7", 0}, Case{"Mask07(Clone)", 0},
                 Case{"MaskX(Clone)", 0}, Case{"Mask(Clone)", 0}, Case{"Cape7(Clone)", 0}}) {
    EXPECT_EQ(PlayerLook::DroppedMaskNumber(c.name), c.n) << c.name;
  }
}

}  // namespace
