// The character-control kit: the walker's acceleration, sprint, coyote time and jump buffer;
// flight's take-off, climb, sprint factor, heading-relative steering, hover, soft landing and
// re-check; the cameras (settling behind a turn, pitch only while looking); HUD markers.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/hud/hud_marker.h"
#include "platform/physics/collider.h"
#include "platform/render/render.h"
#include "platform/render/render_types.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "tests/support/runtime_fixture.h"

namespace {

class ControllersTest : public RuntimeTest {
 protected:
  ControllersTest() {
    InstallInput(rt());
    InstallRender(rt());
    rt().SetFixedDeltaTime(0.02f);
    for (const char* b : {"Jump", "Sprint", "Fly", "Dive"}) TouchInput::RegisterVirtualButton(b);
    TouchInput::RegisterVirtualAxis("Horizontal");
    TouchInput::RegisterVirtualAxis("Vertical");
    auto& ground = MakeObject("Ground").AddComponent<BoxCollider>();
    ground.size = {400, 1, 400};
    ground.transform().SetPosition({0, -0.5f, 0});
    GameObject& eye = MakeObject("Eye");
    eye.tag = "MainCamera";
    eye.AddComponent<Camera>();  // looks along +z
    GameObject& hero = MakeObject("Hero");
    hero.transform().SetPosition({0, 0.05f, 0});
    auto& cc = hero.AddComponent<CharacterController>();
    cc.height = 1.8f;
    cc.radius = 0.35f;
    cc.center = {0, 0.9f, 0};
    hero.AddComponent<Animator>().SetController(ThirdPersonController::MakeAnimatorController());
    walker_ = &hero.AddComponent<ThirdPersonController>();
    fly_ = &hero.AddComponent<FlyingController>();
    StepSeconds(0.5, 0.02);
  }
  void Stick(float x, float y) {
    TouchInput::SetAxis("Horizontal", x);
    TouchInput::SetAxis("Vertical", y);
  }
  void Press(const char* b) {
    TouchInput::SetButtonDown(b);
    StepFrames(1, 0.02);
    TouchInput::SetButtonUp(b);
  }
  Vector3 Feet() { return walker_->transform().position(); }
  // The hero's flat facing, degrees about the up axis.
  float Facing() {
    const Vector3 f = walker_->transform().forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  }
  static float Between(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }
  // Airborne at cruising height, flying straight along +z.
  void Cruise() {
    fly_->TakeOff();
    TouchInput::SetButtonDown("Jump");
    StepSeconds(1.5, 0.02);
    TouchInput::SetButtonUp("Jump");
    Stick(0, 1);
    StepSeconds(1.5, 0.02);
  }
  ThirdPersonController* walker_;
  FlyingController* fly_;
};

TEST_F(ControllersTest, WalkerAcceleratesToItsSpeedAndSprintsOnlyWhenAllowed) {
  ASSERT_TRUE(walker_->isGrounded);
  Stick(0, 1);
  // Three frames are 0.06 s: long enough to have started, too short to reach 80% of walking speed
  // if the speed ramps up.
  StepFrames(3, 0.02);
  EXPECT_GT(walker_->Speed(), 0.1f);
  EXPECT_LT(walker_->Speed(), walker_->walkSpeed * 0.8f);  // not instant
  StepSeconds(1, 0.02);
  EXPECT_NEAR(walker_->Speed(), walker_->walkSpeed, 0.05f);
  EXPECT_GT(Feet().z, 2);
  EXPECT_NEAR(Feet().y, 0, 0.15f);

  TouchInput::SetButtonDown("Sprint");
  StepSeconds(1, 0.02);
  EXPECT_TRUE(walker_->isSprinting);
  EXPECT_NEAR(walker_->Speed(), walker_->sprintSpeed, 0.05f);
  // The button stays held, so the drop back to walking speed comes from canSprint alone.
  walker_->canSprint = false;  // stamina out
  StepSeconds(1, 0.02);
  EXPECT_FALSE(walker_->isSprinting);
  EXPECT_NEAR(walker_->Speed(), walker_->walkSpeed, 0.05f);
  TouchInput::SetButtonUp("Sprint");

  // The stick is still forward here; a walking speed of zero must stop him all the same.
  walker_->walkSpeed = 0;  // the meeting pose holds him
  StepSeconds(0.5, 0.02);
  EXPECT_NEAR(walker_->Speed(), 0, 1e-3f);
}

TEST_F(ControllersTest, JumpWorksJustAfterALedgeAndJustBeforeLanding) {
  // Coyote time: grounded a moment ago counts.
  Press("Jump");
  // Press has stepped one frame already, so the height is read 0.12 s after the press.
  StepFrames(5, 0.02);
  EXPECT_GT(Feet().y, 0.3f);
  // Buffering: pressed in the air shortly before touching down, it fires on landing.
  StepSeconds(3, 0.02);
  ASSERT_TRUE(walker_->isGrounded);
  walker_->Jump();
  StepFrames(5, 0.02);
  EXPECT_TRUE(walker_->isJumping);
  StepSeconds(3, 0.02);
  // A press long before landing is forgotten.
  walker_->Jump();
  StepSeconds(0.5, 0.02);
  walker_->isGrounded = false;  // seen as airborne past the coyote window
  StepSeconds(1, 0.02);
  EXPECT_NEAR(Feet().y, 0, 0.15f);
  EXPECT_FALSE(walker_->isJumping);
}

TEST_F(ControllersTest, FlightTakesOffClimbsSprintsAndLands) {
  Press("Fly");
  // The hero's own state and the flag shared through the class must agree, here and again after
  // landing.
  EXPECT_TRUE(fly_->inFlight());
  EXPECT_TRUE(FlyingController::flying.get());
  // No button is held during this second, so the height gained belongs to the take-off itself.
  StepSeconds(1, 0.02);
  EXPECT_GT(Feet().y, 2);  // the take-off rise
  // In flight the jump button climbs.
  TouchInput::SetButtonDown("Jump");
  StepSeconds(1, 0.02);
  TouchInput::SetButtonUp("Jump");
  const float high = Feet().y;
  EXPECT_GT(high, 6);

  Stick(0, 1);
  TouchInput::SetButtonDown("Sprint");
  StepSeconds(2, 0.02);
  EXPECT_TRUE(fly_->isSprintFlying);
  // Only the horizontal part is measured, so climbing or sinking does not count towards the speed.
  // The default sprint factor gives twice flySpeed.
  EXPECT_NEAR(Vector3(fly_->velocity.x, 0, fly_->velocity.z).magnitude(), fly_->flySpeed * 2, 0.1f);
  // Sprint stays pressed; a factor of 1 alone must end the sprint and bring the speed back to
  // flySpeed.
  fly_->sprintFactor = 1;  // stamina out: no sprint-fly
  StepSeconds(2, 0.02);
  EXPECT_FALSE(fly_->isSprintFlying);
  EXPECT_NEAR(Vector3(fly_->velocity.x, 0, fly_->velocity.z).magnitude(), fly_->flySpeed, 0.1f);
  TouchInput::SetButtonUp("Sprint");
  Stick(0, 0);

  // Diving to the ground lands him.
  TouchInput::SetButtonDown("Dive");
  StepSeconds(3, 0.02);
  TouchInput::SetButtonUp("Dive");
  EXPECT_FALSE(fly_->inFlight());
  EXPECT_FALSE(FlyingController::flying.get());
  // Landing ends flight, and this half second gives the walker time to find the ground again.
  StepSeconds(0.5, 0.02);
  EXPECT_TRUE(walker_->isGrounded);
}

TEST_F(ControllersTest, FlightTurnsAtACappedRateAndBackHovers) {
  Cruise();
  ASSERT_NEAR(fly_->speed(), fly_->flySpeed, 0.1f);
  // Half a second of full right stick turns him by turnRate / 2, not a swing round.
  const float before = fly_->headingYaw();
  Stick(1, 1);
  StepSeconds(0.5, 0.02);
  const float turned = std::remainder(fly_->headingYaw() - before, 360.0f);
  EXPECT_NEAR(turned, fly_->turnRate * 0.5f, 3);
  EXPECT_LT(turned, 60);
  StepFrames(10, 0.02);
  Stick(0, 1);
  StepSeconds(0.5, 0.02);
  EXPECT_LT(Between(Facing(), fly_->headingYaw()), 2);  // he faces the way he flies, upright again
  // Back slows him to a hover facing the same way.
  const float heading = fly_->headingYaw();
  Stick(0, -1);
  StepSeconds(0.7, 0.02);
  EXPECT_NEAR(fly_->speed(), 0, 1e-3f);
  EXPECT_NEAR(Vector3(fly_->velocity.x, 0, fly_->velocity.z).magnitude(), 0, 1e-3f);
  EXPECT_LT(Between(fly_->headingYaw(), heading), 0.5f);
  const Vector3 hover = Feet();
  StepSeconds(1, 0.02);
  EXPECT_LT(Vector3::Distance(Feet(), hover), 0.05f);
  EXPECT_TRUE(fly_->inFlight());
}

TEST_F(ControllersTest, ADiveEndsInAGentleLanding) {
  Cruise();
  Stick(0, 0);
  TouchInput::SetButtonDown("Jump");
  StepSeconds(1.5, 0.02);
  TouchInput::SetButtonUp("Jump");
  ASSERT_GT(Feet().y, 15);
  TouchInput::SetButtonDown("Dive");
  float fastest = 0, last = 0;
  for (int i = 0; i < 400 && fly_->inFlight(); ++i) {
    last = -fly_->velocity.y;
    fastest = std::max(fastest, last);
    StepFrames(1, 0.02);
  }
  TouchInput::SetButtonUp("Dive");
  EXPECT_FALSE(fly_->inFlight());
  EXPECT_NEAR(fastest, fly_->diveSpeed, 0.5f);  // high up he dives at full speed
  EXPECT_LE(last, fly_->softLanding + 0.01f);   // and touches down softly
}

TEST_F(ControllersTest, ReCheckingFlightEndsItAndTheHeroFallsBackToWalking) {
  fly_->TakeOff();
  StepSeconds(1.5, 0.02);
  ASSERT_GT(Feet().y, 2);
  // Flight must end within this call, before any step; the two seconds that follow are for the
  // fall from above 2 m.
  fly_->CheckFlight();
  EXPECT_FALSE(fly_->inFlight());
  StepSeconds(2, 0.02);
  EXPECT_TRUE(walker_->isGrounded);
  EXPECT_NEAR(Feet().y, 0, 0.15f);
  // Without flight enabled the button does nothing until flight is enabled again.
  fly_->canFly = false;
  Press("Fly");
  // Two frames more than Press itself steps, so a delayed take-off would show as well.
  StepFrames(2, 0.02);
  EXPECT_FALSE(fly_->inFlight());
  fly_->EnableFlight();
  Press("Fly");
  EXPECT_TRUE(fly_->inFlight());
}

TEST_F(ControllersTest, OrbitCameraStaysBehindTheHeroAndFollowCameraTakesItsTarget) {
  GameObject* eye = GameObject::Find("Eye");
  auto& orbit = eye->AddComponent<PlayerOrbitCamera>();
  orbit.target = Ref(&walker_->gameObject());
  Stick(0, 1);
  StepSeconds(2, 0.02);
  const Vector3 hero = Feet(), cam = eye->transform().position();
  EXPECT_LT(cam.z, hero.z);  // behind him as he walks along +z
  // Measured from a point orbit.height above the feet, with 1.5 m of slack because the hero is
  // still moving.
  EXPECT_NEAR(Vector3::Distance(cam, hero + Vector3::up() * orbit.height), orbit.distance, 1.5f);
  Stick(0, 0);

  // Switched off first, since both cameras would otherwise move the same transform.
  orbit.set_enabled(false);
  auto& follow = eye->AddComponent<FollowTargetCamera>();
  GameObject& fire = MakeObject("Fire");
  fire.transform().SetPosition({50, 0, 50});
  follow.SetTarget(&fire.transform());
  StepSeconds(3, 0.02);
  // The target is at {50, 0, 50}, so the camera should settle 6 above it and 12 back along z.
  EXPECT_LT(Vector3::Distance(eye->transform().position(), Vector3(50, 6, 38)), 0.5f);
}

TEST_F(ControllersTest, OrbitCameraSettlesBehindAFlyingTurnWithinHalfASecond) {
  GameObject* eye = GameObject::Find("Eye");
  auto& orbit = eye->AddComponent<PlayerOrbitCamera>();
  orbit.target = Ref(&walker_->gameObject());
  Cruise();
  auto cameraYaw = [&] {
    Vector3 f = eye->transform().forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  };
  EXPECT_LT(Between(cameraYaw(), fly_->headingYaw()), 3);
  Stick(-1, 1);
  StepSeconds(0.5, 0.02);
  Stick(0, 1);
  StepSeconds(0.5, 0.02);
  EXPECT_LT(Between(cameraYaw(), fly_->headingYaw()), 5) << cameraYaw() << " vs " << fly_->headingYaw();
  const Vector3 hero = Feet(), cam = eye->transform().position();
  const Vector3 back = Quaternion::Euler(0, fly_->headingYaw(), 0) * Vector3::back();
  EXPECT_GT(Vector3::Dot(cam - hero, back), orbit.flyingDistance * 0.7f);  // behind him
}

TEST_F(ControllersTest, TheViewPitchesOnlyWhileTheLookButtonIsHeldAndLevelsAfter) {
  GameObject* eye = GameObject::Find("Eye");
  auto& orbit = eye->AddComponent<PlayerOrbitCamera>();
  orbit.target = Ref(&walker_->gameObject());
  InputService& in = Input::service();
  in.DeclareButton("Fire2");
  auto drag = [&](int frames) {  // the mouse moving down, frame after frame
    for (int i = 0; i < frames; ++i) {
      in.SetAxis("Mouse Y", -5);
      StepFrames(1, 0.02);
    }
  };
  drag(25);  // the pointer travels to a button
  EXPECT_NEAR(orbit.pitch, orbit.restPitch, 0.01f);
  in.SetButton("Fire2", true);
  drag(50);
  EXPECT_FLOAT_EQ(orbit.pitch, orbit.maxPitch);  // dragging down stops at the limit
  StepSeconds(0.2, 0.02);
  EXPECT_FLOAT_EQ(orbit.pitch, orbit.maxPitch);  // held a moment after the look
  in.SetButton("Fire2", false);
  StepSeconds(2, 0.02);
  EXPECT_NEAR(orbit.pitch, orbit.restPitch, 0.5f);  // then level again
}

TEST_F(ControllersTest, MarkersMeasureFromThePlayer) {
  auto& fire = MakeObject("Fire").AddComponent<HudMarker>();
  fire.transform().SetPosition({3, 0, 4});
  StepFrames(1);
  EXPECT_NEAR(fire.distance, Vector3::Distance({3, 0, 4}, GameObject::Find("Eye")->transform().position()), 1e-3f);
  HudMarkers::measuredFrom = Ref(&walker_->gameObject());
  walker_->transform().SetPosition({3, 0.05f, 4});  // standing in it
  StepFrames(1);
  EXPECT_LT(fire.distance, 0.1f);
  walker_->transform().SetPosition({3, 12, -20});
  StepFrames(1);
  EXPECT_NEAR(fire.distance, Vector3::Distance({3, 0, 4}, walker_->transform().position()), 1e-3f);
  HudMarkers::measuredFrom = Ref<GameObject>();
}

TEST_F(ControllersTest, MarkersSitAtTheScreenEdgeWhenTheTargetIsOffScreenAndObeyTheirSwitches) {
  auto& ahead = MakeObject("Ahead").AddComponent<HudMarker>();
  // The eye stands at the origin looking along +z, so z = 30 is in view and z = -30 is behind it.
  ahead.transform().SetPosition({0, 0, 30});
  auto& behind = MakeObject("Behind").AddComponent<HudMarker>();
  behind.transform().SetPosition({5, 0, -30});
  StepFrames(2);
  EXPECT_TRUE(ahead.onScreen);
  EXPECT_TRUE(ahead.shown);
  EXPECT_FALSE(behind.onScreen);
  // Being off screen does not hide a marker; it is moved to the border instead.
  EXPECT_TRUE(behind.shown);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const Vector2 p = behind.screenPoint;
  // One coordinate within a pixel of the margin is enough, because a marker on the left border may
  // have any y.
  const bool atEdge = std::abs(p.x - behind.edgeMargin) < 1 || std::abs(p.x - (w - behind.edgeMargin)) < 1 ||
                      std::abs(p.y - behind.edgeMargin) < 1 || std::abs(p.y - (h - behind.edgeMargin)) < 1;
  EXPECT_TRUE(atEdge) << p.x << ", " << p.y;

  HudMarkers::HideAll();
  StepFrames(1);
  EXPECT_FALSE(ahead.shown);
  EXPECT_FALSE(behind.shown);
  HudMarkers::ShowAll();
  // ShowAll lifts the common switch, but a marker's own switch still hides it while the other one
  // returns.
  ahead.SetShown(false);
  StepFrames(1);
  EXPECT_FALSE(ahead.shown);
  EXPECT_TRUE(behind.shown);
}

TEST_F(ControllersTest, MarkersKeepClearOfTheTopStripOfEachOtherAndOfAnOpenPanel) {
  // Two targets at one spot high above: their markers sit below the banners and the pause
  // button, and the second label goes under the first.
  rt().Service<GuiService>();  // the labels are laid out as they are drawn
  auto& first = MakeObject("First").AddComponent<HudMarker>();
  auto& second = MakeObject("Second").AddComponent<HudMarker>();
  first.transform().SetPosition({0, 400, 30});
  second.transform().SetPosition({0, 400, 30});
  StepFrames(2);
  const float h = static_cast<float>(Screen::height());
  for (HudMarker* m : {&first, &second}) {
    ASSERT_TRUE(m->shown);
    EXPECT_LE(m->screenPoint.y, h * (1 - m->topClear));
  }
  EXPECT_GE(second.labelRect.y, first.labelRect.y + first.labelRect.height);

  // A button where the label would go (the car's "View"): the label goes below it.
  const Rect free = second.labelRect;
  GameObject& view = MakeObject("ViewButton");
  view.AddComponent<UiRect>() =
      UiRect((free.x + 20) / Screen::width(), 1 - (free.y + 10) / h, 0.1f, 0.05f);
  view.AddComponent<Button>();
  StepFrames(1);
  const UiRect::Box box = view.GetComponent<UiRect>()->pixelBox(Screen::width(), Screen::height());
  EXPECT_GE(second.labelRect.y, box.y + box.h);
  EXPECT_EQ(second.labelRect.x, free.x);

  // A panel that takes the screen puts every marker away until it closes.
  GameObject& panel = MakeObject("Phone");
  panel.AddComponent<ModalPanel>();
  StepFrames(1);
  EXPECT_FALSE(first.shown);
  EXPECT_FALSE(second.shown);
  panel.SetActive(false);
  StepFrames(1);
  EXPECT_TRUE(first.shown);
}

}  // namespace
