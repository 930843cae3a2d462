/*
 * Keeps the player's profile as integers in the settings store, holding no copy in memory, so each
 * call reads the stored value afresh. A family key carries a price until a purchase overwrites it
 * with an owned mark, which is the item's own index for cosmetics and 1 for vehicles. Seeding
 * writes the prices once behind a flag, and the ownership tests compare against the marks. Level
 * repairs pull stored progress into range, the unlock rules move it up one step, and balance
 * changes share one saturating add.
 */
#include "shell/profile_keys.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/engine/engine.h"
#include "shell/global_script.h"  // its run statics register with the rest of the profile

namespace keys {

std::string Family(const char* prefix, int index) { return prefix + std::to_string(index); }

}  // namespace keys

namespace profile {

// Compares the text, not the pointers, so a prefix from any buffer matches. An unknown or null
// prefix gives 0, which makes the two-argument EquippedLook return item 0.
int FamilySize(const char* prefix) {
  if (!prefix) return 0;
  if (std::strcmp(prefix, keys::prefix::Players) == 0) return keys::kSkinCount;
  if (std::strcmp(prefix, keys::prefix::PlayersGlasses) == 0) return keys::kGlassesCount;
  if (std::strcmp(prefix, keys::prefix::PlayersHats) == 0) return keys::kHatCount;
  if (std::strcmp(prefix, keys::prefix::Vehicles) == 0) return keys::kVehicleCount;
  return 0;
}

bool IsCosmeticOwned(const char* prefix, int index) {
  // A seeded price must differ from its item's index: 5 stored under Players5 reads as owned.
  return Prefs::GetInt(keys::Family(prefix, index)) == index;
}

bool IsVehicleOwned(int index) { return Prefs::GetInt(keys::Vehicles(index)) == 1; }

bool IsVehicleOwned(int index, int priceAsDefault) {
  return Prefs::GetInt(keys::Vehicles(index), priceAsDefault) == 1;
}

int EquippedLook(const char* prefix, int chosenIndex, int listSize) {
  // A chosen index whose key still holds a price, or that the scene's list cannot hold,
  // falls back to the always-owned item 0.
  if (chosenIndex < 0 || chosenIndex >= listSize) return 0;
  return IsCosmeticOwned(prefix, chosenIndex) ? chosenIndex : 0;
}

int EquippedLook(const char* prefix, int chosenIndex) {
  return EquippedLook(prefix, chosenIndex, FamilySize(prefix));
}

namespace {
void SeedFamily(const char* prefix, const std::vector<int>& prices) {
  for (size_t i = 0; i < prices.size(); ++i)
    Prefs::SetInt(keys::Family(prefix, static_cast<int>(i)), prices[i]);
}
}  // namespace

bool SeedCosmeticPrices(const std::vector<int>& skinPrices, const std::vector<int>& glassesPrices,
                        const std::vector<int>& hatPrices) {
  // Without this flag a later opening would write prices over the owned marks and take purchases
  // back.
  if (Prefs::GetInt(keys::checkLocking) != 0) return false;
  SeedFamily(keys::prefix::Players, skinPrices);
  SeedFamily(keys::prefix::PlayersGlasses, glassesPrices);
  SeedFamily(keys::prefix::PlayersHats, hatPrices);
  Prefs::SetInt(keys::checkLocking, 1);
  return true;
}

bool SeedVehiclePrices(const std::vector<int>& prices) {
  if (Prefs::GetInt(keys::checkLockingVehicle) != 0) return false;
  SeedFamily(keys::prefix::Vehicles, prices);
  Prefs::SetInt(keys::checkLockingVehicle, 1);
  return true;
}

// Must run after SeedVehiclePrices, whose first price would otherwise replace the mark in
// Vehicles0.
void OwnFirstVehicle() { OwnVehicle(0); }

void OwnCosmetic(const char* prefix, int index) {
  Prefs::SetInt(keys::Family(prefix, index), index);
}

void OwnVehicle(int index) { Prefs::SetInt(keys::Vehicles(index), 1); }

int ClampCoinsOnMenu() {
  int coins = Prefs::GetInt(keys::Coins);
  if (coins < 1) {
    coins = 0;
    Prefs::SetInt(keys::Coins, 0);
  }
  return coins;
}

int RepairFightLevel() {
  int level = Prefs::GetInt(keys::LevelUnlocked);
  // An absent key reads as 0 and so becomes level 1.
  int repaired = std::clamp(level, 1, kFightLevels);
  if (repaired != level) Prefs::SetInt(keys::LevelUnlocked, repaired);
  return repaired;
}

void RepairParkingLevels() {
  for (const char* key : {keys::LevelLock, keys::CurrentLevel}) {
    int level = Prefs::GetInt(key);
    int repaired = std::clamp(level, 1, kParkingLevels);
    if (repaired != level) Prefs::SetInt(key, repaired);
  }
}

void RepairDailyReward() {
  // Tests for the key, not its value, because 0 is a valid entry: on January 1 the day stored is 1
  // - 1 = 0.
  if (!Prefs::HasKey(keys::MyDailyReward))
    Prefs::SetInt(keys::MyDailyReward, DateTime::Now().DayOfYear() - 1);
  if (!Prefs::HasKey(keys::dayno)) Prefs::SetInt(keys::dayno, 0);
}

void CareerSuccessUnlock(int playedLevel) {
  int unlocked = Prefs::GetInt(keys::UnlockLevel);
  // Replaying a lower level changes nothing. Winning level 4 with 4 open stores 5, where progress
  // stops.
  if (playedLevel == unlocked && playedLevel <= kCareerLevels - 2)
    Prefs::SetInt(keys::UnlockLevel, unlocked + 1);
}

void ParkingSuccessUnlock() {
  int lock = Prefs::GetInt(keys::LevelLock);
  if (Prefs::GetInt(keys::CurrentLevel) == lock && lock < kParkingLevels)
    Prefs::SetInt(keys::LevelLock, lock + 1);
}

// Takes no played level, so call it once per win: two calls at 7 store 9.
void FightClaimUnlock() {
  int level = Prefs::GetInt(keys::LevelUnlocked);
  if (level <= kFightLevels - 1) Prefs::SetInt(keys::LevelUnlocked, level + 1);
}

int RecordParkingFailure() {
  int previous = Prefs::GetInt(keys::onfail, 0);
  int next = previous <= 3 ? previous + 1 : 0;
  Prefs::SetInt(keys::onfail, next);
  return Prefs::GetInt(keys::onfail, 0);
}

namespace {
int AddSaturating(const char* key, long long amount) {
  // Amounts come from products of drawn figures; keep the sum exact before clamping it.
  amount = std::clamp<long long>(amount, LLONG_MIN / 2, LLONG_MAX / 2);
  // Halving the long long range leaves room for any int balance, so this sum cannot overflow. A
  // balance of 2147483000 plus 1000 is stored as 2147483647. Negative amounts are charges with no
  // floor at zero: 50 with -80 stores -30.
  long long sum = static_cast<long long>(Prefs::GetInt(key)) + amount;
  int stored = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
  Prefs::SetInt(key, stored);
  return stored;
}
}  // namespace

int AddCoins(long long amount) { return AddSaturating(keys::Coins, amount); }
int AddGems(long long amount) { return AddSaturating(keys::Gems, amount); }
int AddTotalCash(long long amount) { return AddSaturating(keys::TotalCash, amount); }

}  // namespace profile
