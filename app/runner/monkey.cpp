// The monkey: random player actions on whatever the screen offers, repeatable by seed. It
// never fails on a target that went away; it fails when an error escapes a game callback
// (the watchdog ends a frame that never returns).
#include <climits>
#include <functional>

#include "app/runner/commands.h"
#include "app/runner/scene_probe.h"
#include "platform/engine/distributions.h"
#include "platform/input/input.h"
#include "platform/sdk/ads/ad_network_simulation.h"
#include "platform/ui/ui.h"

namespace runner::lines {
namespace {

constexpr long long kMaxActions = 10000000;

// Building one leaves the game alone; `take` does the work later, after `label` has been logged.
// `weight` counts only against other offers of the same screen.
struct Action {
  std::string label;
  std::function<void()> take;
  int weight = 1;
};

const char* const kTexts[] = {"",
                              "Bat Cat",
                              "12345",
                              "-1",
                              "\xC3\x84\xC3\x96 \xE6\xBC\xA2",
                              "\"quoted\" \\",
                              "a very long name that no field should need to hold at all"};

// Draws from the runner's own generator, so monkey lines without a seed continue one sequence.
// Some actions capture `this` and must be taken while the player lives.
class MonkeyPlayer {
 public:
  explicit MonkeyPlayer(LineContext& c) : c_(c), random_(c.monkeyRandom()) {}

  int Pick(int n) { return dist::UniformInt(random_, 0, n - 1); }
  float Unit() { return dist::UniformFloat(random_, -1.0f, 1.0f); }

  // What the player could do right now, in a fixed order so a seed repeats.
  std::vector<Action> Offers() {
    // Random values are drawn while listing, even for offers that are not chosen, so labels can
    // state them. The number of draws depends on the screen, and adding or reordering one shifts a
    // seed's later choices.
    std::vector<Action> out;
    for (GameObject* o : ObjectsInSearchOrder(c_.rt())) {
      if (!o->activeInHierarchy()) continue;
      // The closures test this before use, so an action on an object that has gone does nothing.
      Ref<GameObject> ref(o);
      const std::string& name = o->name;
      if (auto* b = o->GetComponent<Button>(); b && b->IsInteractable()) {
        out.push_back({"tap " + name,
                       [ref] {
                         if (ref) TapButton(*ref);
                       },
                       12});
      }
      if (auto* s = o->GetComponent<Slider>(); s && s->IsInteractable()) {
        // Brings -1..1 to 0..1: a draw of -0.5 gives t = 0.25, which is 2.5 on a slider from 0 to
        // 10.
        float t = (Unit() + 1) / 2;
        out.push_back(
            {"slide " + name + " " + Number(s->minValue + (s->maxValue - s->minValue) * t),
             [ref, t] {
               if (!ref) return;
               if (auto* sl = ref->GetComponent<Slider>())
                 ref->runtime().Guard("slide", [&] { sl->SetNormalizedValue(t); });
             },
             3});
      }
      if (auto* f = o->GetComponent<InputField>(); f && f->IsInteractable()) {
        std::string text = kTexts[Pick(static_cast<int>(std::size(kTexts)))];
        out.push_back({"type " + name + " " + Quote(text),
                       [ref, text] {
                         if (ref) TypeInto(*ref, text);
                       },
                       2});
      }
      if (auto* j = o->GetComponent<TouchJoystick>(); j && j->isActiveAndEnabled()) {
        float x = Unit(), y = Unit();
        out.push_back({"joystick " + name + " " + Number(x) + " " + Number(y),
                       [ref, x, y] {
                         if (!ref) return;
                         if (auto* js = ref->GetComponent<TouchJoystick>()) {
                           // x and y are fractions of the range: 0.5 with a range of 100 drags by
                           // 50. A range of zero or less counts as 1.
                           float r = js->movementRange > 0 ? js->movementRange : 1.0f;
                           // Ends a hold left by an earlier action, since this one finishes with
                           // the stick still held.
                           js->Release();
                           js->PointerDown({0, 0});
                           js->Drag({x * r, y * r});
                         }
                       },
                       3});
        out.push_back({"joystick " + name + " release",
                       [ref] {
                         if (!ref) return;
                         if (auto* js = ref->GetComponent<TouchJoystick>()) js->Release();
                       },
                       1});
      }
      if (auto* t = o->GetComponent<TouchButton>(); t && t->isActiveAndEnabled()) {
        // From 0.05 to 0.55 seconds: a draw of 0 gives 0.05 + 0.25 = 0.3.
        double seconds = 0.05 + 0.5 * (Unit() + 1) / 2;
        std::string button = t->buttonName;
        out.push_back({"press " + button + " " + Number(seconds),
                       [this, button, seconds] {
                         auto& held = c_.heldButtons();
                         // A button already held gets no second entry and keeps its release time.
                         for (auto& h : held)
                           if (h.name == button) return;
                         TouchInput::SetButtonDown(button);
                         // Due on the unscaled clock: 0.3 seconds pressed at 12.0 ends at 12.3.
                         // BeforeFrame lets go, so the action itself returns at once.
                         held.push_back({button, true, c_.rt().unscaledTime() + seconds});
                       },
                       3});
      }
    }
    return out;
  }

  // What the device and the networks could do.
  Action Device() {
    static const char* const kNetworks[] = {"none", "carrier", "lan"};
    static const char* const kAdNetworks[] = {"max", "admob"};
    static const char* const kFormats[] = {"interstitial", "rewarded", "banner", "mrec", "appopen"};
    static const char* const kUsers[] = {"complete", "close", "click"};
    switch (Pick(5)) {
      case 0: {
        int frames = 1 + Pick(90);
        return {"background " + std::to_string(frames) + " frames, foreground", [this, frames] {
                  // Both switches test the current state, so an app already paused is not paused
                  // again, nor resumed if the frames resumed it.
                  if (!c_.rt().paused()) c_.rt().SetPaused(true);
                  for (int i = 0; i < frames; ++i) c_.Frame();
                  if (c_.rt().paused()) c_.rt().SetPaused(false);
                }};
      }
      case 1: {
        // The number is both the label's index and the enum value, so kNetworks must keep the
        // order of NetworkReachability.
        int n = Pick(3);
        return {std::string("network ") + kNetworks[n],
                [this, n] { c_.rt().SetReachability(static_cast<NetworkReachability>(n)); }};
      }
      case 2: {
        std::string net = kAdNetworks[Pick(2)], format = kFormats[Pick(5)];
        bool fill = Pick(3) != 0;
        return {"ads " + net + " " + format + (fill ? " fill" : " nofill"),
                [this, net, format, fill] { c_.host().SetAdFill(net, format, fill); }};
      }
      case 3: {
        std::string user = kUsers[Pick(3)];
        return {"ad-user " + user, [this, user] {
                  // Does nothing when real networks are installed. The parse result is
                  // dereferenced directly, so kUsers may hold only words that ParseSimUserAction
                  // accepts.
                  if (auto* sim = c_.host().adSimulation())
                    sim->SetNextUserAction(*ParseSimUserAction(user));
                }};
      }
      default: {
        int frames = 1 + Pick(120);
        return {"wait " + std::to_string(frames) + " frames", [this, frames] {
                  for (int i = 0; i < frames; ++i) c_.Frame();
                }};
      }
    }
  }

  Action Next() {
    // The odd restart; otherwise mostly the screen, sometimes the device.
    if (Pick(400) == 0) return {"restart", [this] { c_.host().Restart(); }};
    // Listed before the one-in-six device draw, so the offers' draws are spent even when the
    // device is chosen. An empty screen goes to the device without that draw.
    std::vector<Action> offers = Offers();
    if (offers.empty() || Pick(6) == 0) return Device();
    int total = 0;
    for (const Action& a : offers) total += a.weight;
    // Weighted choice: weights come off the number until it drops below zero. With weights 12, 3
    // and 1, a draw of 13 becomes 1, then -2, and takes the second offer; 0 to 11 takes the first
    // and 15 the third.
    int at = Pick(total);
    for (Action& a : offers) {
      if ((at -= a.weight) < 0) return std::move(a);
    }
    return std::move(offers.back());
  }

 private:
  LineContext& c_;
  std::mt19937& random_;
};

}  // namespace

void CheckMonkey(LineContext& c) {
  c.Whole(1, 0, kMaxActions);
  // The limit is that of uint32_t, so the cast when seeding loses nothing.
  if (c.count() == 2) c.Whole(2, 0, UINT32_MAX);
}

void Monkey(LineContext& c) {
  long long n = c.Whole(1, 0, kMaxActions);
  if (c.count() == 2) c.monkeyRandom().seed(static_cast<uint32_t>(c.Whole(2, 0, UINT32_MAX)));
  MonkeyPlayer monkey(c);
  size_t errorsSeen = 0;
  c.log().NewError(errorsSeen);  // only errors from here on count
  int restarts = c.host().restarts();
  uint64_t gameErrors = c.rt().gameErrorCount();
  std::string scene;
  // Closing the window ends the loop early without failing the line.
  for (long long i = 1; i <= n && !c.host().closed(); ++i) {
    // Where the monkey has got to, so a log shows which screens it reached.
    const Scene& now = c.rt().activeScene();
    if (now.name != scene) {
      scene = now.name;
      c.out() << "monkey: scene " << Quote(scene) << " (" << now.buildIndex << ")" << std::endl;
    }
    Action a = monkey.Next();
    // Flushed before the action is taken, so if a frame never returns the last label names the
    // action that was running.
    c.out() << "monkey " << i << ": " << a.label << std::endl;
    a.take();
    int frames = 1 + monkey.Pick(20);
    for (int f = 0; f < frames; ++f) c.Frame();
    // Must come before the comparison: with a baseline of 2, a fresh runtime's 0 would differ and
    // fail the line without any error. Errors since the restart still count.
    if (c.host().restarts() != restarts) {
      restarts = c.host().restarts();
      gameErrors = 0;  // a fresh runtime counts from zero
    }
    // Compared once per action, after its frames, so an error in either is put down to that
    // action.
    if (c.rt().gameErrorCount() != gameErrors) {
      auto line = c.log().NewError(errorsSeen);
      throw LineFailed{"monkey action " + std::to_string(i) + " (" + a.label +
                       "): an error escaped a game callback" +
                       (line ? ": " + Quote(*line) : std::string())};
    }
  }
}

}  // namespace runner::lines
