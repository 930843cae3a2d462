#pragma once
// The persistent ad service object the start screen carries: Ads_Manager and AdsHelper on one
// root object, the hidden ad-loading panel under it, and the account ids from the "ads"
// section of the game configuration. Building it again (a second visit to the start screen)
// makes a copy that destroys itself.
#include <string>

#include "platform/engine/data_files.h"
#include "platform/engine/engine.h"

class Ads_Manager;

// Returns the new object's manager (the copy's, when a service exists already).
Ads_Manager& CreateAdServiceObject(Runtime& rt,
                                   const std::string& configPath = DataPath("game_config.json"));
