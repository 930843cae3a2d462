#pragma once
// Where the player's profile lives and how the game opens it.
#include <memory>
#include <string>

#include "platform/engine/settings_store.h"

// $XDG_DATA_HOME/superhero/profile.db, else ~/.local/share/superhero/profile.db.
std::string DefaultProfilePath();

struct ProfileOpening {
  std::unique_ptr<SettingsStore> store;  // null when the profile cannot be used
  bool inUse = false;                    // another copy of the game has it
  std::string error;                     // why there is no store, in plain words
};

// Opens (or creates) the profile at path, never on a throw-away store. Damage is never
// silent: a damaged file is moved aside to "<path>.corrupt-<timestamp>" and the last-good
// copy (taken at each clean start and every few minutes of play) restored, with whatever
// values of the damaged file still pass their checks on top; with no copy a fresh profile
// is started. Either way the log says what happened. A profile held by another running
// copy of the game, or one that cannot be opened at all, gives no store and the reason.
ProfileOpening OpenProfile(const std::string& path);

// OpenProfile for callers that must have a store: a profile that cannot be used gives a
// memory store (logged as an error: progress is not saved).
std::unique_ptr<SettingsStore> OpenProfileStore(const std::string& path);
