#include "platform/physics/physics.h"
#include "tests/world/world_fixture.h"
#include "world/commented_third_person_controller.h"

namespace {

class WalkerTest : public WorldTest {
 protected:
  static constexpr double kFrame50 = 0.02;  // one fixed step a frame
  WalkerTest() {
    rt().SetFixedDeltaTime(0.02f);
    auto& ground = MakeObject("Ground").AddComponent<BoxCollider>();
    ground.size = {200, 1, 200};
    ground.transform().SetPosition({0, -0.5f, 0});
    GameObject& eye = MakeObject("Eye");
    eye.tag = "MainCamera";
    camera_ = &eye.AddComponent<::Camera>();
    GameObject& hero = Player({0, 0, 0});
    cc_ = &hero.AddComponent<CharacterController>();
    cc_->center = {0, 1, 0};
    animator_ = &hero.AddComponent<Animator>();
    animator_->SetController(CommentedThirdPersonController::MakeAnimatorController());
    walker_ = &hero.AddComponent<CommentedThirdPersonController>();
    Settle();
  }
  void Settle() { StepFrames(25, kFrame50); }
  // Holds the axes for `seconds`, feeding them every frame as a pad would.
  void Hold(float h, float v, double seconds) {
    input().SetAxis("Horizontal", h);
    input().SetAxis("Vertical", v);
    StepSeconds(seconds, kFrame50);
  }
  Vector3 Feet() { return walker_->transform().position(); }
  ::Camera* camera_;
  CharacterController* cc_;
  Animator* animator_;
  CommentedThirdPersonController* walker_;
};

TEST_F(WalkerTest, WalksRelativeToTheCameraAndTurnsTowardWhereItGoes) {
  ASSERT_TRUE(cc_->isGrounded());
  // The camera looks along +x, tilted down: "forward" is +x on the ground.
  camera_->transform().SetRotation(Quaternion::Euler(30, 90, 0));
  Hold(0, 1, 2);
  Vector3 p = Feet();
  EXPECT_GT(p.x, 5);
  EXPECT_NEAR(p.z, 0, 0.05f);
  EXPECT_NEAR(p.y, 0, 0.1f);  // on the ground, not pushed into it by the tilt
  EXPECT_GT(walker_->transform().forward().x, 0.99f);
  EXPECT_TRUE(animator_->GetBool("run"));
  EXPECT_FALSE(animator_->GetBool("air"));
  EXPECT_TRUE(animator_->GetCurrentAnimatorStateInfo(0).IsName("Run"));

  // A quarter turn of the stick: the heading follows a step at a time, not at
  // once.
  input().SetAxis("Vertical", 0);
  input().SetAxis("Horizontal", -1);  // camera-left: +z
  StepFrames(4, kFrame50);
  float z = walker_->transform().forward().z;
  EXPECT_GT(z, 0.02f);
  EXPECT_LT(z, 0.6f);
  Hold(-1, 0, 1);
  EXPECT_GT(walker_->transform().forward().z, 0.99f);
}

TEST_F(WalkerTest, SpeedsWalkSprintCrouchAndCrouchingSprintAtHalf) {
  struct Case {
    const char* what;
    bool sprint, crouch;
    float speed;
  };
  const Case cases[] = {{"walk", false, false, 5},
                        {"sprint", true, false, 8.5f},
                        {"crouch", false, true, 2.5f},
                        {"crouching sprint", true, true, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input().SetButton("Fire3", c.sprint);
    if (walker_->isCrouching != c.crouch) {
      input().SetKey(KeyCode::LeftControl, true);
      StepFrames(1, kFrame50);
      input().SetKey(KeyCode::LeftControl, false);
    }
    Hold(0, 1, 0.5);  // up to speed and grounded
    const float z = Feet().z;
    Hold(0, 1, 1);
    EXPECT_NEAR(Feet().z - z, c.speed, 0.15f);
    EXPECT_EQ(walker_->isCrouching, c.crouch);
    EXPECT_EQ(animator_->GetBool("crouch"), c.crouch);
    EXPECT_EQ(animator_->GetBool("sprint"), c.sprint);
  }
}

TEST_F(WalkerTest, JumpsForItsJumpTimeAndACeilingCutsItShort) {
  input().SetButton("Jump", true);
  StepFrames(2, kFrame50);
  input().SetButton("Jump", false);
  EXPECT_TRUE(walker_->isJumping);
  float top = 0;
  double airborne = 0;
  for (int i = 0; i < 200 && (i < 5 || !cc_->isGrounded()); ++i) {
    StepFrames(1, kFrame50);
    top = std::max(top, Feet().y);
    airborne += kFrame50;
    if (i == 5) {
      EXPECT_TRUE(animator_->GetBool("air"));
      EXPECT_TRUE(animator_->GetCurrentAnimatorStateInfo(0).IsName("Air"));
    }
  }
  EXPECT_FALSE(walker_->isJumping);
  EXPECT_EQ(walker_->jumpElapsedTime, 0);
  // The eased rise against a steady fall of 9.8 m/s, 50 steps a second: 2.65 m up, about 1 s
  // in the air.
  EXPECT_NEAR(top, 2.645f, 0.1f);
  EXPECT_NEAR(airborne, 1.0, 0.1);
  EXPECT_FALSE(animator_->GetBool("air"));

  // A trigger zone overhead is no ceiling: the jump goes on through it.
  auto& zone = MakeObject("Zone").AddComponent<BoxCollider>();
  zone.isTrigger = true;
  zone.size = {10, 1, 10};
  zone.transform().SetPosition({Feet().x, 2.5f, Feet().z});
  input().SetButton("Jump", true);
  StepFrames(2, kFrame50);
  input().SetButton("Jump", false);
  StepFrames(20, kFrame50);
  EXPECT_TRUE(walker_->isJumping);
  rt().Destroy(&zone.gameObject());
  Settle();
  Settle();
  ASSERT_TRUE(cc_->isGrounded());

  // Under a low ceiling the jump ends as soon as the ray up meets it.
  auto& roof = MakeObject("Roof").AddComponent<BoxCollider>();
  roof.size = {10, 0.2f, 10};
  roof.transform().SetPosition({Feet().x, 3.2f, Feet().z});
  Settle();
  input().SetButton("Jump", true);
  StepFrames(2, kFrame50);
  input().SetButton("Jump", false);
  for (int i = 0; i < 20 && walker_->isJumping; ++i) StepFrames(1, kFrame50);
  EXPECT_FALSE(walker_->isJumping);
  EXPECT_LT(Feet().y, 1.2f);
}

TEST_F(WalkerTest, WithoutACharacterControllerItOnlyReadsInput) {
  GameObject& ghost = MakeObject("Ghost");
  auto& w = ghost.AddComponent<CommentedThirdPersonController>();
  input().SetAxis("Vertical", 1);
  StepFrames(5, kFrame50);
  EXPECT_TRUE(Near(ghost.transform().position(), {0, 0, 0}));
  EXPECT_GT(w.inputVertical, 0);
  EXPECT_TRUE(LogContains("'Ghost' walks without a CharacterController"));
}

}  // namespace
