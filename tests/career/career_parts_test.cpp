// The hero's mission handler (cash, pick-ups, the rescue and its carry), the special attacks
// and their shared cool-down, the floating pop-ups, and the cash panels.
#include "career/cash_reward_panels.h"
#include "career/custam_attacks.h"
#include "career/player_handler.h"
#include "career/statement.h"
#include "platform/kits/effects/fire_effect.h"
#include "shell/reward_routines.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/render/render.h"
#include "tests/career/career_fixture.h"

namespace {

TEST_F(CareerTest, CashPaysNinetyToOneThirtyInStepsOfTenAndGoes) {
  Start(3);
  Prefs::SetInt(keys::Coins, 0);
  GameObject& cash = Obj("Cash1");
  Place(cash.transform().position() - Vector3{0, 1, 0});
  StepFrames(3);
  const int coins = Prefs::GetInt(keys::Coins);
  EXPECT_GE(coins, 90);
  EXPECT_LE(coins, 130);
  EXPECT_EQ(coins % 10, 0);
  EXPECT_FALSE(cash.activeSelf());
  EXPECT_EQ(TextOf("CoinsText"), std::to_string(coins));
  EXPECT_EQ(TextOf("FloatingText0"), "+" + std::to_string(coins));
}

TEST_F(CareerTest, RescuingThePersonCarriesHimInFlightToTheHospital) {
  Start(1);
  GameObject& man = Obj("InjuredMan");
  Place(man.transform().position());
  StepFrames(3);
  EXPECT_TRUE(Active("RescueButton"));
  EXPECT_TRUE(Active("FadeImage"));
  StepSeconds(1.2);
  Tap("RescueButton");
  EXPECT_FALSE(Get<Button>("RescueButton").IsInteractable());
  StepSeconds(3.1);
  EXPECT_TRUE(Player_Handler::ikActive.get());
  EXPECT_FALSE(man.activeSelf());
  StepSeconds(1);
  EXPECT_TRUE(Active("Mission0"));
  EXPECT_TRUE(Player_Handler::pickedObject.get());
  EXPECT_TRUE(Active("MissionHead"));
  // The camera looks at the hospital for three seconds, the hero out of sight, then comes back.
  StepFrames(2);
  EXPECT_FALSE(Hero().activeSelf());
  EXPECT_TRUE(Camera::main()->GetComponent<FollowTargetCamera>()->isActiveAndEnabled());
  EXPECT_EQ(Camera::main()->GetComponent<FollowTargetCamera>()->target.get(), &Obj("HospitalCutSceneTarget"));
  StepSeconds(3.1);
  EXPECT_TRUE(Hero().activeSelf());
  EXPECT_FALSE(Camera::main()->GetComponent<FollowTargetCamera>()->isActiveAndEnabled());
  // In his arms: the walking copy on foot, the flying copy in flight.
  EXPECT_TRUE(Obj("CarriedMan").activeSelf());
  Hero().GetComponent<FlyingController>()->TakeOff();
  StepFrames(2);
  EXPECT_FALSE(Obj("CarriedMan").activeSelf());
  EXPECT_TRUE(Obj("FlyingMan").activeSelf());
  Place(Obj("M0 Hospital").transform().position());
  StepFrames(3);
  EXPECT_TRUE(Active("SuccessPanel"));
  EXPECT_FALSE(Player_Handler::ikActive.get());
  EXPECT_FALSE(Obj("FlyingMan").activeSelf());
}

TEST_F(CareerTest, APickUpGrantsItsMaskOrSkinForTheScene) {
  Start(3);
  auto& handler = *Player_Handler::instance.get();
  std::vector<Ref<GameObject>> images;
  for (int i = 0; i < 23; ++i) {
    GameObject& img = MakeObject("MaskImage" + std::to_string(i));
    img.SetActive(false);
    images.push_back(Ref(&img));
  }
  handler.maskImages = images;
  GameObject& five = MakeObject("5");
  handler.watchAd_Pickup = true;
  handler.ProcessTriggerEnter(five);
  EXPECT_FALSE(five.activeSelf());
  EXPECT_TRUE(images[5]->activeSelf());
  EXPECT_TRUE(Obj("Glasses6").activeSelf());
  EXPECT_FALSE(Obj("Glasses0").activeSelf());
  GameObject& fifteen = MakeObject("15");
  handler.watchAd_Pickup = true;
  handler.ProcessTriggerEnter(fifteen);
  EXPECT_TRUE(images[15]->activeSelf());
  EXPECT_EQ(Manager().PlayerMesh->mainTexture, "HeroSkin3");
  EXPECT_TRUE(Obj("Glasses6").activeSelf());  // no mask change
  // Without the offer accepted nothing is granted.
  GameObject& seven = MakeObject("7");
  handler.ProcessTriggerEnter(seven);
  EXPECT_TRUE(seven.activeSelf());
}

TEST_F(CareerTest, ChargedAttacksRefillFirstThenAttackBehindOneSharedCoolDown) {
  Start(3);
  auto& attacks = *Custam_Attacks::instance.get();
  Tap("PowerButton");
  EXPECT_EQ(attacks.power1, 1);
  EXPECT_TRUE(Active("dialogaward"));
  EXPECT_EQ(rt().timeScale(), 1);  // no attack on the refill
  EXPECT_TRUE(Active("Power1Text"));
  Tap("PowerButton");
  EXPECT_EQ(attacks.power1, 0);
  EXPECT_EQ(rt().timeScale(), 0.75f);
  EXPECT_FALSE(Active("FlyButton"));
  EXPECT_TRUE(Active("Power1AdBadge"));
  EXPECT_FALSE(Active("Power1Text"));
  // The kick waits out the same 4 s of game time.
  Tap("KickButton");
  StepSeconds(2.1 / 0.75);
  EXPECT_EQ(rt().timeScale(), 1);  // the blast set time back
  StepSeconds(1);
  EXPECT_TRUE(Active("FlyButton"));
  attacks.KickAttack();
  EXPECT_LT(attacks.attack_Delay, 1.5f);  // still the power's cool-down, not a new one
  StepSeconds(1.5);
  attacks.KickAttack();
  EXPECT_NEAR(attacks.attack_Delay, 4, 0.05f);
}

TEST_F(CareerTest, FloatingPopUpsTakeTheirTextsInTurnAndPrintWholeNumbersPlain) {
  Start(3);
  auto& points = *FloatingPoint::instance.get();
  for (float s : {100.0f, 2.5f, 7.0f, 30.0f}) points.showFloatingText(s);
  EXPECT_EQ(TextOf("FloatingText0"), "+30");  // the fourth reuses the first
  EXPECT_EQ(TextOf("FloatingText1"), "+2.5");
  EXPECT_EQ(points.index, 1);
  StepSeconds(1.1);
  EXPECT_FALSE(Active("FloatingText1"));
}

TEST_F(CareerTest, TheCashRushRunsThirtySecondsOnItsTimerAndPutsThePickUpsBack) {
  Start(3);
  // A pick-up dropped into the street comes up to where the hero takes it.
  GameObject& sunk = Obj("Rush3");
  sunk.transform().SetPosition(sunk.transform().position() + Vector3{0, -3, 0});
  Tap("CashRewardButton");  // no ad service needed
  EXPECT_TRUE(Active("Money"));
  EXPECT_NEAR(sunk.transform().position().y, 1, 1e-4f);
  EXPECT_TRUE(LogContains("Pickup Spawned/Enabled"));
  EXPECT_FALSE(Active("CashRewardButton"));
  StepFrames(1);
  EXPECT_EQ(TextOf("CashTimeText"), " 0: 29");
  StepSeconds(20.1);
  EXPECT_EQ(Get<Text>("CashTimeText").color, Color(1, 0, 0, 1));
  EXPECT_TRUE(Obj("CashTimeText").GetComponent<Animator>()->enabled());
  Obj("Rush1").SetActive(false);  // picked up
  StepSeconds(10);
  EXPECT_FALSE(Active("Money"));
  EXPECT_FALSE(Active("CashTimeText"));
  EXPECT_TRUE(Obj("CashRewardButton").activeSelf());
  EXPECT_TRUE(Obj("Rush1").activeSelf());  // ready for the next rush
  // Each pick-up's own time ran out with the rush, and the next rush has them all again.
  EXPECT_TRUE(LogContains("instantiate after destroy"));
  FindObjectOfType<SpawnMoney>()->onClickMoney();
  StepFrames(1);
  for (Transform* pickUp : Obj("Money").transform().children()) EXPECT_TRUE(pickUp->gameObject().activeInHierarchy()) << pickUp->gameObject().name;
}

class CashPanelTest : public CareerTest {};

TEST_F(CashPanelTest, TheRewardPanelBooksTheCashEachOpeningAndTriplesItOnce) {
  Prefs::SetInt(keys::Cash, 50);
  GameObject& panel = MakeObject("RewardPanel");
  panel.SetActive(false);
  auto& reward = panel.AddComponent<GiveRewardvideoAd>();
  panel.SetActive(true);
  panel.SetActive(false);
  panel.SetActive(true);
  EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 100);
  EXPECT_EQ(Prefs::GetInt(keys::Showing2XRewarded), 1);
  reward.GiveReward();
  reward.GiveReward();
  EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 250);
  EXPECT_EQ(LogCount("Coungratulation   reward is given"), 1);
  EXPECT_EQ(LogCount("Coungratulation"), 3);
}

}  // namespace

namespace {

// Outside the career the shared components talk to the mission scene's controller, which is
// not part of the game yet: every step that needs it is skipped, nothing else breaks.
TEST_F(CareerTest, WithoutTheMissionControllerTheSharedComponentsSkipItsSteps) {
  Start(0);
  Prefs::SetInt(keys::CareerMode, 0);
  ASSERT_EQ(peer::FindController(links::Game_Controller), nullptr);
  FireEffect& fire = *FireEffect::instance.get();
  Place(fire.transform().position() + Vector3{12, 6, 0});
  Hero().GetComponent<FlyingController>()->TakeOff();
  Manager().Hosingtrue();
  StepSeconds(3.2);
  EXPECT_TRUE(LogContains("Fire extinguished"));
  EXPECT_FALSE(Active("SuccessPanel"));  // the career manager was not asked
  EXPECT_EQ(Prefs::GetInt(keys::UnlockLevel), 0);
  Place({-30, 0.05f, 28});
  Obj("Level4").SetActive(true);  // a damage zone, with no controller to fail
  StepSeconds(6);
  EXPECT_FALSE(Active("FailPanel"));
  Statement::instance->startMissionBottom();
  Statement::instance->startMissionHead();
}

}  // namespace
