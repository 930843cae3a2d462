#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {
// Reads the input in Update, as game code does, and keeps what it saw per frame.
class Reader : public Behaviour {
 public:
  std::vector<std::string> frames;
  void Update() override {
    std::string f;
    if (Input::GetButtonDown("Jump")) f += "down ";
    if (Input::GetButton("Jump")) f += "held ";
    if (Input::GetButtonUp("Jump")) f += "up ";
    if (TouchInput::GetButtonDown("Fire")) f += "fire ";
    frames.push_back(f);
  }
};

class InputTest : public RuntimeTest {
 protected:
  InputTest() { reader = &MakeObject("Reader").AddComponent<Reader>(); }
  InputService& in() { return Input::service(); }
  Reader* reader;
};

TEST_F(InputTest, ButtonEdgesShowInExactlyOneFrame) {
  in().SetButton("Jump", true);
  StepFrames(3);
  in().SetButton("Jump", false);
  StepFrames(2);
  // A tap shorter than a frame: down in one frame, up in the next.
  in().SetButton("Jump", true);
  in().SetButton("Jump", false);
  StepFrames(3);
  EXPECT_EQ(reader->frames, (std::vector<std::string>{"down held ", "held ", "held ", "up ", "",
                                                      "down held ", "up ", ""}));
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(InputTest, UnknownNamesAreLoggedOnceAndReadAsZero) {
  EXPECT_FALSE(Input::GetButton("Fly"));
  EXPECT_FALSE(Input::GetButtonDown("Fly"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.0f);
  EXPECT_EQ(LogCount("Input Button Fly is not setup."), 1);
  EXPECT_EQ(LogCount("Input Axis Throttle is not setup."), 1);
  in().SetAxis("Throttle", 0.5f);  // fed names exist from then on
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.5f);
}

TEST_F(InputTest, KeyboardAxesEaseWhileRawSnapsAndMouseAxesAreMotion) {
  in().SetAxis("Horizontal", 1);
  StepFrames(6);  // 0.1 s at 3 units a second
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-4f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  StepFrames(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  in().SetAxis("Horizontal", -1);  // reversing starts from rest
  StepFrames(1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);

  in().SetMousePosition({100, 100});
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // the first position is not a move
  in().SetMousePosition({130, 90});
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 90, 0));
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

  in().SetMouseButton(1, true);
  StepFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  StepFrames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));

  Cursor::SetLockState(CursorLockMode::Locked);
  EXPECT_FALSE(Cursor::visible());
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
  in().TouchDown(7, {10, 10});
  StepFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  in().TouchMove(7, {15, 12});
  StepFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 2));
  StepFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  in().TouchUp(7);
  StepFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  StepFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  // A quick tap still begins in one frame and ends in the next.
  in().TouchDown(1, {5, 5});
  in().TouchUp(1);
  StepFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  StepFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, TouchKitButtonsAndJoysticksDriveTheirVirtualNames) {
  auto& fire = MakeObject("FireButton").AddComponent<TouchButton>();
  fire.buttonName = "Fire";
  auto& stick = MakeObject("Stick").AddComponent<TouchJoystick>();
  EXPECT_TRUE(TouchInput::AxisExists("Horizontal"));

  fire.PointerDown();
  StepFrames(2);
  EXPECT_EQ(reader->frames, (std::vector<std::string>{"fire ", ""}));
  EXPECT_TRUE(TouchInput::GetButton("Fire"));
  fire.PointerUp();
  StepFrames(1);
  EXPECT_TRUE(TouchInput::GetButtonUp("Fire"));

  stick.PointerDown({200, 200});
  stick.Drag({250, 100});  // 0.5 right, 1 down: kept inside the ring
  EXPECT_NEAR(TouchInput::GetAxis("Vertical"), -0.894f, 1e-3f);
  EXPECT_NEAR(TouchInput::GetAxis("Horizontal"), 0.447f, 1e-3f);
  stick.Release();
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
  stick.Drag({300, 200});  // not held: ignored
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);

  // With the stick at rest, the keys still steer.
  in().SetAxis("Horizontal", -1);
  StepFrames(1);
  EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Horizontal"), -1.0f);
  stick.gameObject().SetActive(false);
  EXPECT_FALSE(TouchInput::AxisExists("Horizontal"));
}
TEST_F(InputTest, TwoButtonsOfOneNameKeepItWhileEitherIsShown) {
  // The tank's way in (on foot) and its way out (in the tank) press the same button; the
  // screen swaps them in either order.
  GameObject& onFoot = MakeObject("EnterTank");
  GameObject& inTank = MakeObject("ExitTank");
  onFoot.SetActive(false);
  inTank.SetActive(false);
  onFoot.AddComponent<TouchButton>().buttonName = "Fire3";
  auto& exit = inTank.AddComponent<TouchButton>();
  exit.buttonName = "Fire3";
  onFoot.SetActive(true);
  inTank.SetActive(true);
  onFoot.SetActive(false);
  ASSERT_TRUE(TouchInput::ButtonExists("Fire3"));
  exit.PointerDown();
  StepFrames(1);
  EXPECT_TRUE(TouchInput::GetButtonDown("Fire3"));
  onFoot.SetActive(true);
  inTank.SetActive(false);
  EXPECT_TRUE(TouchInput::ButtonExists("Fire3"));
  onFoot.SetActive(false);
  EXPECT_FALSE(TouchInput::ButtonExists("Fire3")) << "the last one gone takes the name with it";
}
}  // namespace
