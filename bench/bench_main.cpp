// The benchmarks play the game's own levels, so they look for its data as the game does
// (--data DIR, else data next to the executable, the install prefix, ./data) and refuse to
// run without it rather than time empty levels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/engine/data_files.h"

int main(int argc, char** argv) {
  // --data DIR or --data=DIR, taken out before the benchmark library reads its flags.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strncmp(argv[i], "--data=", 7) == 0) {
      SetDataDirectory(argv[i] + 7);
    } else if (i > 0 && std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      SetDataDirectory(argv[++i]);
    } else {
      args.push_back(argv[i]);
    }
  }
  std::error_code ec;
  for (const char* needed : {"game_config.json", "levels/city.json", "levels/fight.json", "levels/parking"}) {
    if (!std::filesystem::exists(DataPath(needed), ec)) {
      std::cerr << "superhero_bench: no game data (" << DataPath(needed) << " is missing); looked in";
      for (const std::string& place : DataSearchPlaces()) std::cerr << " " << place;
      std::cerr << "; give the data folder with --data DIR" << std::endl;
      return 2;
    }
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
