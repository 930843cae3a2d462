#include "platform/store/profile_store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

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
// file so the aside copy still opens with everything it had. A missing main file (a journal
// left on its own) moves only what is there.
bool MoveAside(const std::string& path, const std::string& aside, std::string* error) {
  std::error_code ec;
  if (Exists(path)) {
    fs::rename(path, aside, ec);
    if (ec) {
      *error = ec.message();
      return false;
    }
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

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec)) && !ec;
}

std::string FileTime(const std::string& path) {
  std::error_code ec;
  auto when = fs::last_write_time(path, ec);
  if (ec) return "an unknown time";
  // The file clock's epoch differs between standard libraries (and the browser's has no
  // to_sys): its distance from now carries over to the system clock.
  auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      when - fs::file_time_type::clock::now());
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + since);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void Put(SettingsStore& store, const SettingsStore::Entry& e) {
  switch (e.type) {
    case SettingsStore::Type::Int:
      store.SetInt(e.key,
                   static_cast<int>(std::clamp<long long>(e.i, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max())));
      break;
    case SettingsStore::Type::Float:
      store.SetFloat(e.key, static_cast<float>(e.f));
      break;
    case SettingsStore::Type::String:
      store.SetString(e.key, e.s);
      break;
  }
}

// The damaged profile is moved aside; the last-good copy (when it opens soundly) takes its
// place, the damaged file's values that still pass their checks go on top, and the log says
// what was kept. No copy: a fresh profile, said as loudly.
ProfileOpening Recover(const std::string& path, const std::string& damage) {
  ProfileOpening out;
  std::vector<SettingsStore::Entry> salvaged = SqliteStore::Salvage(path);
  std::string aside = AsidePath(path);
  std::string error;
  if (!MoveAside(path, aside, &error)) {
    out.error =
        "the profile " + path + " is damaged (" + damage + ") and cannot be moved aside: " + error;
    return out;
  }
  const std::string copy = SqliteStore::LastGoodPath(path);
  std::string restored;
  SqliteStore::OpenResult opened;
  if (IsRegularFile(copy)) {
    std::error_code ec;
    fs::copy_file(copy, path, fs::copy_options::overwrite_existing, ec);
    if (!ec) opened = SqliteStore::Open(path);
    if (!ec && opened.store) {
      restored = "restored the last good copy from " + FileTime(copy) + " (" +
                 std::to_string(opened.store->Entries().size()) + " values)";
    } else {
      // The copy is no good either: keep it for a look, and start afresh.
      std::string copyAside = AsidePath(path);
      std::string ignored;
      MoveAside(path, copyAside, &ignored);
      restored = "the last good copy did not open (" + (ec ? ec.message() : opened.reason) +
                 "; kept as " + copyAside + ")";
      opened = {};
    }
  }
  if (!opened.store) opened = SqliteStore::Open(path);
  if (!opened.store) {
    out.inUse = opened.failure == SqliteStore::Failure::InUse;
    out.error = "the profile " + path + " was damaged (" + damage + ") and moved to " + aside +
                ", but a new one cannot be opened: " + opened.reason;
    return out;
  }
  for (const SettingsStore::Entry& e : salvaged) Put(*opened.store, e);
  std::string kept = salvaged.empty() ? ""
                                      : "; kept " + std::to_string(salvaged.size()) +
                                            " value(s) of the damaged file that pass their checks";
  std::string line = "profile: " + path + " was damaged (" + damage + "); moved it to " + aside;
  if (restored.rfind("restored", 0) == 0) {
    Debug::LogWarning(line + " and " + restored + kept);
  } else {
    Debug::LogError(line + " and started a fresh profile" +
                    (restored.empty() ? ", as there was no last good copy" : "; " + restored) +
                    kept);
  }
  out.store = std::move(opened.store);
  return out;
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

ProfileOpening OpenProfile(const std::string& path) {
  ProfileOpening out;
  if (path.empty()) {
    out.error = "no profile path given";
    return out;
  }
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
      out.error = "cannot create " + parent.string() + " for the profile: " + ec.message();
      return out;
    }
  }

  // A journal without its database, or an emptied file where a copy was kept: the profile
  // was lost, it is not new.
  std::string damage;
  bool hasCopy = IsRegularFile(SqliteStore::LastGoodPath(path));
  std::error_code ec;
  if (!Exists(path) && IsRegularFile(path + "-wal")) {
    damage = "the file is missing but its journal " + path + "-wal is there";
  } else if (hasCopy && IsRegularFile(path) && fs::file_size(path, ec) == 0 && !ec) {
    damage = "the file is empty";
  }
  std::unique_ptr<SqliteStore> store;
  if (damage.empty()) {
    SqliteStore::OpenResult opened = SqliteStore::Open(path);
    switch (opened.failure) {
      case SqliteStore::Failure::None:
        store = std::move(opened.store);
        break;
      case SqliteStore::Failure::Damaged:
        damage = opened.reason;
        break;
      case SqliteStore::Failure::InUse:
        out.inUse = true;
        out.error = opened.reason;
        return out;
      case SqliteStore::Failure::CannotOpen:
        out.error = "cannot open the profile " + path + ": " + opened.reason;
        return out;
    }
  }
  if (!damage.empty()) {
    ProfileOpening recovered = Recover(path, damage);
    if (!recovered.store) return recovered;
    store.reset(static_cast<SqliteStore*>(recovered.store.release()));
  }
  // A sound start: the copy to come back to.
  if (std::string error = store->SaveLastGood(); !error.empty())
    Debug::LogWarning("profile: no last-good copy of " + path + ": " + error);
  out.store = std::move(store);
  return out;
}

std::unique_ptr<SettingsStore> OpenProfileStore(const std::string& path) {
  ProfileOpening opened = OpenProfile(path);
  if (opened.store) return std::move(opened.store);
  Debug::LogError("profile: " + opened.error +
                  "; running on a memory store, progress will not be saved");
  return std::make_unique<MemoryStore>();
}
