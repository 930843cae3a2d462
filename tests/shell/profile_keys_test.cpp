/*
 * Pins down how progress is encoded in the integer store: what an absent key means, which value
 * marks an item as owned, and where levels and balances stop. A cosmetic is owned when its key
 * holds its own index, a vehicle when its key holds 1; other values count as not owned. Several
 * tests call a seeding, repair or unlock function more than once, because values that are already
 * good must come through a repeat unchanged.
 */
#include "shell/profile_keys.h"

#include <gtest/gtest.h>

#include "shell/global_script.h"
#include "tests/support/runtime_fixture.h"

namespace {

class ProfileTest : public RuntimeTest {};

TEST_F(ProfileTest, FamiliesAreThePrefixAndADecimalIndex) {
  EXPECT_EQ(keys::Players(3), "Players3");
  EXPECT_EQ(keys::Players(10), "Players10");
  EXPECT_EQ(keys::PlayersGlasses(0), "PlayersGlasses0");
  EXPECT_EQ(keys::PlayersHats(6), "PlayersHats6");
  EXPECT_EQ(keys::Vehicles(9), "Vehicles9");
  EXPECT_EQ(keys::CurrentLevelN(4), "CurrentLevel4");
}

TEST_F(ProfileTest, FreshInstallOwnsOnlyItemZeroOfEachCosmeticFamily) {
  for (const char* family :
       {keys::prefix::Players, keys::prefix::PlayersGlasses, keys::prefix::PlayersHats}) {
    SCOPED_TRACE(family);
    // An absent key reads as 0, which equals index 0 and so counts as owned; item 1 would need a
    // stored 1.
    EXPECT_EQ(Prefs::GetInt(keys::Family(family, 0)), 0);
    EXPECT_TRUE(profile::IsCosmeticOwned(family, 0));
    EXPECT_FALSE(profile::IsCosmeticOwned(family, 1));
  }
  EXPECT_FALSE(profile::IsVehicleOwned(0));  // until the vehicle screen has opened
}

TEST_F(ProfileTest, SeedingWritesPricesOnceAndAPriceEqualToTheOwnedValueReadsAsOwned) {
  // Returns true when it wrote the prices; checkLocking is then 1 and a second call changes
  // nothing, so items bought in between are kept.
  EXPECT_TRUE(profile::SeedCosmeticPrices({0, 1, 500}, {0, 300}, {0, 2, 2}));
  EXPECT_EQ(Prefs::GetInt(keys::checkLocking), 1);
  EXPECT_EQ(Prefs::GetInt("Players2"), 500);
  EXPECT_FALSE(profile::IsCosmeticOwned(keys::prefix::Players, 2));
  // Prices that happen to equal the item's own index read as owned: the encoding's price.
  EXPECT_TRUE(profile::IsCosmeticOwned(keys::prefix::Players, 1));
  EXPECT_TRUE(profile::IsCosmeticOwned(keys::prefix::PlayersHats, 2));

  profile::OwnCosmetic(keys::prefix::Players, 2);
  EXPECT_FALSE(profile::SeedCosmeticPrices({0, 1, 500}, {0, 300}, {0, 2, 2}));
  EXPECT_TRUE(profile::IsCosmeticOwned(keys::prefix::Players, 2));  // not re-seeded

  EXPECT_TRUE(profile::SeedVehiclePrices({0, 1, 2000}));
  EXPECT_TRUE(profile::IsVehicleOwned(1));  // priced 1
  EXPECT_FALSE(profile::IsVehicleOwned(2));
  // A price of 0 is not the vehicle mark of 1, so the first vehicle stays locked until
  // OwnFirstVehicle.
  EXPECT_FALSE(profile::IsVehicleOwned(0));
  profile::OwnFirstVehicle();
  EXPECT_TRUE(profile::IsVehicleOwned(0));
  EXPECT_FALSE(profile::SeedVehiclePrices({0, 0, 0}));
  EXPECT_TRUE(profile::IsVehicleOwned(0));
  // The buy check reads an absent key as the price.
  EXPECT_FALSE(profile::IsVehicleOwned(7, 3000));
  // The second argument is used for the missing key: 3000 is a price, 1 is the owned mark.
  EXPECT_TRUE(profile::IsVehicleOwned(7, 1));
}

TEST_F(ProfileTest, EquippedLookFallsBackToItemZeroForPricesAndIndicesNoListHolds) {
  Prefs::SetInt("Players3", 3);    // owned
  Prefs::SetInt("Players4", 900);  // still its price
  Prefs::SetInt("Players40", 40);  // owned by its value, but beyond every list
  Prefs::SetInt("PlayersHats5", 5);
  // Players4 holds 900, not 4, and PlayersGlasses5 is absent and reads 0, so both show item 0; 40
  // and -1 lie outside the list whatever they hold.
  struct Case {
    const char* family;
    int chosen;
    int shown;
  } cases[] = {
      {keys::prefix::Players, 3, 3},        {keys::prefix::Players, 4, 0},
      {keys::prefix::Players, 0, 0},        {keys::prefix::Players, 40, 0},
      {keys::prefix::Players, -1, 0},       {keys::prefix::PlayersHats, 5, 5},
      {keys::prefix::PlayersGlasses, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + std::to_string(c.chosen));
    EXPECT_EQ(profile::EquippedLook(c.family, c.chosen), c.shown);
  }
  // A scene whose list is shorter than the family.
  EXPECT_EQ(profile::EquippedLook(keys::prefix::Players, 3, 3), 0);
  // The third argument is the list length: with 3 the indices end at 2, with 4 index 3 is the last
  // valid one.
  EXPECT_EQ(profile::EquippedLook(keys::prefix::Players, 3, 4), 3);
}

TEST_F(ProfileTest, ClampsAndRepairsOnReading) {
  // Fight levels are held to 1 through 30 and parking levels to at most 20, with 1 for an absent
  // key: 35 becomes 30, -4 becomes 1, 26 becomes 20.
  struct Case {
    const char* key;
    bool absent;
    int stored;
    void (*repair)();
    int expected;
  } cases[] = {
      {keys::Coins, false, -50, [] { profile::ClampCoinsOnMenu(); }, 0},
      {keys::Coins, false, 0, [] { profile::ClampCoinsOnMenu(); }, 0},
      {keys::Coins, false, 1, [] { profile::ClampCoinsOnMenu(); }, 1},
      {keys::Coins, false, 250, [] { profile::ClampCoinsOnMenu(); }, 250},
      {keys::LevelUnlocked, false, 35, [] { profile::RepairFightLevel(); }, 30},
      {keys::LevelUnlocked, true, 0, [] { profile::RepairFightLevel(); }, 1},
      {keys::LevelUnlocked, false, 12, [] { profile::RepairFightLevel(); }, 12},
      {keys::LevelUnlocked, false, -4, [] { profile::RepairFightLevel(); }, 1},
      {keys::LevelLock, true, 0, profile::RepairParkingLevels, 1},
      {keys::CurrentLevel, true, 0, profile::RepairParkingLevels, 1},
      {keys::LevelLock, false, 7, profile::RepairParkingLevels, 7},
      {keys::CurrentLevel, false, 26, profile::RepairParkingLevels, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    // Clears what an earlier case left under the key, and keeps absent distinct from a stored 0.
    Prefs::DeleteKey(c.key);
    if (!c.absent) Prefs::SetInt(c.key, c.stored);
    c.repair();
    EXPECT_EQ(Prefs::GetInt(c.key), c.expected);
  }
}

TEST_F(ProfileTest, DailyRewardKeysAreWrittenOnlyWhenAbsent) {
  // The fixture's clock stands at 14 March 2026: day 73.
  profile::RepairDailyReward();
  // Day 73 is 31 + 28 + 14, and the key gets the day before it.
  EXPECT_EQ(Prefs::GetInt(keys::MyDailyReward), 72);
  // GetInt gives 0 for an absent key too, so HasKey is what proves the write.
  EXPECT_TRUE(Prefs::HasKey(keys::dayno));
  EXPECT_EQ(Prefs::GetInt(keys::dayno), 0);
  Prefs::SetInt(keys::MyDailyReward, 10);
  Prefs::SetInt(keys::dayno, 4);
  profile::RepairDailyReward();
  EXPECT_EQ(Prefs::GetInt(keys::MyDailyReward), 10);
  EXPECT_EQ(Prefs::GetInt(keys::dayno), 4);
}

TEST_F(ProfileTest, ParkingFailureCounterRunsOneToFourThenZero) {
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) seen.push_back(profile::RecordParkingFailure());
  // The fifth failure brings the count back to 0, so the cycle is five long.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0, 1}));
}

TEST_F(ProfileTest, UnlockRulesStopAtTheLastLevelOfEachMode) {
  // Career: only the highest open level unlocks the next, and never past 5.
  profile::CareerSuccessUnlock(1);
  EXPECT_EQ(Prefs::GetInt(keys::UnlockLevel), 0);
  // Clearing level n opens n + 1: levels 0 to 4 raise the value to 5, and clearing 5 leaves it
  // there.
  for (int played = 0; played < 6; ++played) profile::CareerSuccessUnlock(played);
  EXPECT_EQ(Prefs::GetInt(keys::UnlockLevel), 5);

  Prefs::SetInt(keys::LevelLock, 19);
  Prefs::SetInt(keys::CurrentLevel, 18);
  profile::ParkingSuccessUnlock();
  EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 19);  // replaying an older level
  // Now the level played is the highest open one, so 19 becomes 20; with 20 played, the next call
  // adds nothing.
  Prefs::SetInt(keys::CurrentLevel, 19);
  profile::ParkingSuccessUnlock();
  Prefs::SetInt(keys::CurrentLevel, 20);
  profile::ParkingSuccessUnlock();
  EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 20);

  Prefs::SetInt(keys::LevelUnlocked, 29);
  profile::FightClaimUnlock();
  profile::FightClaimUnlock();
  EXPECT_EQ(Prefs::GetInt(keys::LevelUnlocked), 30);
}

TEST_F(ProfileTest, BalancesSaturateInsteadOfWrapping) {
  EXPECT_EQ(profile::AddCoins(100), 100);
  EXPECT_EQ(profile::AddGems(3), 3);
  Prefs::SetInt(keys::Coins, 2147483000);
  // 2147483000 + 1000 would be 353 above the largest 32-bit int, so the balance stops at that
  // maximum.
  EXPECT_EQ(profile::AddCoins(1000), 2147483647);
}

TEST_F(ProfileTest, RunStateStartsOverWithEveryRuntimeButTheProfileStays) {
  Global_Script::CurrLevelIndexParking = 7;
  Prefs::SetInt(keys::Coins, 40);
  ASSERT_NE(RunStaticBase::Find("Global_Script.CurrLevelIndexParking"), nullptr);
  RestartRuntime(/*keepStore=*/true);
  EXPECT_EQ(Global_Script::CurrLevelIndexParking, 0);
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 40);
}

}  // namespace
