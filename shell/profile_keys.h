#pragma once
// The player's profile: every settings-store key the game uses, the key families, the
// ownership tests and the clamps applied on reading. Screens call these instead of spelling
// keys or encodings of their own.
#include <string>
#include <vector>

namespace keys {

// ---- Currency ----
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Gems = "Gems";

// ---- Mode choice (numbers in mode:: below) ----
inline constexpr const char* CareerMode = "CareerMode";
inline constexpr const char* CareerSelection = "CareerSelection";
inline constexpr const char* ModeSelected = "ModeSelected";
inline constexpr const char* ModeUnlocked = "ModeUnlocked";

// ---- Level progress ----
inline constexpr const char* UnlockLevel = "UnlockLevel";      // career, highest open, from 0
inline constexpr const char* CareerLevel = "CareerLevel";      // career level to play, from 0
inline constexpr const char* LevelLock = "LevelLock";          // parking, highest open, from 1
inline constexpr const char* CurrentLevel = "CurrentLevel";    // parking level to play, from 1
inline constexpr const char* LevelUnlocked = "LevelUnlocked";  // both fight modes, from 1

// ---- Cosmetics and vehicles ----
inline constexpr const char* checkLocking = "checkLocking";
inline constexpr const char* checkLockingVehicle = "checkLockingVehicle";
inline constexpr const char* enableCars = "enableCars";

// ---- Identity and settings ----
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* PlayerImage = "PlayerImage";
inline constexpr const char* Sound = "Sound";    // 1 on, 2 off, 0 never set
inline constexpr const char* Volume = "Volume";  // float
inline constexpr const char* GDPRConsentAd = "GDPRConsentAd";

// ---- Daily reward ----
inline constexpr const char* MyDailyReward = "MyDailyReward";
inline constexpr const char* dayno = "dayno";

// ---- One-time flags and small counters ----
inline constexpr const char* FirstTimeinTank = "FirstTimeinTank";
inline constexpr const char* FirstTimeinHeli = "FirstTimeinHeli";
inline constexpr const char* FirstTimeinBike = "FirstTimeinBike";
inline constexpr const char* CoinButton = "CoinButton";
inline constexpr const char* onfail = "onfail";
inline constexpr const char* InventoryStoredToLoad = "InventoryStoredToLoad";
inline constexpr const char* AdsDikhao = "AdsDikhao";
inline constexpr const char* ResetLevels = "ResetLevels";
inline constexpr const char* Tank1 = "Tank1";
inline constexpr const char* Cash = "Cash";
inline constexpr const char* TotalCash = "TotalCash";
inline constexpr const char* Showing2XRewarded = "Showing2XRewarded";
inline constexpr const char* Hack = "Hack";

// ---- Screen-resolution memory ----
inline constexpr const char* GotOriginals = "GotOriginals";
inline constexpr const char* OriginalResolutionWidth = "OriginalResolutionWidth";
inline constexpr const char* OriginalResolutionHeight = "OriginalResolutionHeight";
inline constexpr const char* ScreenResolutionWidth = "ScreenResolutionWidth";
inline constexpr const char* ScreenResolutionHeight = "ScreenResolutionHeight";
inline constexpr const char* ScreenResolutionCounter = "ScreenResolutionCounter";

// ---- Key families: prefix + decimal index ("Players3", "Players10") ----
namespace prefix {
inline constexpr const char* Players = "Players";
inline constexpr const char* PlayersGlasses = "PlayersGlasses";
inline constexpr const char* PlayersHats = "PlayersHats";
inline constexpr const char* Vehicles = "Vehicles";
inline constexpr const char* CurrentLevel = "CurrentLevel";
}  // namespace prefix

std::string Family(const char* prefix, int index);
inline std::string Players(int i) { return Family(prefix::Players, i); }
inline std::string PlayersGlasses(int i) { return Family(prefix::PlayersGlasses, i); }
inline std::string PlayersHats(int i) { return Family(prefix::PlayersHats, i); }
inline std::string Vehicles(int i) { return Family(prefix::Vehicles, i); }
// Mission collector i of the stand-alone mission scene (not the parking CurrentLevel).
inline std::string CurrentLevelN(int i) { return Family(prefix::CurrentLevel, i); }

// How many items each family holds.
inline constexpr int kSkinCount = 11;
inline constexpr int kGlassesCount = 13;
inline constexpr int kHatCount = 7;
inline constexpr int kVehicleCount = 10;
inline constexpr int kMissionCollectorCount = 5;

}  // namespace keys

// The numbers the modes carry in each key. They differ from key to key and are fixed.
namespace mode {
namespace careerMode {  // keys::CareerMode
inline constexpr int Mission = 0, Career = 1, BeatEmUp = 2, RingFight = 3;
}
namespace careerSelection {  // keys::CareerSelection
inline constexpr int Parking = 0, Career = 1, BeatEmUp = 2, RingFight = 3;
}
namespace modeSelected {  // keys::ModeSelected
inline constexpr int Career = 0, Parking = 1, BeatEmUp = 2, RingFight = 3;
}
}  // namespace mode

namespace profile {

// Level counts of the modes.
inline constexpr int kCareerLevels = 6;    // 0 to 5
inline constexpr int kParkingLevels = 20;  // 1 to 20
inline constexpr int kFightLevels = 30;    // 1 to 30

// Items in a family (0 for a prefix that is not a cosmetic or vehicle family).
int FamilySize(const char* prefix);

// ---- Ownership ----
// Cosmetic i is owned when its key holds i (so an absent key owns only item 0).
bool IsCosmeticOwned(const char* prefix, int index);
// Vehicle i is owned when its key holds 1.
bool IsVehicleOwned(int index);
// The vehicle screen's buy check: an absent key reads as the vehicle's price.
bool IsVehicleOwned(int index, int priceAsDefault);

// The item to dress the hero in for the chosen index: the index when it is owned and the
// list can hold it, else item 0. Never returns an index outside [0, listSize).
int EquippedLook(const char* prefix, int chosenIndex, int listSize);
// Same, with the family's own size as the list size.
int EquippedLook(const char* prefix, int chosenIndex);

// ---- Seeding (first opening of the hero and vehicle screens) ----
// When checkLocking is 0: writes every price into its family key and sets checkLocking 1.
// Returns whether it seeded.
bool SeedCosmeticPrices(const std::vector<int>& skinPrices, const std::vector<int>& glassesPrices,
                        const std::vector<int>& hatPrices);
// When checkLockingVehicle is 0: writes every price into Vehicles + i, sets the flag 1.
bool SeedVehiclePrices(const std::vector<int>& prices);
// The vehicle screen gives vehicle 0 every time it opens.
void OwnFirstVehicle();
// Marks an item owned: i for cosmetics, 1 for vehicles.
void OwnCosmetic(const char* prefix, int index);
void OwnVehicle(int index);

// ---- Clamps and repairs on reading ----
// Main menu creation: Coins below 1 is stored as 0. Returns the balance.
int ClampCoinsOnMenu();
// Fight level screens: LevelUnlocked above 30 becomes 30, below 1 becomes 1. Returns it.
int RepairFightLevel();
// Parking level screen and level-start routines: LevelLock and CurrentLevel below 1 become 1
// (and above 20 become 20).
void RepairParkingLevels();
// Daily reward: an absent MyDailyReward becomes today's day of the year minus 1, an absent
// dayno becomes 0.
void RepairDailyReward();

// ---- Update rules shared by several screens ----
// Career success: UnlockLevel + 1 when the played level equals it and is at most 4.
void CareerSuccessUnlock(int playedLevel);
// Parking success: LevelLock + 1 when CurrentLevel equals it and it is below 20.
void ParkingSuccessUnlock();
// Claim of a won fight level: LevelUnlocked + 1 while it is at most 29.
void FightClaimUnlock();
// A parking failure: onfail runs 1, 2, 3, 4, 0, 1 ... Returns the stored value.
int RecordParkingFailure();

// Balances, added without overflowing (a sum past the int range stops at its end), so
// every credit and charge of a currency goes through here. Return the new stored balance.
int AddCoins(long long amount);
int AddGems(long long amount);
int AddTotalCash(long long amount);

}  // namespace profile
