// The window's view of the game's UI: where things sit, what covers what, and what the
// pointer and the keyboard do to buttons, sliders, fields and scroll views.
#include "app/window/ui_layout.h"

#include <gtest/gtest.h>

#include "app/window/ui_input.h"
#include "platform/ui/ui.h"
#include "tests/support/runtime_fixture.h"

using namespace window;

namespace {

class Counter : public Behaviour {
 public:
  int clicks = 0;
  std::string entered;
  void Count() { ++clicks; }
  void Enter(std::string s) { entered = s; }
  static void Bind(MethodTable<Counter>& m) {
    m.Add("Count", &Counter::Count);
    m.Add("Enter", &Counter::Enter);
  }
};

constexpr int kW = 1000, kH = 500;

class UiLayoutTest : public RuntimeTest {
 protected:
  GameObject& Canvas_(const std::string& name, int sortingOrder = 0) {
    GameObject& go = MakeObject(name);
    go.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return go;
  }
  GameObject& Panel(const std::string& name, Transform* parent, UiRect r,
                    Color c = Color::white()) {
    GameObject& go = MakeObject(name, parent);
    go.AddComponent<UiRect>() = r;
    go.AddComponent<Image>().color = c;
    return go;
  }
  Button& MakeButton(const std::string& name, Transform* parent, UiRect r) {
    GameObject& go = Panel(name, parent, r);
    auto& b = go.AddComponent<Button>();
    b.onClick.AddPersistentListener(*counter, "Count");
    auto& caption = MakeObject("Text", &go.transform()).AddComponent<Text>();
    caption.text = name;
    return b;
  }
  UiLayout Layout() { return LayoutUi(rt(), kW, kH); }
  void Tap(float x, float y) {
    ui.PointerDown(Layout(), x, y);
    ui.PointerUp(Layout(), x, y);
  }

  void SetUp() override { counter = &MakeObject("Counter").AddComponent<Counter>(); }

  Counter* counter = nullptr;
  UiInput ui;
};

TEST_F(UiLayoutTest, RectsNestInTheirParentsWithYUp) {
  GameObject& canvas = Canvas_("Canvas");
  GameObject& bar = Panel("Bar", &canvas.transform(), UiRect{0.2f, 0.1f, 0.6f, 0.2f});
  Panel("Fill", &bar.transform(), UiRect{0, 0, 0.5f, 1});
  MakeObject("Caption", &bar.transform()).AddComponent<Text>().text = "50%";

  UiLayout l = Layout();
  ASSERT_EQ(l.elements.size(), 3u);
  const PixelBox& b = l.elements[0].box;
  EXPECT_FLOAT_EQ(b.x, 200);
  EXPECT_FLOAT_EQ(b.w, 600);
  EXPECT_FLOAT_EQ(b.y, 350);  // its top sits 0.3 of the height above the bottom
  EXPECT_FLOAT_EQ(b.h, 100);
  const PixelBox& f = l.elements[1].box;
  EXPECT_FLOAT_EQ(f.x, 200);
  EXPECT_FLOAT_EQ(f.w, 300);
  EXPECT_FLOAT_EQ(f.y, 350);
  // Without a rect of its own an object fills its parent's.
  EXPECT_FLOAT_EQ(l.elements[2].box.w, 600);
  EXPECT_NE(l.elements[2].text, nullptr);
}

TEST_F(UiLayoutTest, DrawingOrderFollowsSortingOrderHierarchyAndSiblingOrder) {
  GameObject& top = Canvas_("Top", 5);
  GameObject& bottom = Canvas_("Bottom", 0);
  Panel("OnTop", &top.transform(), UiRect{0, 0, 1, 1});
  GameObject& a = Panel("A", &bottom.transform(), UiRect{0, 0, 1, 1});
  Panel("B", &bottom.transform(), UiRect{0, 0, 1, 1});
  a.GetComponent<UiRect>()->order = 1;  // moved in front of its later sibling
  GameObject& hidden = Panel("Hidden", &bottom.transform(), UiRect{0, 0, 1, 1});
  hidden.SetActive(false);

  UiLayout l = Layout();
  std::vector<std::string> names;
  for (auto& e : l.elements) names.push_back(e.object->name);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "OnTop"}));
}

TEST_F(UiLayoutTest, ButtonsClickOnReleaseOverThemselvesAndPanelsCoverWhatIsUnder) {
  GameObject& canvas = Canvas_("Canvas");
  Button& play = MakeButton("Play", &canvas.transform(), UiRect{0.4f, 0.4f, 0.2f, 0.2f});
  int sounds = 0;
  ui.onClick = [&](Button& b) { sounds += &b == &play; };

  Tap(500, 250);
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(sounds, 1);

  // Pressed, then dragged off before release: no click.
  ui.PointerDown(Layout(), 500, 250);
  ui.PointerMove(Layout(), 50, 50);
  ui.PointerUp(Layout(), 50, 50);
  EXPECT_EQ(counter->clicks, 1);

  // A panel in front takes the press, even where it has no control.
  GameObject& panel = Panel("Dialog", &canvas.transform(), UiRect{0, 0, 1, 1}, {0, 0, 0, 0.5f});
  EXPECT_TRUE(ui.PointerDown(Layout(), 500, 250));
  ui.PointerUp(Layout(), 500, 250);
  EXPECT_EQ(counter->clicks, 1);
  panel.SetActive(false);

  play.interactable = false;
  Tap(500, 250);
  EXPECT_EQ(counter->clicks, 1);
  play.interactable = true;

  // Nothing there: the press is the game's.
  EXPECT_FALSE(ui.PointerDown(Layout(), 10, 10));
  Tap(500, 250);
  EXPECT_EQ(counter->clicks, 2);
}

TEST_F(UiLayoutTest, AnOpenModalPanelDrawsOverEveryCanvasAndTheControlsUnderItGo) {
  // The phone on the city's canvas, the touch keys on a canvas sorted above it.
  GameObject& city = Canvas_("City", 0);
  GameObject& controls = Canvas_("Controls", 5);
  GameObject& phone = Panel("Phone", &city.transform(), UiRect{0.5f, 0, 0.5f, 1});
  phone.AddComponent<ModalPanel>();
  Button& close = MakeButton("Close", &phone.transform(), UiRect{0, 0, 1, 0.2f});
  GameObject& key = Panel("FlyKey", &controls.transform(), UiRect{0.5f, 0, 0.5f, 0.2f});
  key.AddComponent<TouchButton>().buttonName = "Fly";
  Panel("Counter", &controls.transform(), UiRect{0, 0.9f, 0.2f, 0.1f});
  phone.SetActive(false);

  EXPECT_NE(FindElement(Layout(), &key), -1);
  EXPECT_FALSE(ModalPanel::Covers(key));

  phone.SetActive(true);
  UiLayout l = Layout();
  // The touch key neither draws nor takes the tap; the HUD's read-outs stay; the phone is last.
  EXPECT_EQ(FindElement(l, &key), -1);
  EXPECT_NE(FindElement(l, l.elements[0].object), -1);
  EXPECT_EQ(l.elements[0].object->name, "Counter");
  EXPECT_GT(FindElement(l, &phone), FindElement(l, l.elements[0].object));
  EXPECT_TRUE(ModalPanel::Covers(key));
  EXPECT_FALSE(ModalPanel::Covers(close.gameObject()));
  Tap(750, 450);
  EXPECT_EQ(counter->clicks, 1);

  // Closed: the screen as it stands comes back.
  phone.SetActive(false);
  EXPECT_NE(FindElement(Layout(), &key), -1);
  EXPECT_FALSE(ModalPanel::AnyOpen());
}

TEST_F(UiLayoutTest, TextsDoNotTakeThePointer) {
  GameObject& canvas = Canvas_("Canvas");
  MakeButton("Play", &canvas.transform(), UiRect{0.4f, 0.4f, 0.2f, 0.2f});
  GameObject& title = MakeObject("Title", &canvas.transform());
  title.AddComponent<UiRect>() = UiRect{0, 0, 1, 1};
  title.AddComponent<Text>().text = "A wide title over everything";
  Tap(500, 250);
  EXPECT_EQ(counter->clicks, 1);
}

TEST_F(UiLayoutTest, SlidersFollowThePointer) {
  GameObject& canvas = Canvas_("Canvas");
  GameObject& go = MakeObject("Volume", &canvas.transform());
  go.AddComponent<UiRect>() = UiRect{0.1f, 0.1f, 0.8f, 0.1f};  // 800 x 50 px from x = 100
  auto& slider = go.AddComponent<Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  float seen = -1;
  slider.onValueChanged.AddListener([&](float v) { seen = v; });

  ui.PointerDown(Layout(), 100, 425);  // the left end
  EXPECT_FLOAT_EQ(slider.value, 0);
  ui.PointerMove(Layout(), 500, 300);  // dragging: only x counts
  EXPECT_NEAR(slider.value, 5, 1e-3);
  EXPECT_NEAR(seen, 5, 1e-3);
  ui.PointerMove(Layout(), 2000, 425);
  EXPECT_FLOAT_EQ(slider.value, 10);
  ui.PointerUp(Layout(), 2000, 425);
  ui.PointerMove(Layout(), 100, 425);  // released: no more dragging
  EXPECT_FLOAT_EQ(slider.value, 10);
}

TEST_F(UiLayoutTest, EachFingerHoldsItsOwnTouchControl) {
  GameObject& canvas = Canvas_("Canvas");
  GameObject& stick = Panel("Stick", &canvas.transform(), UiRect{0.0f, 0.0f, 0.2f, 0.4f});
  auto& joystick = stick.AddComponent<TouchJoystick>();
  GameObject& jump = Panel("Jump", &canvas.transform(), UiRect{0.8f, 0.0f, 0.2f, 0.4f});
  auto& button = jump.AddComponent<TouchButton>();
  Button& pause = MakeButton("Pause", &canvas.transform(), UiRect{0.45f, 0.8f, 0.1f, 0.2f});
  constexpr long long kLeft = 1, kRight = 2, kThird = 3;

  EXPECT_TRUE(ui.PointerDown(Layout(), 100, 400, kLeft));
  EXPECT_EQ(ui.lastPressed(), &stick);
  ui.PointerMove(Layout(), 150, 400, kLeft);
  EXPECT_TRUE(ui.PointerDown(Layout(), 900, 400, kRight));  // Jump while the stick is held
  EXPECT_EQ(ui.lastPressed(), &jump);
  EXPECT_TRUE(joystick.held());
  EXPECT_TRUE(button.held());
  EXPECT_GT(joystick.value().x, 0);

  // A third finger on a button clicks it; the first two keep what they hold.
  ui.PointerDown(Layout(), 500, 50, kThird);
  EXPECT_EQ(ui.lastPressed(), &pause.gameObject());
  ui.PointerUp(Layout(), 500, 50, kThird);
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_TRUE(joystick.held());
  EXPECT_FALSE(ui.PointerDown(Layout(), 500, 400, kThird));  // off the UI: the game's
  EXPECT_EQ(ui.lastPressed(), nullptr);

  // Lifting the Jump finger lets go of Jump only; the stick follows its own finger still.
  ui.PointerMove(Layout(), 880, 400, kRight);
  ui.PointerUp(Layout(), 900, 400, kRight);
  EXPECT_FALSE(button.held());
  EXPECT_TRUE(joystick.held());
  ui.PointerMove(Layout(), 50, 400, kLeft);
  EXPECT_LT(joystick.value().x, 0);
  ui.PointerUp(Layout(), 50, 400, kLeft);
  EXPECT_FALSE(joystick.held());
}

TEST_F(UiLayoutTest, FieldsTakeTypedTextAndEndTheirEditOnEnter) {
  GameObject& canvas = Canvas_("Canvas");
  GameObject& go = MakeObject("Name", &canvas.transform());
  go.AddComponent<UiRect>() = UiRect{0.1f, 0.1f, 0.8f, 0.1f};
  auto& field = go.AddComponent<InputField>();
  field.characterLimit = 5;
  field.onEndEdit.AddPersistentListener(*counter, "Enter");

  Tap(500, 425);
  ASSERT_TRUE(ui.editing());
  ui.TypeText("h\xC3\xA9llo world");  // cut at five characters, not bytes
  ui.Backspace();
  EXPECT_EQ(field.text, "");  // nothing reaches the field before Enter
  ui.Submit();
  EXPECT_FALSE(ui.editing());
  EXPECT_EQ(field.text, "h\xC3\xA9ll");
  EXPECT_EQ(counter->entered, "h\xC3\xA9ll");

  // Escape drops what was typed; a press elsewhere ends the edit with it.
  Tap(500, 425);
  ui.TypeText("xy");
  ui.Cancel();
  EXPECT_EQ(field.text, "h\xC3\xA9ll");
  Tap(500, 425);
  ui.Backspace();
  ui.PointerDown(Layout(), 5, 5);
  EXPECT_EQ(field.text, "h\xC3\xA9l");
}

TEST_F(UiLayoutTest, ScrollViewsClipAndSlideTheirContent) {
  GameObject& canvas = Canvas_("Canvas");
  GameObject& view = Panel("View", &canvas.transform(), UiRect{0, 0, 1, 0.5f});  // rows 250 to 500
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.horizontal = false;
  GameObject& content = MakeObject("Content", &view.transform());
  content.AddComponent<UiRect>() = UiRect{0, -1, 1, 2};  // twice the view's height
  scroll.content = Ref<GameObject>(&content);
  Button& last = MakeButton("Last", &content.transform(), UiRect{0, 0, 1, 0.1f});

  // At the top the last row (at the content's bottom) is out of sight, and cannot be hit.
  UiLayout l = Layout();
  int i = FindElement(l, &last.gameObject());
  ASSERT_GE(i, 0);
  EXPECT_GE(l.elements[i].box.y, 500);
  Tap(500, 480);
  EXPECT_EQ(counter->clicks, 0);

  // Scrolled to the bottom, it sits at the view's bottom.
  EXPECT_TRUE(ui.Wheel(Layout(), 500, 400, -20));
  EXPECT_FLOAT_EQ(scroll.normalizedPosition.y, 0);
  l = Layout();
  EXPECT_NEAR(l.elements[i].box.y + l.elements[i].box.h, 500, 1e-3);
  Tap(500, 480);
  EXPECT_EQ(counter->clicks, 1);
}

}  // namespace
