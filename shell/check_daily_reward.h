#pragma once
// The seven-day reward calendar on the main menu: one claim per calendar day (compared by
// day of the year on the local clock), credited through the main menu's routines.
#include <array>
#include <vector>

#include "platform/engine/engine.h"

// One entry per calendar slot (slot k = day k + 1).
struct DailyRewardData {
  std::vector<Ref<GameObject>> receivedIcon;
  std::vector<Ref<GameObject>> lockIcon;
};

struct DailyRewardRow {
  int coins;
  int gems;
};

class Check_Daily_Reward : public Behaviour {
 public:
  static inline RunStatic<Ref<Check_Daily_Reward>> instance{"Check_Daily_Reward.instance"};
  // Today's day of the year, 1 to 366.
  static inline RunStatic<int> CurrentDayNo{"Check_Daily_Reward.CurrentDayNo", 0};
  // Rewards already claimed (copy of dayno), 0 to 7.
  static inline RunStatic<int> RewardDayNo{"Check_Daily_Reward.RewardDayNo", 0};
  static inline RunStatic<bool> DailyRewardAvailable{"Check_Daily_Reward.DailyRewardAvailable",
                                                     true};

  // Row d is paid by the claim made with dayno = d.
  static constexpr std::array<DailyRewardRow, 7> kRewards{
      {{500, 3}, {700, 7}, {1000, 10}, {1200, 12}, {1500, 15}, {1700, 17}, {2000, 20}}};
  static constexpr int kSlots = static_cast<int>(kRewards.size());
  static constexpr float kMessageSeconds = 5.0f;

  // Scene data.
  DailyRewardData DayWiseData;
  Ref<GameObject> claimbtn;
  Ref<GameObject> BackButton;
  Ref<GameObject> message;  // "already claimed today"

  // Working state: the stored day of the last claim.
  int OldDayNo = 0;

  static void Bind(MethodTable<Check_Daily_Reward>& m);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  bool IsRewardAvailable();
  void ClaimReward();
  void CheckReward();
  void HideMessage();
  void GiveReward(int d);

 private:
  void Initialize();
  void Refresh();
};
