// The hero's axe in the city: the Aim, Throw and Recall buttons (touch-kit names, so keys and
// scripts press them), a crate struck and broken through its damage manager, the early
// recall, and no aiming in the air.
#include "fight/throw_controller.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/weapons/damage_manager.h"
#include "tests/career/career_fixture.h"

namespace {

class CityAxeTest : public CareerTest {
 protected:
  void Press(const char* button) {
    TouchInput::SetButtonDown(button);
    StepFrames(2);
    TouchInput::SetButtonUp(button);
    StepFrames(1);
  }
  ThrowController& Axe() { return *Hero().GetComponent<ThrowController>(); }
  // The hero a few steps from a crate, facing it.
  DamageManager& FaceACrate(float metres) {
    DamageManager* crate = nullptr;
    for (DamageManager* d : FindObjectsOfType<DamageManager>())
      if (d->gameObject().name.rfind("AxeTarget", 0) == 0) crate = d;
    EXPECT_NE(crate, nullptr);
    const Vector3 at = crate->transform().position();
    Place(at + Vector3{0, 0.05f, -metres});
    Hero().transform().SetRotation(Quaternion::LookRotation(Vector3::forward()));
    StepSeconds(0.5);
    return *crate;
  }
};

TEST_F(CityAxeTest, AimThrowAndTheStruckCrateBreaksThenTheAxeComesBack) {
  Start(0);
  DamageManager& crate = FaceACrate(3);
  EXPECT_TRUE(Active("AimButton"));
  EXPECT_FALSE(Active("ThrowButton"));
  EXPECT_FALSE(Active("CrossHair"));

  Press("Aim");
  StepSeconds(0.5);  // the camera settles behind him
  EXPECT_TRUE(Axe().aiming);
  EXPECT_TRUE(Active("ThrowButton"));
  EXPECT_TRUE(Active("CrossHair"));

  Press("Throw");
  StepSeconds(0.5);
  EXPECT_FALSE(Axe().hasWeapon);
  EXPECT_TRUE(crate.isDead);
  EXPECT_FALSE(Active("AimButton"));
  EXPECT_TRUE(Active("RecallButton"));
  EXPECT_FALSE(Active("CrossHair"));

  // 2 s after the throw button it comes back by itself and is caught.
  StepSeconds(2.4);
  EXPECT_TRUE(Axe().hasWeapon);
  EXPECT_TRUE(Active("AimButton"));
  EXPECT_FALSE(Active("RecallButton"));
}

TEST_F(CityAxeTest, RecallBringsTheAxeBackAtOnceAndTheNextThrowFliesItsFullTime) {
  Start(0);
  FaceACrate(8);
  Press("Aim");
  StepSeconds(0.5);
  Press("Throw");
  StepSeconds(0.4);
  ASSERT_FALSE(Axe().hasWeapon);
  Press("Recall");
  EXPECT_TRUE(Axe().pulling);
  StepSeconds(0.8);
  EXPECT_TRUE(Axe().hasWeapon);
  // The recall the first throw scheduled does not pull the second one back early.
  Press("Aim");
  StepSeconds(0.3);
  Press("Throw");
  StepSeconds(1.5);
  EXPECT_FALSE(Axe().hasWeapon);
  EXPECT_FALSE(Axe().pulling);
}

TEST_F(CityAxeTest, TakingOffEndsAimingAndHidesTheAxeButtons) {
  Start(0);
  Press("Aim");
  StepSeconds(0.3);
  ASSERT_TRUE(Axe().aiming);
  Hero().GetComponent<FlyingController>()->TakeOff();
  StepSeconds(0.3);
  EXPECT_FALSE(Axe().aiming);
  EXPECT_FALSE(Active("AimButton"));
  EXPECT_FALSE(Active("ThrowButton"));
}

}  // namespace
