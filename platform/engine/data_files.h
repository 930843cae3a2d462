#pragma once
// Where the game's data folder (game_config.json, remote_config.json, ads_sim.json, the demo
// script, level data) is found, so the game runs from any working directory:
//   1. the folder given with --data DIR;
//   2. "data" next to the executable (the build tree links it there);
//   3. the install prefix: <prefix>/share/superhero/data for <prefix>/bin/superhero;
//   4. "data" in the working directory (tests run from the source tree).
// Set once at start-up, before the first runtime; read by every loader.
#include <string>
#include <vector>

// "" goes back to searching. The folder is not checked here; the runner checks --data.
void SetDataDirectory(const std::string& dir);
// The folder in use: the one set, else the first of the search that exists, else "data".
std::string DataDirectory();
// A file in it: DataPath("game_config.json").
std::string DataPath(const std::string& name);
// The places searched, in order, for messages that say where data was looked for.
std::vector<std::string> DataSearchPlaces();
