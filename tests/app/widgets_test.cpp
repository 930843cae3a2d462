// The lines that work the UI: tap, type, expect-text, and expect-field on Refs to widgets.
#include <gtest/gtest.h>

#include "app/runner/script.h"
#include "platform/ui/ui.h"
#include "tests/app/script_play.h"

using namespace runner;

namespace {

// Scene data holding a Ref to each kind of widget.
class Board : public Behaviour {
 public:
  Ref<Text> title;
  Ref<TextMesh> sign;
  Ref<InputField> name;
  Ref<Image> bar;
  Ref<Slider> volume;
  Ref<Button> play;
  Ref<Button> locked;
  // Raised by the PlayButton listener, so a script can count taps that got through.
  int plays = 0;
  static void Bind(MethodTable<Board>& m) {
    m.Field("title", &Board::title);
    m.Field("sign", &Board::sign);
    m.Field("name", &Board::name);
    m.Field("bar", &Board::bar);
    m.Field("volume", &Board::volume);
    m.Field("play", &Board::play);
    m.Field("locked", &Board::locked);
    m.Field("plays", &Board::plays);
  }
};

// Builds the only scene of these tests. Widgets are found by object name in tap, type and
// expect-text, and through Board's fields in expect-field, so both the names and the Refs must
// match the scripts below.
void BuildBoard(Runtime& rt) {
  auto& board = rt.CreateObject("Board").AddComponent<Board>();
  auto& title = rt.CreateObject("Title").AddComponent<Text>();
  title.text = "Main Menu";
  auto& sign = rt.CreateObject("Sign").AddComponent<TextMesh>();
  sign.text = "GO";
  GameObject& nameObject = rt.CreateObject("NameField");
  auto& name = nameObject.AddComponent<InputField>();
  // The log line is how a script can tell that typing also ended the edit.
  name.onEndEdit.AddListener([](std::string s) { Debug::Log("name: " + s); });
  auto& bar = rt.CreateObject("Bar").AddComponent<Image>();
  bar.fillAmount = 0.25f;
  auto& volume = rt.CreateObject("Volume").AddComponent<Slider>();
  volume.value = 0.7f;
  auto& play = rt.CreateObject("PlayButton").AddComponent<Button>();
  // The listener runs after this function has returned, so it holds a copied pointer to the
  // component. Two taps take plays from 0 to 2.
  Board* b = &board;
  play.onClick.AddListener([b] { ++b->plays; });
  auto& locked = rt.CreateObject("Locked").AddComponent<Button>();
  locked.interactable = false;
  // A hidden twin of the title: lines look at the active one first.
  rt.CreateObject("Title").SetActive(false);
  // Through these Refs expect-field reads the widget's content: the text of a label or input
  // field, the fillAmount of an Image, the value of a Slider, and whether a Button is
  // interactable.
  board.title = Ref(&title);
  board.sign = Ref(&sign);
  board.name = Ref(&name);
  board.bar = Ref(&bar);
  board.volume = Ref(&volume);
  board.play = Ref(&play);
  board.locked = Ref(&locked);
}

// Board is scene 0, where a run starts, so these scripts need no wait-scene line.
runner_test::Outcome Play(const std::string& text) {
  return runner_test::PlayScript(
      "w.script", text,
      runner_test::QuietOptions([](Runtime& rt) { rt.buildList().Add(0, "Board", BuildBoard); }));
}

TEST(Widgets, TapTypeAndReadWhatTheScreenShows) {
  // The slider's 0.7 matches 0.70001 within the float tolerance. Typing must both set the field's
  // text and fire onEndEdit.
  runner_test::Outcome r = Play(R"(
expect-text Title "Main Menu"
expect-text Sign GO
tap PlayButton
tap PlayButton
expect-field Board.plays 2
type NameField "Bat Cat"
expect-log "name: Bat Cat"
expect-text NameField "Bat Cat"
expect-field Board.title "Main Menu"
expect-field Board.sign GO
expect-field Board.name "Bat Cat"
expect-field Board.bar 0.25
expect-field Board.volume 0.70001
expect-field Board.play true
expect-field Board.locked false
)");
  EXPECT_EQ(r.code, kPassed) << r.err;
}

TEST(Widgets, LinesThatDoNotHold) {
  // These lines parse and name real fields, so they end with exit 1, not 2. Comparing title with
  // null asks whether the Ref is empty, so that message names the widget instead of quoting its
  // text.
  const std::vector<runner_test::ScriptCase> cases = {
      {"tap Locked", "expected the Button on \"Locked\" to be interactable but it is not"},
      {"tap Title", "expected an active object \"Title\" with a Button but it has none"},
      {"tap Nobody", "no active object has that name"},
      {"type Title hi", "with an InputField but it has none"},
      {"expect-text Title Settings",
       "expected text \"Settings\" on \"Title\" but it shows \"Main Menu\""},
      {"expect-text Board x", "but it has no Text, TextMesh or InputField"},
      {"expect-field Board.bar 0.5", "expected Board.bar = 0.5 but it is 0.25 (the Image on Bar)"},
      {"expect-field Board.locked true", "but it is false (the Button on Locked)"},
      {"expect-field Board.title null", "but it is the Text on Title"},
  };
  runner_test::ExpectEachEnds(cases, kFailed, Play);
}

}  // namespace
