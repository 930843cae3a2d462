/*
 * Works out which folder holds the game's data and builds paths in it. A folder set with
 * SetDataDirectory wins; otherwise DataDirectory searches the disk again on each call. The mutex
 * guards only the folder that was set.
 */
#include "platform/engine/data_files.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#ifndef SUPERHERO_DATA_FROM_BINDIR
#define SUPERHERO_DATA_FROM_BINDIR "../share/superhero/data"
#endif

namespace fs = std::filesystem;

namespace {

// Process-wide like the command line it comes from; guarded because worker threads of the
// SDKs may ask for paths too.
std::mutex g_mutex;
std::string g_dataDir;

std::string ExecutableDir() {
  std::error_code ec;
  // Linux's link to the running binary; if it cannot be read, only "data" in the working directory
  // is searched.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return "";
  return exe.parent_path().string();
}

bool IsDirectory(const std::string& path) {
  // The error_code overload reports failure as false instead of throwing.
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

void SetDataDirectory(const std::string& dir) {
  std::lock_guard lock(g_mutex);
  g_dataDir = dir;
}

std::vector<std::string> DataSearchPlaces() {
  std::vector<std::string> places;
  if (std::string exe = ExecutableDir(); !exe.empty()) {
    places.push_back((fs::path(exe) / "data").string());
    // Normalizing is purely textual: /usr/bin becomes /usr/share/superhero/data by default.
    places.push_back((fs::path(exe) / SUPERHERO_DATA_FROM_BINDIR).lexically_normal().string());
  }
  places.push_back("data");
  return places;
}

std::string DataDirectory() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_dataDir.empty()) return g_dataDir;
  }
  for (const std::string& place : DataSearchPlaces())
    if (IsDirectory(place)) return place;
  return "data";
}

std::string DataPath(const std::string& name) {
  return (fs::path(DataDirectory()) / name).string();
}
