// The throwing axe: aim, throw, the recall 2 s after the throw button, the curved flight
// back into the hand, and a struck target killed through its damage manager.
#include <gtest/gtest.h>

#include "fight/throw_controller.h"
#include "fight/weapon_script.h"
#include "platform/kits/weapons/damage_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "scenes/game_setup.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Builds a small throwing scene by hand: ground, a hero with a hand, the axe in that hand, and the
// buttons and reticle the controller refers to. Every test starts with the axe held and the
// controller already running.
class AxeTest : public RuntimeTest {
 protected:
  AxeTest() {
    scenes::RegisterComponentTypes();
    scenes::InstallPlatformServices(rt());
    GameObject& ground = MakeObject("Ground");
    // The box is 1 high and centred at -0.5, so its top surface lies at y = 0.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {200, 1, 200};

    GameObject& hero = MakeObject("Hero");
    GameObject& h = MakeObject("Hand", &hero.transform());
    h.transform().SetLocalPosition({0.4f, 1.3f, 0.3f});
    GameObject& axe = MakeObject("Axe", &h.transform());
    // An offset that isn't zero lets the catch test tell whether the axe returns to its held
    // position or merely to the hand's origin.
    axe.transform().SetLocalPosition({0, 0.1f, 0.05f});
    axe.transform().SetLocalEulerAngles({10, 20, 0});
    auto& rb = axe.AddComponent<Rigidbody>();
    // Kinematic while held, so the axe follows the hand and doesn't fall.
    rb.isKinematic = true;
    rb.mass = 2;
    axe.AddComponent<BoxCollider>().size = {0.3f, 0.6f, 0.1f};
    axe.AddComponent<WeaponScript>().player = Ref(&hero);
    GameObject& curve = MakeObject("CurvePoint", &hero.transform());
    // A child of the hero, as the hand is, so the return curve moves along when the hero walks.
    curve.transform().SetLocalPosition({3, 2, 4});
    GameObject& ui = MakeObject("Reticle");
    reticle = &ui.AddComponent<Image>();

    thrower = &hero.AddComponent<ThrowController>();
    thrower->weapon = Ref(&axe);
    thrower->hand = Ref(&h);
    thrower->curvePoint = Ref(&curve);
    thrower->reticle = Ref(reticle);
    thrower->othercontrols = Ref(&MakeObject("OtherControls"));
    thrower->aimbtn = Ref(&MakeObject("AimButton"));
    thrower->CrossChair = Ref(&MakeObject("CrossChair"));
    // Off at the start, so that the recall can be seen turning it on. CrossChair begins on and is
    // expected off at the same moment.
    thrower->aimbtn->SetActive(false);
    // The references are all set before the first frames run, so the components start with a
    // complete setup.
    StepFrames(2);
  }
  // The runtime goes first, while the members of this fixture still exist.
  ~AxeTest() override { runtime_.reset(); }

  GameObject& Axe() { return *thrower->weapon; }
  // Tests the parent link and not the distance: an axe passing close to the hand doesn't count
  // until it is attached again.
  bool InHand() { return Axe().transform().parent() == &thrower->hand->transform(); }
  // The throw as the player does it: aim, throw button, the animation's release.
  void Throw() {
    thrower->walking = false;
    thrower->throwaxe();
    StepFrames(2);
    ASSERT_TRUE(thrower->aiming);
    thrower->throwaxe1();
    StepFrames(1);
    thrower->WeaponThrow();
  }

  ThrowController* thrower = nullptr;
  Image* reticle = nullptr;
};

TEST_F(AxeTest, TheAxeFliesOutAndComesBackToTheHand) {
  EXPECT_FLOAT_EQ(reticle->color.a, 0);
  // Taken before the throw, since the local position has another meaning once the axe has no
  // parent.
  const Vector3 held = Axe().transform().localPosition();
  Throw();
  EXPECT_FALSE(thrower->hasWeapon);
  EXPECT_FALSE(InHand());
  EXPECT_TRUE(Axe().GetComponent<WeaponScript>()->activated);
  StepSeconds(0.5);
  EXPECT_GT(Axe().transform().position().z, 5.0f);  // thrown the way the hero faces
  EXPECT_FALSE(thrower->pulling);

  // 2 s after the throw button the recall starts, and about 0.67 s later it is caught.
  StepSeconds(1.5);
  EXPECT_TRUE(thrower->pulling);
  EXPECT_TRUE(thrower->aimbtn->activeSelf());
  EXPECT_FALSE(thrower->CrossChair->activeSelf());
  EXPECT_TRUE(Axe().GetComponent<Rigidbody>()->isKinematic);
  // 0.4 s is short of the 0.67 s flight and 0.8 s is beyond it, so the catch is bracketed from
  // both sides.
  StepSeconds(0.4);
  EXPECT_FALSE(InHand());
  StepSeconds(0.4);
  EXPECT_TRUE(InHand());
  EXPECT_TRUE(thrower->hasWeapon);
  EXPECT_FALSE(thrower->pulling);
  // The flight's progress and the request flags are cleared by the catch, which leaves the
  // controller ready for another throw.
  EXPECT_FLOAT_EQ(thrower->returnTime, 0);
  EXPECT_FALSE(Axe().GetComponent<WeaponScript>()->activated);
  EXPECT_NEAR(Vector3::Distance(Axe().transform().localPosition(), held), 0, 1e-4f);
  EXPECT_FALSE(thrower->throwit || thrower->throwit2 || thrower->pull);
}

TEST_F(AxeTest, TheReturnFlightFollowsTheCurveToTheMovingHand) {
  Throw();
  StepSeconds(2.0);
  ASSERT_TRUE(thrower->pulling);
  // The hero walks on while the axe flies back: the flight ends in the hand anyway.
  thrower->transform().SetPosition({2, 0, 1});
  StepSeconds(0.2);
  // returnTime grows by 1.5 a second, so the way from 0 to 1 takes about 0.67 s. One frame's
  // growth is taken off because the axe's position is compared with the progress of the frame
  // before.
  const float t = thrower->returnTime - 1.5f * static_cast<float>(kFrame);
  // The start is the stored pullPosition, but the curve point and the hand are read where they are
  // now, after the hero has moved.
  const Vector3 expected = ThrowController::GetQuadraticCurvePoint(
      t, thrower->pullPosition, thrower->curvePoint->transform().position(),
      thrower->hand->transform().position());
  EXPECT_LT(Vector3::Distance(Axe().transform().position(), expected), 0.05f);
  StepSeconds(0.6);
  EXPECT_TRUE(InHand());
}

TEST_F(AxeTest, QuadraticCurvePoints) {
  const Vector3 p0{0, 0, 0}, p1{2, 4, 0}, p2{4, 0, 0};
  struct Case {
    float t;
    Vector3 want;
  };
  // At t = 0.25 the middle point weighs 2 * 0.75 * 0.25 = 0.375 and the end 0.0625, so x = 0.75 +
  // 0.25 = 1 and y = 1.5. The curve bends toward p1 but doesn't touch it: at the middle y is 2,
  // not 4.
  for (Case c : {Case{0, p0}, Case{1, p2}, Case{0.5f, {2, 2, 0}}, Case{0.25f, {1, 1.5f, 0}}}) {
    const Vector3 got = ThrowController::GetQuadraticCurvePoint(c.t, p0, p1, p2);
    EXPECT_LT(Vector3::Distance(got, c.want), 1e-5f) << "t = " << c.t;
  }
}

TEST_F(AxeTest, ThrowButtonOutsideAimingThrowsNothingAndTheRequestWaits) {
  thrower->walking = true;  // no aiming while walking
  thrower->throwaxe();
  thrower->throwaxe1();
  StepFrames(2);
  EXPECT_FALSE(thrower->aiming);
  // Longer than the 2 s recall delay, so a recall wrongly started by the button would show by now.
  StepSeconds(2.1);
  EXPECT_TRUE(InHand());
  EXPECT_TRUE(thrower->hasWeapon);
  EXPECT_FALSE(thrower->pulling);
  EXPECT_TRUE(thrower->pull);  // kept until the axe leaves the hand
  EXPECT_TRUE(thrower->throwit2);
}

TEST_F(AxeTest, AStruckTargetDiesAndTheAxeStaysUntilRecalled) {
  GameObject& enemy = MakeObject("Brute");
  // The box is 1 deep, so its front is at z = 5.5. It is wide and tall enough to cover the axe's
  // line from the hand.
  enemy.transform().SetPosition({0.6f, 1.4f, 6});
  enemy.AddComponent<BoxCollider>().size = {2, 3, 1};
  auto& dm = enemy.AddComponent<DamageManager>();
  // The target must stay after its death, or dm would refer to a destroyed component in the checks
  // below.
  dm.destroyOnDead = false;
  StepFrames(1);
  Throw();
  StepSeconds(0.6);
  EXPECT_TRUE(dm.isDead);
  EXPECT_TRUE(LogContains("Brute"));
  auto* rb = Axe().GetComponent<Rigidbody>();
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::ContinuousSpeculative);
  EXPECT_FALSE(Axe().GetComponent<WeaponScript>()->activated);
  const Vector3 stuck = Axe().transform().position();
  // Only about 1.1 s have passed since the throw, so the recall hasn't begun and any movement
  // would come from physics.
  StepSeconds(0.5);
  EXPECT_LT(Vector3::Distance(Axe().transform().position(), stuck), 0.01f);
  EXPECT_LT(stuck.z, 6.0f);
  // Brings the total to about 3.1 s, past the 2 s delay and the return flight.
  StepSeconds(2.0);
  EXPECT_TRUE(InHand());
}

TEST_F(AxeTest, TheReticleFadesWithAiming) {
  thrower->walking = false;
  thrower->throwaxe();
  StepSeconds(0.3);
  EXPECT_NEAR(reticle->color.a, 1, 1e-3f);
  // The same button ends the aim when pressed again. Each fade has to finish within 0.3 s.
  thrower->throwaxe();
  StepSeconds(0.3);
  EXPECT_NEAR(reticle->color.a, 0, 1e-3f);
}

}  // namespace
