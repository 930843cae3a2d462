/*
 * Draws, shows and pays a level's coin reward, starts levels from the mode panel, and finds
 * controllers of other folders by their published names. A claim passes through
 * WatchAdRewardClaim, which decides when the callback runs; the 2x claim goes on through
 * PayDoubleReward to DoubleReward. The level starters share one opening and load a scene only
 * after their lock test passes. The reward and level routines work on parts handed in by the
 * panel, on Prefs and on statics. The lookup by type name keeps a cache as a service of the
 * runtime.
 */
#include "shell/reward_routines.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "platform/ui/ui.h"
#include "shell/global_game_settings.h"
#include "shell/global_script.h"
#include "shell/main_menu_script.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

namespace panel_routines {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void SetText(const Ref<Text>& t, int value) {
  if (t) t->text = std::to_string(value);
}
void Run(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

LevelReward MakeLevelReward(int a, int b, int c) {
  LevelReward r;
  r.levelProgress_Coins = 10 * a;
  r.power_Coins = 10 * b;
  r.rewarded_Coins = 100 * c;
  // For a = 3, b = 5, c = 2 the parts are 30, 50 and 200, and the total is 280.
  r.totalRewarded_Coins = r.levelProgress_Coins + r.power_Coins + r.rewarded_Coins;
  return r;
}

LevelReward DrawLevelReward() {
  // The upper bound is left out of the draw, so 9 gives 1 to 8.
  int a = Random::Range(1, 9);
  int b = Random::Range(1, 9);
  int c = Random::Range(1, 9);
  return MakeLevelReward(a, b, c);
}

void ShowLevelReward(const LevelReward& reward, const Ref<Text>& levelProgressCoins,
                     const Ref<Text>& powerCoins, const Ref<Text>& rewardedCoins,
                     const Ref<Text>& totalRewardedCoins) {
  SetText(levelProgressCoins, reward.levelProgress_Coins);
  SetText(powerCoins, reward.power_Coins);
  SetText(rewardedCoins, reward.rewarded_Coins);
  SetText(totalRewardedCoins, reward.totalRewarded_Coins);
}

void InterstitialBehindPanel(bool useUnscaledTime) {
  if (!Ads_Manager::instance || !AdsHelper::instance) return;
  AdsHelper::instance->RunWithPanelDelay(
      [] {
        // Looked up again because this runs after the panel's delay, when the service checked
        // above may be gone.
        if (Ads_Manager::instance) Ads_Manager::instance->ShowInterstitial();
      },
      useUnscaledTime);
}

void WatchAdRewardClaim(Behaviour& owner, Gating gating, std::function<void()> claim) {
  if (gating.gate == Gate::Interstitial) {
    // The claim follows in the same call and does not wait for the ad. Without an ad service this
    // call returns at once and the claim still runs.
    InterstitialBehindPanel(gating.useUnscaledTime);
    Run(claim);
    return;
  }
  if (!Ads_Manager::instance) return;
  // The reward may arrive after the panel's scene has gone; its fields go with it.
  Ref<Behaviour> alive(&owner);
  Ads_Manager::instance->ShowRewardedVideo([alive, claim = std::move(claim)] {
    if (alive) Run(claim);
  });
}

void DoubleReward(const DoubleRewardParts& parts) {
  Show(parts.doubleButton, false);
  // Figures for the panel, kept inside the int range like the balances themselves.
  auto clamped = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  // Stays 0 when the controller gives no total, so the menu figure is then the stored balance
  // alone.
  int doubled = 0;
  if (parts.totalRewarded_Coins) {
    *parts.totalRewarded_Coins = clamped(2LL * *parts.totalRewarded_Coins);
    doubled = *parts.totalRewarded_Coins;
  }
  // Read after PayDoubleReward has credited the reward. With 500 coins and a drawn total of 280,
  // Coins is 780 here, the total has become 560, the menu figure is 1340 and the text shows 780.
  int coins = Prefs::GetInt(keys::Coins);
  MainMenu_Script::coinsMainMenu = clamped(static_cast<long long>(coins) + doubled);
  SetText(parts.totalCoins, coins);
  if (!parts.logLine.empty()) Debug::Log(parts.logLine);
}

bool PayDoubleReward(const DoubleRewardParts& parts, long long credit) {
  if (parts.paid && *parts.paid) return false;
  // Marked before the coins are added, so a second call on the same opening is turned away. With
  // no flag given, each call pays.
  if (parts.paid) *parts.paid = true;
  if (credit != 0) profile::AddCoins(credit);
  DoubleReward(parts);
  return true;
}

void WatchAd2xReward(Behaviour& owner, Gating gating, DoubleRewardParts parts, bool creditCoins,
                     std::function<void()> after) {
  WatchAdRewardClaim(owner, gating, [parts = std::move(parts), creditCoins, after] {
    // Worked out when the claim runs, and before PayDoubleReward, because DoubleReward doubles
    // this same int in place. A drawn 280 is credited as 280, not 560.
    const long long credit = creditCoins && parts.totalRewarded_Coins ? *parts.totalRewarded_Coins : 0;
    if (PayDoubleReward(parts, credit)) Run(after);
  });
}

namespace {
// Runs for a locked level too, since the starters call it before their test: the counter is reset
// and the click is heard either way.
void BeginLevelStart(const LevelStartParts& parts) {
  if (parts.counter) *parts.counter = 0;
  Run(parts.click);
  Run(parts.before);
}
void Load(const LevelStartParts& parts, int scene) {
  if (parts.load) parts.load(scene);
}
}  // namespace

bool LevelLoad(int i, const LevelStartParts& parts) {
  BeginLevelStart(parts);
  Prefs::SetInt(keys::ModeSelected, mode::modeSelected::Career);
  Prefs::SetInt(keys::CareerMode, mode::careerMode::Career);
  // The mode keys above are already written, so a refused press still changes the chosen mode.
  // With UnlockLevel 3, levels up to 3 open and 4 is refused.
  if (Prefs::GetInt(keys::UnlockLevel) < i) return false;
  Prefs::SetInt(keys::CareerLevel, i);
  Load(parts, scene_id::CareerCity);
  return true;
}

bool BEULevels(int n, const LevelStartParts& parts) {
  BeginLevelStart(parts);
  Prefs::SetInt(keys::ModeSelected, mode::modeSelected::BeatEmUp);
  Prefs::SetInt(keys::CareerMode, mode::careerMode::BeatEmUp);
  if (profile::RepairFightLevel() < n) return false;
  Debug::LogError("Beat'em Up Level");
  BEU_Mission_Selection::levelSelected = n;
  GlobalGameSettings::currentLevelId = n;
  Load(parts, scene_id::FightScene);
  return true;
}

bool parkingLevels(int n, const LevelStartParts& parts) {
  BeginLevelStart(parts);
  Prefs::SetInt(keys::ModeSelected, mode::modeSelected::Parking);
  // Must come before LevelLock is read, so the test uses the repaired value.
  profile::RepairParkingLevels();
  if (Prefs::GetInt(keys::LevelLock) < n) return false;
  Debug::LogError("Parking Level");
  Prefs::SetInt(keys::CurrentLevel, n);
  Prefs::SetInt(keys::CareerSelection, mode::careerSelection::Parking);
  Global_Script::CurrLevelIndexParking = n;
  Load(parts, scene_id::ParkingGame);
  return true;
}

bool skipeModeSelectionPanel(const ModePanelSkipParts& parts) {
  Run(parts.click);
  // Only an exact match is due: with modecheckConfirm 3, a count of 4 is not.
  bool due = parts.counter && *parts.counter == parts.modecheckConfirm;
  if (!due) {
    if (parts.hideWhenNotDue) Show(parts.modePanel, false);
    return false;
  }
  // The counter cannot be null from here on, because a null one is never due.
  if (parts.resetCounter) *parts.counter = 0;
  if (!parts.logLine.empty()) Debug::LogError(parts.logLine + std::to_string(*parts.counter));
  Show(parts.modePanel, false);
  Show(parts.loadingPanel, true);
  Run(parts.go);
  return true;
}

}  // namespace panel_routines

namespace peer {

namespace {
// The components of each type asked for, in creation order, gathered again only once an
// object or a component has come or gone (some controllers are asked for every frame).
struct ControllersByType : RuntimeService {
  // Starts at the largest value, so the first lookup finds a mismatch and fills the cache.
  uint64_t version = ~uint64_t{0};
  std::unordered_map<std::string, std::vector<Component*>> byType;
};
}  // namespace

Component* FindController(const std::string& typeName) {
  Runtime& rt = CurrentRuntime();
  ControllersByType& known = rt.Service<ControllersByType>();
  // The lists hold raw pointers, so they are dropped whenever the structure changes, before one
  // can be followed.
  if (known.version != rt.structureVersion()) {
    known.version = rt.structureVersion();
    known.byType.clear();
  }
  // A name without matches keeps its empty list, which spares a new scan on the next request.
  auto [it, fresh] = known.byType.try_emplace(typeName);
  if (fresh)
    for (GameObject* o : rt.AllObjects())
      for (auto& c : o->components())
        if (c && c->type().name == typeName) it->second.push_back(c.get());
  // Whether each is up now is asked now.
  for (Component* c : it->second) {
    if (c->destroyed() || !c->gameObject().activeInHierarchy()) continue;
    // A component that is not a Behaviour has no enabled flag and passes this test.
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) continue;
    return c;
  }
  return nullptr;
}

namespace {
const FieldInfo* FieldOf(Component* owner, const std::string& field) {
  return owner ? owner->type().FindField(field) : nullptr;
}
// An object field, or the object of a component field (icons may be published as images).
Ref<GameObject> AsObject(const FieldValue& v) {
  if (auto* g = dynamic_cast<GameObject*>(v.object)) return Ref<GameObject>(g);
  if (auto* c = dynamic_cast<Component*>(v.object)) return Ref<GameObject>(&c->gameObject());
  return {};
}
}  // namespace

Ref<GameObject> ObjectField(Component* owner, const std::string& field) {
  const FieldInfo* f = FieldOf(owner, field);
  if (!f) return {};
  return AsObject(f->get(*owner));
}

std::vector<Ref<GameObject>> ObjectListField(Component* owner, const std::string& field) {
  std::vector<Ref<GameObject>> out;
  const FieldInfo* f = FieldOf(owner, field);
  if (!f) return out;
  FieldValue v = f->get(*owner);
  // An element that is no object becomes an empty reference, so positions match those of the
  // published list.
  for (const FieldValue& e : v.list) out.push_back(AsObject(e));
  return out;
}

long long IntField(Component* owner, const std::string& field, long long builtIn) {
  const FieldInfo* f = FieldOf(owner, field);
  if (!f) return builtIn;
  FieldValue v = f->get(*owner);
  return v.kind == FieldValue::Kind::Int ? v.i : builtIn;
}

bool Call(Component* owner, const std::string& method, const MethodArg& arg) {
  if (!owner) return false;
  const MethodInfo* m = owner->type().FindMethod(method);
  if (!m) return false;
  m->call(*owner, arg);
  return true;
}

}  // namespace peer
