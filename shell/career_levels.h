#pragma once
// What each career level is, as city.json declares it: a fire to hose out, someone to carry
// somewhere, or a vehicle to take somewhere. The career's rules (which objects a level switches
// on, what the rescue button picks up, which vehicle wakes and starts the next stage, how long
// the opening scene holds the camera) read the level's kind and its fields here, never its
// number. The city's builder installs the file's levels; until then the six shipped ones hold.
#include <vector>

#include "platform/engine/run_static.h"

namespace career_levels {

enum class Kind { Fire, Rescue, Vehicle };
// Who a rescue level carries: the person goes with the handler's Rescue copies, the pet with
// its RescuePET copies.
enum class Carry { Person, Pet };
// What a vehicle level rides: the car is the manager's missionVehicle, the bike its
// missionVehicle1.
enum class Ride { Car, Bike };

struct Level {
  Kind kind = Kind::Fire;
  Carry carry = Carry::Person;  // rescue levels
  Ride ride = Ride::Car;        // vehicle levels
  // The later mission stage the level opens (the manager's Missions[mission], its zones named
  // "M<mission> ..."): after the pick-up (rescue) or on boarding (vehicle). -1 on fire levels.
  int mission = -1;
  // How long the opening cut scene keeps the camera, seconds.
  float cutSceneSeconds = 5;
  // Fire levels: the success switches the manager's FireParticleObject off.
  bool fireOffOnWin = false;
};

// The word city.json spells the kind with.
const char* KindName(Kind k);

// The six levels the game ships with.
const std::vector<Level>& BuiltIn();
// The levels the city plays: set by its builder from the file.
void Install(std::vector<Level> levels);
const std::vector<Level>& All();
int Count();
// The level numbered `level`, or null for a number the career does not have.
const Level* Of(int level);
bool Is(int level, Kind kind);
bool Rides(int level, Ride ride);
// The stage line a rescue's pick-up types in the mission scene (Global_Script.CurrStatement):
// 1 after a person, 2 after a pet; 0 is the vehicle stages' line.
int StatementAfterPickUp(Carry carry);

}  // namespace career_levels
