// libFuzzer target for the profile reader: the bytes of a damaged database file. Opening it
// gives a store or a reason, never a crash or a hang, and salvaging reads only values that
// pass their checksums.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/sqlite_store.h"

namespace {
std::string Directory() {
  static const std::string dir = [] {
    std::string d = std::filesystem::temp_directory_path() / ("profile-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Directory() + "/profile.db";
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm", ".lock", ".salvage"})
    std::filesystem::remove(path + suffix, ec);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                              static_cast<std::streamsize>(size));
  SqliteStore::Options quick;
  quick.openBusyTimeout = std::chrono::milliseconds(0);
  quick.writeBusyTimeout = std::chrono::milliseconds(0);
  for (const SettingsStore::Entry& e : SqliteStore::Salvage(path))
    if (e.key.empty() && e.type == SettingsStore::Type::String && e.s.size() > size) __builtin_trap();
  SqliteStore::OpenResult opened = SqliteStore::Open(path, quick);
  if (!opened.store && opened.reason.empty()) __builtin_trap();
  if (opened.store) {
    for (const SettingsStore::Entry& e : opened.store->Entries()) (void)opened.store->HasKey(e.key);
    opened.store->SetInt("Coins", 1);
    if (opened.store->GetInt("Coins") != 1) __builtin_trap();
  }
  return 0;
}
