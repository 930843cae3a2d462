/*
 * Drives the hero screen through scene 6 with real profile entries, then reads back the profile,
 * the widgets and the run-time statics. An item's profile entry serves two purposes: it holds the
 * price while the item is locked and the item's own index once it is owned. That is why tests
 * grant an item by writing its index and check a purchase the same way. Several statics outlive a
 * scene load, so reopening the screen within one test shows what carries over. Tests that play a
 * video first start the ad service and load an ad; the others run without either.
 */
#include <gtest/gtest.h>

#include "hero/change_skyboxes.h"
#include "platform/animation/animator.h"
#include "tests/hero/hero_fixture.h"

namespace {

using SC = SelectionController;

// The first opening writes the price lists into the profile and raises the checkLocking flag. Item
// zero costs 0, which is also its index, so it counts as owned from the start and shows the select
// button.
TEST_F(HeroTest, FirstVisitSeedsThePricesOnceAndOwnsOnlyItemZero) {
  SC& screen = OpenHeroScreen();
  EXPECT_EQ(Prefs::GetInt(keys::checkLocking), 1);
  EXPECT_EQ(Prefs::GetInt(keys::Players(1)), 500);
  EXPECT_EQ(Prefs::GetInt(keys::PlayersGlasses(12)), screen.playerGlassesCost[12]);
  EXPECT_EQ(Prefs::GetInt(keys::PlayersHats(6)), screen.playerHatCost[6]);
  EXPECT_EQ(PriceText(), "0");
  EXPECT_TRUE(Active(screen.selectBtn));
  EXPECT_FALSE(Active(screen.buyPanel));

  // Every other item shows its price and the buy panel.
  screen.changeIndex(3);
  EXPECT_EQ(PriceText(), "1000");
  EXPECT_TRUE(Active(screen.buyPanel));
  EXPECT_TRUE(Active(screen.rewardedVideoBtn));
  EXPECT_FALSE(Active(screen.selectBtn));

  // A later visit finds the flag and writes nothing again.
  Prefs::SetInt(keys::Players(1), 1);
  // 777 is neither this hat's index nor a seeded price, so it survives only if the second opening
  // skips the seeding altogether.
  Prefs::SetInt(keys::PlayersHats(2), 777);
  OpenHeroScreen();
  EXPECT_EQ(Prefs::GetInt(keys::Players(1)), 1);
  EXPECT_EQ(Prefs::GetInt(keys::PlayersHats(2)), 777);
}

// One opening balance, and whether the 500-coin skin can be bought with it.
struct BuyCase {
  int coins;
  bool bought;
};
class HeroBuyTest : public HeroTest, public ::testing::WithParamInterface<BuyCase> {};

// Runs the purchase at the boundary: 500 coins are just enough and leave 0, 499 must change
// nothing, and 2000 leave 1500.
TEST_P(HeroBuyTest, ASkinCostsExactlyItsPrice) {
  Prefs::SetInt(keys::Coins, GetParam().coins);
  SC& screen = OpenHeroScreen();
  screen.changeIndex(1);  // 500 coins
  screen.buyButton();
  Text& message = *screen.showMesssage;
  EXPECT_TRUE(message.gameObject().activeSelf());
  if (GetParam().bought) {
    EXPECT_EQ(Prefs::GetInt(keys::Coins), GetParam().coins - 500);
    // The run-time copy of the balance has to follow the stored one, because other screens read
    // the static.
    EXPECT_EQ(MainMenu_Script::coinsMainMenu.get(), GetParam().coins - 500);
    // The price 500 has been replaced by the index 1, which marks the skin as owned.
    EXPECT_EQ(Prefs::GetInt(keys::Players(1)), 1);
    EXPECT_EQ(message.text, "Congratulations..!!!");
    EXPECT_EQ(message.color, Color(0, 1, 0, 1));
    EXPECT_EQ(PriceText(), "0");
    EXPECT_EQ(screen.coinsText->text, std::to_string(GetParam().coins - 500));
    EXPECT_TRUE(Active(screen.selectBtn));
    EXPECT_FALSE(Active(screen.buyPanel));
    EXPECT_FALSE(Active(screen.rewardedVideoBtn));
    // Owned now: a second press charges nothing.
    screen.buyButton();
    // With 2000 coins a second charge would be affordable and would leave 1000, so the 1500
    // expected here proves that ownership is checked before the price.
    EXPECT_EQ(Prefs::GetInt(keys::Coins), GetParam().coins - 500);
  } else {
    EXPECT_EQ(Prefs::GetInt(keys::Coins), GetParam().coins);
    EXPECT_EQ(Prefs::GetInt(keys::Players(1)), 500);
    EXPECT_EQ(message.text, "NOT ENOUGH COINS!!!");
    EXPECT_EQ(message.color, Color(1, 0, 0, 1));
    EXPECT_TRUE(Active(screen.buyPanel));
    EXPECT_TRUE(Active(screen.rewardedVideoBtn));
  }
  // The log carries the balance from before the charge, in both outcomes: for 2000 coins it must
  // contain cost500coins2000.
  EXPECT_TRUE(LogContains("cost500coins" + std::to_string(GetParam().coins)));
}
INSTANTIATE_TEST_SUITE_P(Balances, HeroBuyTest,
                         ::testing::Values(BuyCase{500, true}, BuyCase{499, false},
                                           BuyCase{2000, true}));

TEST_F(HeroTest, PurchasesSpendTheStoredBalanceNotAFigureLeftByAResultPanel) {
  // A 2x reward panel leaves the run-time copy above the stored balance.
  Prefs::SetInt(keys::Coins, 100);
  MainMenu_Script::coinsMainMenu = 5000;
  SC& screen = OpenHeroScreen();
  // Opening the screen resets the run-time copy from the profile, so the 5000 is gone before
  // anything can be bought with it.
  EXPECT_EQ(MainMenu_Script::coinsMainMenu.get(), 100);
  screen.changeIndex(1);
  screen.buyButton();
  EXPECT_EQ(screen.showMesssage->text, "NOT ENOUGH COINS!!!");
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 100);
}

// Two purchases of 300 from different categories take 1000 coins down to 400. Each writes its
// index into its own family of keys, and the skin being worn stays as it was.
TEST_F(HeroTest, MasksAndHatsBuyFromTheirOwnListsWithoutTouchingTheSkin) {
  Prefs::SetInt(keys::Coins, 1000);
  SC& screen = OpenHeroScreen();
  screen.glasses();
  screen.changeIndex(2);  // 300
  EXPECT_TRUE(Active(screen.glassesList, 2));
  EXPECT_FALSE(Active(screen.glassesList, 0));
  EXPECT_EQ(PriceText(), "300");
  screen.buyButton();
  EXPECT_EQ(Prefs::GetInt(keys::PlayersGlasses(2)), 2);
  screen.hats();
  screen.changeIndex(1);  // 300
  screen.buyButton();
  EXPECT_EQ(Prefs::GetInt(keys::PlayersHats(1)), 1);
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 400);
  EXPECT_EQ(Skin(), "HeroSkin0");
}

// Changing the category runs an ownership check on the browsed item: a locked one falls back to
// item zero here, while an owned one stays on.
TEST_F(HeroTest, BrowsingALockedSkinShowsItUntilTheCategoryChanges) {
  SC& screen = OpenHeroScreen();
  screen.changeIndex(5);
  EXPECT_EQ(Skin(), "HeroSkin5");
  // This static follows browsing even for a locked skin, so it must be put back when the category
  // changes, as the check after glasses() confirms.
  EXPECT_EQ(SC::checkPlayerSkinCost.get(), 5);
  EXPECT_EQ(screen.skinIndex, 5);
  screen.glasses();
  EXPECT_EQ(Skin(), "HeroSkin0");
  EXPECT_EQ(SC::checkPlayerSkinCost.get(), 0);
  EXPECT_TRUE(Active(screen.selectBtn));

  // An owned skin stays through the re-check.
  Prefs::SetInt(keys::Players(4), 4);
  screen.skins();
  screen.changeIndex(4);
  screen.hats();
  // Skin 4 was granted by writing its index, so the same category change that removed skin 5
  // leaves this one on.
  EXPECT_EQ(Skin(), "HeroSkin4");
  EXPECT_TRUE(LogContains("T original Mat"));

  // A browsed locked mask is taken off again.
  screen.glasses();
  screen.changeIndex(7);
  EXPECT_TRUE(Active(screen.glassesList, 7));
  screen.skins();
  EXPECT_FALSE(Active(screen.glassesList, 7));
  // The index goes back together with the mesh; otherwise the next purchase would aim at a mask
  // that is no longer shown.
  EXPECT_EQ(screen.glassesIndex, 0);
}

TEST_F(HeroTest, ItemButtonsTakeTheirPoseAndTheCameraGlidesToTheCategoryView) {
  SC& screen = OpenHeroScreen();
  screen.glasses();
  screen.changeIndex(3);
  auto* animator = screen.player->GetComponent<Animator>();
  // Stops the test here if no controller was set, since the next line dereferences it.
  ASSERT_TRUE(animator->runtimeAnimatorController());
  EXPECT_EQ(animator->runtimeAnimatorController()->name, "HeroPose3");
  Transform& cam = screen.mCam->transform();
  // The glide is sampled twice: after 0.5 s the camera must still be on its way, and after 1.1 s
  // in total it must sit exactly on the masks view.
  StepSeconds(0.5);
  EXPECT_NE(cam.localPosition(), screen.pos[SC::kMasks]);
  StepSeconds(0.6);
  EXPECT_EQ(cam.localPosition(), screen.pos[SC::kMasks]);
  // Rotation is compared as an angle with a tolerance of 0.1 degrees, since rounding makes an
  // exact quaternion match unreliable.
  EXPECT_LT(Quaternion::Angle(cam.localRotation(), Quaternion::Euler(screen.rot[SC::kMasks])), 0.1f);
}

// Skin 2 and hat 3 are owned and mask 4 is only browsed, so confirming must keep the first two and
// drop the mask.
TEST_F(HeroTest, TheScreenOpensOnTheEquippedLookByTheEquippedLookRule) {
  SC& screen = OpenHeroScreen();
  // The ownership entries are written after the first opening, because that opening seeds the same
  // keys with prices.
  Prefs::SetInt(keys::Players(2), 2);
  Prefs::SetInt(keys::PlayersHats(3), 3);
  screen.changeIndex(2);
  screen.glasses();
  screen.changeIndex(4);  // browsed, never bought
  screen.hats();
  screen.changeIndex(3);
  screen.selectButton();
  EXPECT_TRUE(SC::selectedCheck.get());
  EXPECT_EQ(SC::checkCurrentSelectedSkin.get(), 2);
  StepFrames(10);
  // Mode 1 leads to scene 5. The departure has to be complete before the screen is opened again,
  // or the checks below would not prove that the look survives a scene change.
  ASSERT_EQ(ActiveScene(), 5);

  SC& again = OpenHeroScreen();
  EXPECT_EQ(Skin(), "HeroSkin2");
  EXPECT_TRUE(Active(again.glassesList, 0));
  EXPECT_FALSE(Active(again.glassesList, 4));
  EXPECT_TRUE(Active(again.hatList, 3));
  EXPECT_EQ(again.hatIndex, 3);
  // Opening the screen consumes the confirmation flag, so the third opening below runs without
  // one.
  EXPECT_FALSE(SC::selectedCheck.get());

  // Looking in again without a new confirmation shows the same look, as owned.
  SC& third = OpenHeroScreen();
  EXPECT_EQ(Skin(), "HeroSkin2");
  EXPECT_EQ(third.skinIndex, 2);
  EXPECT_EQ(SC::checkPlayerSkinCost.get(), 2);
  EXPECT_TRUE(Active(third.hatList, 3));
  EXPECT_EQ(PriceText(), "0");
  EXPECT_TRUE(Active(third.selectBtn));
  EXPECT_FALSE(Active(third.buyPanel));
  EXPECT_FALSE(Active(third.rewardedVideoBtn));

  // A reward equips a skin without the screen: the next opening shows it.
  Prefs::SetInt(keys::Players(6), 6);
  // Imitates a reward given elsewhere: the profile entry makes skin 6 owned and the static makes
  // it the equipped one. Both are needed, since a locked skin would not stay on.
  SC::checkPlayerSkinCost = 6;
  OpenHeroScreen();
  EXPECT_EQ(Skin(), "HeroSkin6");
}

// A career mode in the profile and the build index of the scene that must be active after
// confirming.
struct ConfirmCase {
  int careerMode;
  int scene;
};
class HeroConfirmTest : public HeroTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(HeroConfirmTest, SelectLeavesForTheModeOfTheProfile) {
  SC& screen = OpenHeroScreen(1);
  // The mode is changed after the screen was opened with mode 1, so the destination has to come
  // from CareerMode as it stands when the button is pressed.
  Prefs::SetInt(keys::CareerMode, GetParam().careerMode);
  screen.selectButton();
  EXPECT_TRUE(screen.loadingPanel->activeSelf());
  EXPECT_FALSE(screen.player->activeSelf());
  EXPECT_TRUE(SC::selectedCheck.get());
  // Gives the scene change twenty frames to finish; the checks above already hold in the frame of
  // the press.
  StepFrames(20);
  EXPECT_EQ(ActiveScene(), GetParam().scene);
}
// Modes 2 and 3 share scene 8. Mode 0 has no destination of its own, so the active scene is still
// 6, the selection scene.
INSTANTIATE_TEST_SUITE_P(Modes, HeroConfirmTest,
                         ::testing::Values(ConfirmCase{1, 5}, ConfirmCase{2, 8}, ConfirmCase{3, 8},
                                           ConfirmCase{0, 6}));

// The scene is loaded by hand because OpenHeroScreen dereferences the controller it finds, and
// with CareerSelection at 0 there must be none.
TEST_F(HeroTest, ParkingShowsTheVehicleHalf) {
  Prefs::SetInt(keys::CareerSelection, 0);
  rt().LoadSceneNow(6);
  StepFrames(1);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_TRUE(GameObject::Find("VehicleSelection"));
  EXPECT_FALSE(GameObject::Find("PlayerSelection"));
}

// Shows the same video twice: closed early it must leave the hat at its price, and watched through
// it must replace the price with the index 4.
TEST_F(HeroTest, VideoUnlockOwnsTheBrowsedHatOnlyWhenTheRewardArrives) {
  StartedService();
  LoadMaxReady(AdFormat::Rewarded);
  SC& screen = OpenHeroScreen();
  screen.hats();
  screen.changeIndex(4);
  // The simulated user's action is set before the video is shown and applies to that video only;
  // the second one runs to its reward.
  sim().SetNextUserAction(SimUserAction::Close);
  screen.ShowRewardedVideo();
  StepSeconds(6);
  EXPECT_EQ(Prefs::GetInt(keys::PlayersHats(4)), screen.playerHatCost[4]);
  EXPECT_TRUE(Active(screen.rewardedVideoBtn));

  // The closed video used up the loaded ad, so another must be ready before the second attempt.
  LoadMaxReady(AdFormat::Rewarded);
  screen.ShowRewardedVideo();
  StepSeconds(6);
  EXPECT_EQ(Prefs::GetInt(keys::PlayersHats(4)), 4);
  EXPECT_FALSE(Active(screen.rewardedVideoBtn));
  EXPECT_TRUE(Active(screen.dialogaward));
  EXPECT_EQ(screen.showMesssage->text, "Congratulations33..!!!");
  EXPECT_EQ(screen.showMesssage->color, Color(0, 1, 0, 1));
  EXPECT_EQ(PriceText(), "0");
}

// Calls the reward handler directly, with no ad involved, once for each category.
TEST_F(HeroTest, UnlockMessagesNameTheCategory) {
  SC& screen = OpenHeroScreen();
  const char* messages[] = {"Congratulations11..!!!", "Congratulations22..!!!",
                            "Congratulations33..!!!"};
  for (int c = 0; c < 3; ++c) {
    if (c == SC::kSkins) screen.skins();
    if (c == SC::kMasks) screen.glasses();
    if (c == SC::kHats) screen.hats();
    screen.changeIndex(5);
    screen.rewardedVideo();
    EXPECT_EQ(screen.showMesssage->text, messages[c]);
    // A free unlock writes the same ownership mark as a purchase: index 5 in the key family of the
    // current category.
    EXPECT_EQ(Prefs::GetInt(keys::Family(SC::Prefix(c), 5)), 5) << c;
  }
  // The skin unlocked in the first round is owned, so it stays on through the later category
  // changes.
  EXPECT_EQ(Skin(), "HeroSkin5");
}

// The credit goes on top of the stored balance, 40 + 100 = 140, and must reach the profile, the
// run-time copy and the label alike.
TEST_F(HeroTest, CoinVideoCreditsOneHundredOnTheReward) {
  StartedService();
  LoadMaxReady(AdFormat::Rewarded);
  Prefs::SetInt(keys::Coins, 40);
  SC& screen = OpenHeroScreen();
  screen.WatchAdCoins();
  StepSeconds(6);
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 140);
  EXPECT_EQ(MainMenu_Script::coinsMainMenu.get(), 140);
  EXPECT_EQ(screen.coinsText->text, "140");
  EXPECT_TRUE(Active(screen.dialogaward));
}

// Nothing starts the ad service here, so neither video button may unlock the skin or credit coins.
TEST_F(HeroTest, WithoutTheAdServiceVideosDoNothing) {
  SC& screen = OpenHeroScreen();
  screen.changeIndex(3);
  screen.ShowRewardedVideo();
  screen.WatchAdCoins();
  StepSeconds(3);
  EXPECT_EQ(Prefs::GetInt(keys::Players(3)), screen.playerTexturesCost[3]);
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 0);
}

// The profile is filled before the opening because the labels are read from it at that point.
TEST_F(HeroTest, NameAndBalancesOnOpening) {
  Prefs::SetString(keys::PlayerName, "Nova");
  Prefs::SetInt(keys::Coins, 321);
  Prefs::SetInt(keys::Gems, 7);
  SC& screen = OpenHeroScreen();
  EXPECT_EQ(screen.NameText->text, "Nova");
  EXPECT_TRUE(LogContains("Name:Nova"));
  EXPECT_EQ(screen.coinsText->text, "321");
  EXPECT_EQ(screen.gemsText->text, "7");
  EXPECT_TRUE(LogContains("<color=cyan>Cam Pos is:</color>0"));
  screen.playerName->SubmitText("Blaze");
  // Submitting the name field writes straight back to the profile, without confirming the screen.
  EXPECT_EQ(Prefs::GetString(keys::PlayerName), "Blaze");
}

// The chosen index lives in a static, so a freshly loaded scene shows place 2 again without a new
// choice.
TEST_F(HeroTest, EnvironmentChoiceShowsOnePlaceAndOutlivesTheScene) {
  OpenHeroScreen();
  auto* skyboxes = FindObjectOfType<changeSkyboxes>();
  ASSERT_TRUE(skyboxes);
  skyboxes->checkSkyboxIndex(2);
  EXPECT_EQ(changeSkyboxes::skyboxIndex.get(), 2);
  // Checks all four places, so a previous choice left switched on would fail as well.
  for (int e = 0; e < 4; ++e) EXPECT_EQ(Active(skyboxes->Selected_Skybox, e), e == 2) << e;
  OpenHeroScreen();
  EXPECT_TRUE(Active(FindObjectOfType<changeSkyboxes>()->Selected_Skybox, 2));
}

// A price equal to its own index could not be told from the ownership mark, as with 1 at index 1.
// Item zero must cost 0 to be owned from the start, and the list needs one price for each item.
TEST(HeroPrices, ListsThatWouldMisreadOwnershipAreRejected) {
  EXPECT_EQ(SC::PriceListProblem({0, 500, 800}, 3), "");
  EXPECT_NE(SC::PriceListProblem({0, 500}, 3), "");
  EXPECT_NE(SC::PriceListProblem({10, 500, 800}, 3), "");
  EXPECT_NE(SC::PriceListProblem({0, 1, 800}, 3), "");  // would read as owned
  EXPECT_NE(SC::PriceListProblem({0, 500, 0}, 3), "");  // would be unbuyable
}

}  // namespace
