/*
 * Holds the table of career levels and answers questions about a level by its number. The lookups
 * go through All, which falls back on the built-in list while nothing is installed.
 */
#include "shell/career_levels.h"

#include <utility>

namespace career_levels {
namespace {
// Empty until the city installs its file's levels: the built-ins hold meanwhile.
RunStatic<std::vector<Level>> installed{"career_levels.installed"};
}  // namespace

// The words stand in the order of Kind's values, which index them.
const char* KindName(Kind k) {
  static constexpr const char* kNames[] = {"fire", "rescue", "vehicle"};
  return kNames[static_cast<int>(k)];
}

const std::vector<Level>& BuiltIn() {
  static const std::vector<Level> levels = {
      {.kind = Kind::Fire, .cutSceneSeconds = 5},
      {.kind = Kind::Rescue, .carry = Carry::Person, .mission = 0, .cutSceneSeconds = 10},
      {.kind = Kind::Vehicle, .ride = Ride::Car, .mission = 1, .cutSceneSeconds = 5},
      {.kind = Kind::Rescue, .carry = Carry::Pet, .mission = 2, .cutSceneSeconds = 10},
      {.kind = Kind::Fire, .cutSceneSeconds = 10, .fireOffOnWin = true},
      {.kind = Kind::Vehicle, .ride = Ride::Bike, .mission = 3, .cutSceneSeconds = 5},
  };
  return levels;
}

void Install(std::vector<Level> levels) { installed = std::move(levels); }

// Installing an empty list brings the built-ins back.
const std::vector<Level>& All() { return installed.get().empty() ? BuiltIn() : installed.get(); }

int Count() { return static_cast<int>(All().size()); }

// Numbers start at 0: with six levels, 5 is the last and 6 gives null. The pointer must not be
// kept past an Install, which replaces the list.
const Level* Of(int level) {
  const std::vector<Level>& all = All();
  return level >= 0 && level < static_cast<int>(all.size()) ? &all[static_cast<size_t>(level)]
                                                            : nullptr;
}

bool Is(int level, Kind kind) {
  const Level* l = Of(level);
  return l && l->kind == kind;
}

// The kind is checked because `ride` defaults to Car on fire and rescue levels too.
bool Rides(int level, Ride ride) {
  const Level* l = Of(level);
  return l && l->kind == Kind::Vehicle && l->ride == ride;
}

int StatementAfterPickUp(Carry carry) { return carry == Carry::Pet ? 2 : 1; }

}  // namespace career_levels
