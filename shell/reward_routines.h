#pragma once
// The routines every level result panel carries: the level reward (draw, claim, 2x and its
// doubling), the level-start buttons of the mode panel and the mode-panel skip. The parking
// dialogs, the career manager, both fight panels and the city's mode switch all call these;
// each passes the parts of its own that differ.
//
//   void WatchAd2xReward() {
//     panel_routines::WatchAd2xReward(*this, {}, {&totalRewarded_Coins, totalCoins, reward2x});
//   }
//   void BEULevels(int n) {
//     panel_routines::BEULevels(n, {&modeCheck.get(), [this] { Click(); }, {},
//                                   [this](int i) { load_screen(i); }});
//   }
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "shell/mode_links.h"

class Text;

namespace panel_routines {

// ---- The level reward ----

// The figures of a success panel: 10 a, 10 b, 100 c for a, b, c each in 1..8.
struct LevelReward {
  int levelProgress_Coins = 0;
  int power_Coins = 0;
  int rewarded_Coins = 0;
  int totalRewarded_Coins = 0;
};
LevelReward MakeLevelReward(int a, int b, int c);
// Draws a, b and c uniformly from 1 to 8 (a total of 120 to 960).
LevelReward DrawLevelReward();
// Shows each figure in its text (any text may be absent).
void ShowLevelReward(const LevelReward& reward, const Ref<Text>& levelProgressCoins,
                     const Ref<Text>& powerCoins, const Ref<Text>& rewardedCoins,
                     const Ref<Text>& totalRewardedCoins);

// The usual break: when the ad service and its pacing helper are present, the ad-loading
// panel with an interstitial half-way. Real time for panels that pause the game first.
void InterstitialBehindPanel(bool useUnscaledTime = false);

// How a claim button pays out.
enum class Gate {
  Interstitial,   // an interstitial behind the loading panel, and the claim at once in any case
  RewardedVideo,  // the claim is the reward of a rewarded video (nothing without the ad service)
};
struct Gating {
  Gate gate = Gate::Interstitial;
  bool useUnscaledTime = false;  // Interstitial only: the fight panel's real-time panel
};

// Runs `claim` through the gate. A rewarded claim runs only while `owner` still exists.
void WatchAdRewardClaim(Behaviour& owner, Gating gating, std::function<void()> claim);

// What DoubleReward touches on its controller.
struct DoubleRewardParts {
  int* totalRewarded_Coins = nullptr;  // the controller's drawn total, doubled in place
  Ref<Text> totalCoins;                // shows the stored balance
  Ref<GameObject> doubleButton;        // hidden first (reward2x, TwoxrewardBtn); may be empty
  std::string logLine;                 // written last when not empty ("Repeat1")
  // Set once this opening of the panel has paid its reward (claim or 2x); cleared by the
  // controller when the panel opens. May be absent.
  bool* paid = nullptr;
};
// Hides the 2x button, doubles the total, sets MainMenu_Script.coinsMainMenu to Coins plus
// the doubled total (a figure for the panel: nothing more is stored) and shows Coins.
void DoubleReward(const DoubleRewardParts& parts);

// Pays `credit` coins and runs DoubleReward, unless this opening has paid already. Returns
// whether it paid.
bool PayDoubleReward(const DoubleRewardParts& parts, long long credit);

// The 2x button: through the gate, Coins += the drawn total once (creditCoins), then
// DoubleReward, then `after` (the parking dialog shows the fight panel's congratulations).
// A second press on the same opening pays nothing.
void WatchAd2xReward(Behaviour& owner, Gating gating, DoubleRewardParts parts,
                     bool creditCoins = true, std::function<void()> after = {});

// ---- Level-start buttons of the mode panel ----

struct LevelStartParts {
  int* counter = nullptr;               // the copy's next-press count, reset first; may be absent
  std::function<void()> click;          // the click sound; empty for none
  std::function<void()> before;         // the copy's own first steps, after the click
  std::function<void(int scene)> load;  // the loading-screen sequence; empty: loads nothing
};
// Career level i: ModeSelected 0, CareerMode 1; when UnlockLevel >= i, CareerLevel i and
// scene 5. Returns whether the level was open.
bool LevelLoad(int i, const LevelStartParts& parts);
// Fight level n: ModeSelected 2, CareerMode 2, LevelUnlocked repaired; when LevelUnlocked >= n,
// the error line "Beat'em Up Level", the chosen fight level n and scene 8.
bool BEULevels(int n, const LevelStartParts& parts);
// Parking level n: ModeSelected 1, LevelLock and CurrentLevel repaired; when LevelLock >= n,
// the error line "Parking Level", CurrentLevel n, CareerSelection 0, the parking index n and
// scene 7.
bool parkingLevels(int n, const LevelStartParts& parts);

// ---- The mode-panel skip ----

struct ModePanelSkipParts {
  int* counter = nullptr;       // the copy's next-press count
  int modecheckConfirm = 0;     // the count at which the panel was shown
  bool resetCounter = true;     // start counting again, so the panel comes back every few levels
  std::string logLine;          // error-level line followed by the reset count ("modecheck ")
  bool hideWhenNotDue = false;  // the career hides its panel even when the count is not due
  std::function<void()> click;  // the click sound; empty for none
  Ref<GameObject> modePanel;
  Ref<GameObject> loadingPanel;  // shown before leaving; may be empty
  std::function<void()> go;      // where the next level is
};
// Returns whether the panel was due and the road went on.
bool skipeModeSelectionPanel(const ModePanelSkipParts& parts);

}  // namespace panel_routines

// Controllers of other folders, reached by the names they publish (type name, fields,
// methods and run statics), so the shared screens do not depend on the code of every mode.
namespace peer {

// The first enabled component of an active object whose type is published as typeName.
Component* FindController(const std::string& typeName);
inline Component* FindController(const links::Controller& c) { return FindController(c.type); }
// An object field of `owner` (empty when absent or of another kind).
Ref<GameObject> ObjectField(Component* owner, const std::string& field);
std::vector<Ref<GameObject>> ObjectListField(Component* owner, const std::string& field);
// An integer field (builtIn when absent).
long long IntField(Component* owner, const std::string& field, long long builtIn = 0);
// Calls a published method; false when owner or method is absent.
bool Call(Component* owner, const std::string& method, const MethodArg& arg = {});
// The same through a declared link.
inline Ref<GameObject> ObjectField(Component* owner, const links::Member& m) { return ObjectField(owner, m.name); }
inline std::vector<Ref<GameObject>> ObjectListField(Component* owner, const links::Member& m) {
  return ObjectListField(owner, m.name);
}
inline bool Call(Component* owner, const links::Member& m, const MethodArg& arg = {}) {
  return Call(owner, m.name, arg);
}
// A field that holds a component (nullptr when absent or of another type).
template <class T>
T* ComponentField(Component* owner, const links::Member& m) {
  const FieldInfo* f = owner ? owner->type().FindField(m.name) : nullptr;
  return f ? dynamic_cast<T*>(f->get(*owner).object) : nullptr;
}
// A run static by its qualified name and type (nullptr when it is not part of the app).
template <class T>
RunStatic<T>* Static(const std::string& qualifiedName) {
  return dynamic_cast<RunStatic<T>*>(RunStaticBase::Find(qualifiedName));
}
template <class T>
RunStatic<T>* Static(const links::Static<T>& link) {
  return Static<T>(link.name);
}
// Sets a run static when it is part of the app; returns whether it was.
template <class T>
bool SetStatic(const std::string& qualifiedName, const T& value) {
  if (auto* s = Static<T>(qualifiedName)) {
    *s = value;
    return true;
  }
  return false;
}
template <class T>
bool SetStatic(const links::Static<T>& link, const T& value) {
  return SetStatic<T>(link.name, value);
}

}  // namespace peer
