/*
 * Drives the UI layer without a window: components are added to objects in the test runtime, then
 * acted on through calls such as Click, SubmitText or a plain assignment, and the effects are read
 * back. Events reach code listeners as well as persistent ones, which find a method by name in the
 * table that Panel binds. Immediate-mode drawing takes another path: OnGUI runs as frames are
 * stepped, and the Gui keeps a record of the calls for the test to inspect. The last tests cover
 * rich text parsing and the nesting of screen rectangles.
 */
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {
// A target for persistent listeners, as a screen controller publishes its methods.
class Panel : public Behaviour {
 public:
  // Each bound method appends its name and argument here, so one comparison checks which methods
  // ran, in what order and with what values.
  std::vector<std::string> calls;
  // The strings given here are the names a persistent listener is looked up by. A method that
  // isn't added can't be reached that way, even if it is public, and the event logs "no method"
  // instead.
  static void Bind(MethodTable<Panel>& m) {
    m.Add("Open", &Panel::Open);
    m.Add("Select", &Panel::Select);
    m.Add("SetVolume", &Panel::SetVolume);
    m.Add("Rename", &Panel::Rename);
  }
  void Open() { calls.push_back("Open"); }
  void Select(int i) { calls.push_back("Select " + std::to_string(i)); }
  void SetVolume(float v) { calls.push_back("SetVolume " + text::FloatToString(v)); }
  void Rename(std::string s) { calls.push_back("Rename " + s); }
};

// Draws a label and a box every frame, and counts its clicks.
class Hud : public Behaviour {
 public:
  int clicks = 0;
  std::string label = "Coins: <color=yellow>12</color>";
  // The order of the three calls matters: the test reads the box as the second entry of the
  // frame's record and expects three entries in all.
  void OnGUI(Gui& gui) override {
    gui.Label(Rect(10, 10, 200, 30), label, GuiStyle{24, Color::red()});
    gui.Box(Rect(0, 0, 300, 100), "Stats");
    // Button is both a draw call and a question: it answers true in the frame that takes up a
    // press, so the count rises once for each press and not for each frame drawn.
    if (gui.Button(Rect(10, 50, 80, 20), "Reset")) ++clicks;
  }
};

using UiTest = RuntimeTest;

TEST_F(UiTest, ButtonPersistentListenersCallBoundMethodsWithTheirArguments) {
  auto& panel = MakeObject("Panel").AddComponent<Panel>();
  auto& button = MakeObject("Btn").AddComponent<Button>();
  int codeCalls = 0;
  button.onClick.AddPersistentListener(panel, "Open");
  // The argument is stored with the listener and passed at each click. Its type has to match the
  // bound method's parameter, here int.
  button.onClick.AddPersistentListener(panel, "Select", 3);
  button.onClick.AddPersistentListener(panel, "Rename", std::string("Hero"));
  button.onClick.AddListener([&] { ++codeCalls; });
  EXPECT_EQ(button.onClick.listenerCount(), 4);

  button.Click();
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Open", "Select 3", "Rename Hero"}));
  EXPECT_EQ(codeCalls, 1);

  // Not interactable, disabled or on an inactive object: a tap does nothing.
  button.interactable = false;
  button.Click();
  // Each switch is put back before the next one is tried, so every refused click has one cause
  // only.
  button.interactable = true;
  button.set_enabled(false);
  button.Click();
  button.set_enabled(true);
  button.gameObject().SetActive(false);
  button.Click();
  EXPECT_EQ(codeCalls, 1);
  EXPECT_EQ(panel.calls.size(), 3u);

  // Code listeners go; the scene's persistent ones stay.
  button.gameObject().SetActive(true);
  button.onClick.RemoveAllListeners();
  // Four listeners less the one lambda leaves the three persistent ones.
  EXPECT_EQ(button.onClick.listenerCount(), 3);
}

TEST_F(UiTest, PersistentListenerErrorsAreLoggedAndTheOthersStillRun) {
  auto& panel = MakeObject("Panel").AddComponent<Panel>();
  auto& button = MakeObject("Btn").AddComponent<Button>();
  button.onClick.AddPersistentListener(panel, "Opne");
  button.onClick.AddPersistentListener(panel, "Select", std::string("three"));
  // The throwing listener stands before the valid "Open", so the last check also proves that an
  // exception doesn't end the round of calls.
  button.onClick.AddListener([] { throw NullReferenceError("gone"); });
  button.onClick.AddPersistentListener(panel, "Open");
  auto& doomed = MakeObject("Doomed").AddComponent<Panel>();
  button.onClick.AddPersistentListener(doomed, "Open");
  // The target is destroyed and a frame stepped before the click, so the listener outlives its
  // object. The reference doomed must not be used after this.
  Destroy(&doomed.gameObject());
  StepFrames(1);

  button.Click();
  EXPECT_TRUE(LogContains("UI listener: no method Panel.Opne on 'Panel'"));
  EXPECT_TRUE(LogContains("UI listener: wrong argument type for Panel.Select on 'Panel'"));
  EXPECT_TRUE(LogContains("gone"));
  // "Open" alone shows that the mistyped Select was skipped, not called with some converted or
  // default number.
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Open"}));
}

TEST_F(UiTest, SliderClampsAndNotifiesOnlyOnChange) {
  auto& panel = MakeObject("Panel").AddComponent<Panel>();
  auto& slider = MakeObject("Volume").AddComponent<Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // No argument is stored here, unlike the button's "Select" with 3, so the method receives the
  // event's own value.
  slider.onValueChanged.AddPersistentListener(panel, "SetVolume");  // gets the new value

  slider.value = 4.5f;
  slider.value = 25;  // clamps to 10
  slider.value = 10;  // no change, no event
  slider.value = -3;  // clamps to 0
  // Changes the value to 7 without an event, which is why 7 is absent from the list below. It is
  // already whole, so turning on wholeNumbers next has nothing to round.
  slider.SetValueWithoutNotify(7);
  EXPECT_FLOAT_EQ(slider.value, 7.0f);
  slider.wholeNumbers = true;
  // Rounds to 3 before the event goes out, so listeners see 3 and not 2.6.
  slider.value = 2.6f;
  EXPECT_EQ(seen, (std::vector<float>{4.5f, 10, 0, 3}));
  EXPECT_EQ(panel.calls.front(), "SetVolume 4.5");
  // (3 - 0) / (10 - 0) = 0.3, taken from the rounded value.
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.3f);

  // Scripts set it through the field table and get the same rule.
  const FieldInfo* field = slider.type().FindField("value");
  ASSERT_NE(field, nullptr);
  // The text "99" is parsed and then clamped to the maximum of 10, just as an assignment from code
  // would be.
  EXPECT_EQ(field->set(slider, "99"), "");
  EXPECT_FLOAT_EQ(slider.value, 10.0f);
  EXPECT_DOUBLE_EQ(field->get(slider).f, 10.0);
}

TEST_F(UiTest, ImageFillStaysWithinZeroAndOne) {
  auto& image = MakeObject("Bar").AddComponent<Image>();
  EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
  // NaN needs its own case because every comparison with it is false, so a clamp made of plain
  // comparisons could let it through. It has to end as 0.
  struct Case {
    float set, expect;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-0.1f, 0}, {std::nanf(""), 0}};
  for (const auto& c : cases) {
    image.fillAmount = c.set;
    EXPECT_FLOAT_EQ(image.fillAmount, c.expect) << c.set;
  }
  image.fillAmount = 0.9f;
  // 0.9 + 0.3 would be 1.2. A compound assignment must pass through the same clamp as a plain one.
  image.fillAmount += 0.3f;
  EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
  EXPECT_EQ(image.type().FindField("fillAmount")->set(image, "2"), "");
  EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
}

TEST_F(UiTest, InputFieldEndEditCarriesTheSubmittedText) {
  auto& panel = MakeObject("Panel").AddComponent<Panel>();
  auto& field = MakeObject("Name").AddComponent<InputField>();
  field.characterLimit = 5;
  std::vector<std::string> ended, changed;
  field.onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
  field.onValueChanged.AddListener([&](std::string s) { changed.push_back(s); });
  field.onEndEdit.AddPersistentListener(panel, "Rename");

  field.SubmitText("Spider");  // cut to the limit
  field.SubmitText("Spide");   // same text: ends the edit, changes nothing
  field.SubmitText("Zoë");     // a limit counts characters, not bytes
  EXPECT_EQ(field.text, "Zoë");
  // onEndEdit fires for each of the three submissions, while onValueChanged skips the repeated
  // "Spide". Both carry the text after the cut, not what was typed.
  EXPECT_EQ(ended, (std::vector<std::string>{"Spide", "Spide", "Zoë"}));
  EXPECT_EQ(changed, (std::vector<std::string>{"Spide", "Zoë"}));
  EXPECT_EQ(panel.calls.front(), "Rename Spide");

  field.interactable = false;
  field.SubmitText("Ignored");
  EXPECT_EQ(field.text, "Zoë");
}

TEST_F(UiTest, GuiRecordsWhatOnGuiDrewInTheRenderPhase) {
  InstallUi(rt());  // as the host does before the first scene
  auto& hud = MakeObject("Hud").AddComponent<Hud>();
  ASSERT_NE(rt().FindService<GuiService>(), nullptr);
  auto& gui = rt().Service<GuiService>().gui();
  EXPECT_TRUE(gui.calls().empty());  // nothing drawn before the first frame
  StepFrames(1);
  ASSERT_EQ(gui.calls().size(), 3u);
  // The lookup uses the visible text: the label was drawn with colour tags around the 12, and they
  // are not part of the match.
  const GuiCall* label = gui.Find("Coins: 12");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->kind, GuiCall::Kind::Label);
  EXPECT_EQ(label->rect, Rect(10, 10, 200, 30));
  EXPECT_EQ(label->style.fontSize, 24);
  EXPECT_EQ(label->owner, "Hud");
  EXPECT_EQ(gui.calls()[1].kind, GuiCall::Kind::Box);

  // One press, one click, in the next frame only.
  gui.Press("Reset");
  // The first frame takes up the press, and the second shows that it isn't counted again.
  StepFrames(2);
  EXPECT_EQ(hud.clicks, 1);

  // The record is per frame: a disabled behaviour draws nothing.
  hud.set_enabled(false);
  StepFrames(1);
  EXPECT_TRUE(gui.calls().empty());
}

TEST_F(UiTest, RichTextParsesColourBoldAndSize) {
  auto runs = rich_text::Parse("Win <b>500</b> <color=#FF000080>coins</color><size=30>!</size>");
  // The five runs are "Win ", the bold "500", the single space between the tags, the coloured
  // "coins" and the large "!". The plain space is a run of its own, so "coins" has index 3.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "Win ");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[1].text, "500");
  ASSERT_TRUE(runs[3].color.has_value());
  EXPECT_FLOAT_EQ(runs[3].color->r, 1.0f);
  // The alpha byte 80 is 128 of 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(runs[3].color->a, 0.5f, 0.01f);
  EXPECT_EQ(runs[4].size, 30);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<color=red>Hot</color> day", "Hot day"},
      {"a < b and <x>", "a < b and <x>"},  // not tags: shown as typed
      {"<color=nocolour>x</color>", "<color=nocolour>x</color>"},
      {"<b>open", "open"},    // unclosed: styled to the end
      {"<i>a</b>", "a</b>"},  // a stray close is text
  };
  for (const auto& c : cases) EXPECT_EQ(rich_text::Strip(c.in), c.out) << c.in;
}

TEST_F(UiTest, UiRectPlacesChildrenInTheirParentsArea) {
  auto& panel = MakeObject("Panel");
  // Position, then size, as fractions of the screen: the panel spans 0.5 to 1 on both axes.
  panel.AddComponent<UiRect>() = UiRect{0.5f, 0.5f, 0.5f, 0.5f};
  auto& child = MakeObject("Child", &panel.transform());
  auto& rect = child.AddComponent<UiRect>();
  rect = UiRect::Corners(0, 0, 0.5f, 1);
  UiRect::Box b = rect.screenBox();
  EXPECT_FLOAT_EQ(b.x, 0.5f);
  EXPECT_FLOAT_EQ(b.y, 0.5f);
  // The child takes the left half of its parent, so its width is 0.5 * 0.5 = 0.25, and its full
  // height gives 1 * 0.5 = 0.5.
  EXPECT_FLOAT_EQ(b.w, 0.25f);
  EXPECT_FLOAT_EQ(b.h, 0.5f);
  UiRect::Box px = rect.pixelBox(1000, 500);  // y down for the window
  EXPECT_FLOAT_EQ(px.x, 500);
  // The child's top edge is at 0.5 + 0.5 = 1 with y up, which becomes 0 once y runs down. The
  // height is 0.5 * 500 = 250.
  EXPECT_FLOAT_EQ(px.y, 0);
  EXPECT_FLOAT_EQ(px.h, 250);
  // An absolute rectangle ignores its parent's area, so the width is 0.5 of the whole screen
  // again.
  rect.absolute = true;
  EXPECT_FLOAT_EQ(rect.screenBox().w, 0.5f);
}
}  // namespace
