#include "platform/store/profile_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

namespace fs = std::filesystem;

namespace {

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// "<path>.corrupt-YYYYMMDD-HHMMSS", with a counter if that name is taken.
std::string AsidePath(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".corrupt-" + stamp;
  std::string aside = base;
  for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n)
    aside = base + "-" + std::to_string(n);
  return aside;
}

// Moves the file and its journal files aside; the -wal keeps its name relative to the main
// file so the aside copy still opens with everything it had.
bool MoveAside(const std::string& path, const std::string& aside, std::string* error) {
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!Exists(path + suffix)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) {
      // A journal left behind would be replayed into a fresh file, so no fresh file then.
      *error = "moved the file to " + aside + " but not its " + suffix + ": " + ec.message();
      return false;
    }
  }
  return true;
}

std::unique_ptr<SettingsStore> MemoryFallback(const std::string& path, const std::string& why) {
  Debug::LogError("profile: cannot open " + path + " (" + why +
                  "); running on a memory store, progress will not be saved");
  return std::make_unique<MemoryStore>();
}

}  // namespace

std::string DefaultProfilePath() {
  // Relative values are invalid for XDG variables and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else if (std::string home = HomeDir(); !home.empty()) {
    base = fs::path(home) / ".local" / "share";
  } else {
    std::error_code ec;
    base = fs::current_path(ec);
  }
  return (base / "superhero" / "profile.db").string();
}

std::unique_ptr<SettingsStore> OpenProfileStore(const std::string& path) {
  if (path.empty()) return MemoryFallback("\"\"", "no path given");
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return MemoryFallback(path, "cannot create " + parent.string() + ": " + ec.message());
  }

  SqliteStore::OpenResult opened = SqliteStore::Open(path);
  if (opened.failure == SqliteStore::Failure::Damaged) {
    std::string aside = AsidePath(path);
    std::string error;
    if (!MoveAside(path, aside, &error)) {
      return MemoryFallback(path,
                            "damaged (" + opened.reason + ") and cannot be moved aside: " + error);
    }
    Debug::LogWarning("profile: " + path + " was damaged (" + opened.reason + "); moved it to " +
                      aside + " and started a fresh profile");
    opened = SqliteStore::Open(path);
  }
  if (opened.failure != SqliteStore::Failure::None) return MemoryFallback(path, opened.reason);
  return std::move(opened.store);
}
