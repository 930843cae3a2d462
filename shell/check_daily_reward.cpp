/*
 * Compares today's day of the year with the stored day of the last claim, draws the calendar from
 * the result and pays the claim. Initialize turns the stored day into DailyRewardAvailable,
 * Refresh draws from that flag and the stored claim count, and ClaimReward clears the flag, stores
 * day and count, and redraws. Refresh does not work out availability itself, so Initialize has to
 * run first when the day may have changed, as OnEnable and CheckReward do.
 */
#include "shell/check_daily_reward.h"

#include <algorithm>

#include "shell/coin_bonus.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"

void Check_Daily_Reward::Bind(MethodTable<Check_Daily_Reward>& m) {
  m.Add("IsRewardAvailable", &Check_Daily_Reward::IsRewardAvailable);
  m.Add("ClaimReward", &Check_Daily_Reward::ClaimReward);
  m.Add("CheckReward", &Check_Daily_Reward::CheckReward);
  m.Add("HideMessage", &Check_Daily_Reward::HideMessage);
  m.Add("GiveReward", &Check_Daily_Reward::GiveReward);
  m.Field("claimbtn", &Check_Daily_Reward::claimbtn);
  m.Field("BackButton", &Check_Daily_Reward::BackButton);
  m.Field("message", &Check_Daily_Reward::message);
  m.Field("OldDayNo", &Check_Daily_Reward::OldDayNo);
}

namespace {
int Today() { return DateTime::Now().DayOfYear(); }

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// Refresh counts up to the longer of the two icon lists, so a slot past the end of the shorter one
// is skipped here.
void ShowSlot(const std::vector<Ref<GameObject>>& list, int k, bool on) {
  if (k < static_cast<int>(list.size())) Show(list[k], on);
}
}  // namespace

void Check_Daily_Reward::Awake() {
  instance = Ref(this);
  Initialize();
}

void Check_Daily_Reward::OnEnable() {
  Initialize();
  Refresh();
}

void Check_Daily_Reward::Start() {
  if (!Prefs::HasKey(keys::dayno)) Prefs::SetInt(keys::dayno, 0);
  RewardDayNo = Prefs::GetInt(keys::dayno);
  Refresh();
}

void Check_Daily_Reward::OnDisable() { Show(BackButton, false); }

bool Check_Daily_Reward::IsRewardAvailable() {
  CurrentDayNo = Today();
  if (!Prefs::HasKey(keys::MyDailyReward)) return true;
  OldDayNo = Prefs::GetInt(keys::MyDailyReward);
  return OldDayNo != CurrentDayNo;
}

void Check_Daily_Reward::Initialize() {
  CurrentDayNo = Today();
  if (Prefs::HasKey(keys::MyDailyReward)) {
    OldDayNo = Prefs::GetInt(keys::MyDailyReward);
    DailyRewardAvailable = OldDayNo != CurrentDayNo;
  } else {
    // Without a stored claim, a day other than today is stored, so later calls find the key and
    // still see a reward. On day 1 this gives 0, which matches no real day.
    OldDayNo = CurrentDayNo - 1;
    Prefs::SetInt(keys::MyDailyReward, OldDayNo);
    DailyRewardAvailable = true;
  }
}

void Check_Daily_Reward::Refresh() {
  RewardDayNo = Prefs::GetInt(keys::dayno);
  const int claimed = RewardDayNo;
  const int slots =
      static_cast<int>(std::max(DayWiseData.receivedIcon.size(), DayWiseData.lockIcon.size()));
  for (int k = 0; k < slots; ++k) {
    bool received = k < claimed;
    // With dayno = 2 and a reward waiting, slots 0 and 1 show as received, slot 2 shows neither
    // icon, and slot 3 onward show the lock.
    bool today = k == claimed && DailyRewardAvailable;
    ShowSlot(DayWiseData.receivedIcon, k, received);
    ShowSlot(DayWiseData.lockIcon, k, !received && !today);
  }
  Show(BackButton, !DailyRewardAvailable);
  Show(claimbtn, DailyRewardAvailable);
}

void Check_Daily_Reward::CheckReward() {
  Initialize();
  Refresh();
}

void Check_Daily_Reward::HideMessage() { Show(message, false); }

void Check_Daily_Reward::ClaimReward() {
  if (!DailyRewardAvailable) {
    Show(message, true);
    Invoke("HideMessage", kMessageSeconds);
    return;
  }
  DailyRewardAvailable = false;
  Prefs::SetInt(keys::MyDailyReward, CurrentDayNo);
  int d = RewardDayNo;
  // After the seventh claim the day is still recorded, but nothing more is paid.
  if (d <= kSlots - 1) {
    // Pays by the count before it is raised: dayno = 2 pays row 2, 1000 coins and 10 gems, and
    // then 3 is stored.
    GiveReward(d);
    RewardDayNo = d + 1;
    Prefs::SetInt(keys::dayno, RewardDayNo);
  }
  Refresh();
}

void Check_Daily_Reward::GiveReward(int d) {
  // The method is also bound by name, so d is checked here and not only in ClaimReward.
  if (d < 0 || d >= kSlots) return;
  const DailyRewardRow& row = kRewards[d];
  if (MainMenu_Script::instance) {
    MainMenu_Script::instance->dailyRewardAddCoins(row.coins);
    MainMenu_Script::instance->dailyRewardAddGems(row.gems);
    return;
  }
  // No menu on screen: the claim is recorded either way, so the reward must still land.
  coin_bonus::Credit(row.coins);
  MainMenu_Script::gemsMainMenu = profile::AddGems(row.gems);
}
