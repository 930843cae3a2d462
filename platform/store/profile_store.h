#pragma once
// Where the player's profile lives and how the game opens it.
#include <memory>
#include <string>

#include "platform/engine/settings_store.h"

// $XDG_DATA_HOME/superhero/profile.db, else ~/.local/share/superhero/profile.db.
std::string DefaultProfilePath();

// Opens (or creates) the profile at path. Never fails: a damaged file is moved aside to
// "<path>.corrupt-<timestamp>" and a fresh profile started; a path that cannot be used at all
// gives a memory store. Either way the log says what happened.
std::unique_ptr<SettingsStore> OpenProfileStore(const std::string& path);
