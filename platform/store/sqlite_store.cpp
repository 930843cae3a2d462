#include "platform/store/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "platform/engine/log.h"

namespace fs = std::filesystem;

namespace {

// Stored in the type column; part of the file format, never renumber.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

struct Statement {
  sqlite3_stmt* st = nullptr;
  ~Statement() { sqlite3_finalize(st); }
};

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (text.empty()) text = sqlite3_errstr(rc);
  return text;
}

// A file that SQLite says is not (or no longer) a database, as opposed to one we cannot reach.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs a fixed statement and collects the first column of every row as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s.st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
    if (!rows) continue;
    const unsigned char* text = sqlite3_column_text(s.st, 0);
    rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Some steps (setting up the journal while another process opens the same file) report
// "database is locked" without waiting in the busy handler: those are tried again until
// the deadline.
template <class Step>
int Retry(std::chrono::steady_clock::time_point deadline, Step step) {
  for (int attempt = 0;; ++attempt) {
    int rc = step();
    if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5 + attempt * 5, 50)));
  }
}

// What the first bytes say: a database, nothing at all (absent or empty), or something else;
// and whether the file holds whole pages. Checked before SQLite sees the file, since opening
// a file that is not a database discards the -wal next to it.
std::string HeaderProblem(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";  // absent (created fresh) or unreadable (SQLite reports why)
  unsigned char head[18] = {};
  ssize_t n = ::pread(fd, head, sizeof head, 0);
  struct stat st {};
  bool statted = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (n == 0) return "";
  if (n < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kMagic, sizeof kMagic) != 0)
    return "not a database";
  unsigned page = (head[16] << 8) | head[17];
  if (page == 1) page = 65536;
  if (statted && page >= 512 && st.st_size % page != 0) {
    return "the file is cut short (" + std::to_string(st.st_size) +
           " bytes, not a whole number of " + std::to_string(page) + "-byte pages)";
  }
  return "";
}

// Only plain files are opened: a FIFO or a device in the profile's place, or in the place of
// any side file SQLite opens by itself (a hot -journal is opened before the first read),
// would block or feed garbage for ever.
std::string NotARegularFile(const std::string& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    struct stat st {};
    std::string name = path + suffix;
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return name + " is not a regular file";
  }
  return "";
}

std::string ColumnString(sqlite3_stmt* st, int col) {
  const void* data = sqlite3_column_blob(st, col);
  int size = sqlite3_column_bytes(st, col);
  return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

void BindKey(sqlite3_stmt* st, const std::string& key) {
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// CRC-32 (IEEE), the checksum each stored value carries.
uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  const auto* p = static_cast<const unsigned char*>(data);
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// Over the key, the type and the value, so a flipped byte in any of them shows.
int64_t Checksum(const std::string& key, const SettingsStore::Entry& e) {
  uint32_t crc = Crc32(0, key.data(), key.size());
  unsigned char tail[9] = {};
  size_t n = 1;
  switch (e.type) {
    case SettingsStore::Type::Int: {
      tail[0] = kInt;
      auto v = static_cast<uint64_t>(e.i);
      for (int b = 0; b < 8; ++b) tail[1 + b] = static_cast<unsigned char>(v >> (8 * b));
      n = 9;
      break;
    }
    case SettingsStore::Type::Float: {
      tail[0] = kFloat;
      uint64_t bits = 0x7ff8000000000000ULL;  // every NaN alike: SQLite keeps them as NULL
      if (!std::isnan(e.f)) std::memcpy(&bits, &e.f, sizeof bits);
      for (int b = 0; b < 8; ++b) tail[1 + b] = static_cast<unsigned char>(bits >> (8 * b));
      n = 9;
      break;
    }
    case SettingsStore::Type::String:
      tail[0] = kString;
      break;
  }
  crc = Crc32(crc, tail, n);
  if (e.type == SettingsStore::Type::String) crc = Crc32(crc, e.s.data(), e.s.size());
  return crc;
}

// One row of SELECT key, type, value[, sum]. False for a type this build does not know.
bool ReadRow(sqlite3_stmt* st, SettingsStore::Entry& e) {
  e.key = ColumnString(st, 0);
  switch (sqlite3_column_int(st, 1)) {
    case kInt:
      e.type = SettingsStore::Type::Int;
      e.i = sqlite3_column_int64(st, 2);
      return true;
    case kFloat:
      e.type = SettingsStore::Type::Float;
      // SQLite keeps a NaN as NULL.
      e.f = sqlite3_column_type(st, 2) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                      : sqlite3_column_double(st, 2);
      return true;
    case kString:
      e.type = SettingsStore::Type::String;
      e.s = ColumnString(st, 2);
      return true;
    default:
      return false;
  }
}

bool SumMatches(sqlite3_stmt* st, int col, const SettingsStore::Entry& e) {
  return sqlite3_column_type(st, col) == SQLITE_INTEGER &&
         sqlite3_column_int64(st, col) == Checksum(e.key, e);
}

// Opens name and holds an exclusive flock on it for the profile at path. The kernel drops it
// when the process dies, so a crash never leaves the profile locked.
int HoldLock(const std::string& name, int flags, const std::string& path, const char* opening,
             SqliteStore::Failure* failure, std::string* reason) {
  int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    *failure = SqliteStore::Failure::CannotOpen;
    *reason = std::string(opening) + name + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *failure = SqliteStore::Failure::CannotOpen;
    *reason = name + " is not a regular file";
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      *failure = SqliteStore::Failure::InUse;
      *reason = "the profile " + path + " is in use by another copy of the game";
    } else {
      *failure = SqliteStore::Failure::CannotOpen;
      *reason = "cannot lock " + name + ": " + std::strerror(error);
    }
    return -1;
  }
  return fd;
}

// The lock file beside the profile, held for as long as the store is open.
int TakeLock(const std::string& path, SqliteStore::Failure* failure, std::string* reason) {
  return HoldLock(path + ".lock", O_RDWR | O_CREAT, path, "cannot create the lock file ",
                  failure, reason);
}

// The lock beside the profile goes by the name it was given; a symlink or a hard link to the
// same profile has another name. So the database file itself is locked too (flock, which
// leaves SQLite's own POSIX locks alone), and every spelling of one profile meets the same
// lock. Taken once SQLite has the file open (it creates a new one) and before the first read.
int LockDatabaseFile(const std::string& path, SqliteStore::Failure* failure,
                     std::string* reason) {
  return HoldLock(path, O_RDONLY, path, "cannot open to lock it ", failure, reason);
}

// SQLite says "disk I/O error" for a disk with no room left; the player needs to hear that
// the disk is full, and which one.
std::string FailureText(sqlite3* db, int rc, const std::string& path) {
  int primary = rc & 0xff;
  if (primary == SQLITE_FULL || (db && primary == SQLITE_IOERR && sqlite3_system_errno(db) == ENOSPC)) {
    std::string dir = fs::path(path).parent_path().string();
    return "the disk is full (no space left in " + (dir.empty() ? std::string(".") : dir) + ")";
  }
  return ErrorText(db, rc);
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, sum INTEGER) WITHOUT ROWID";

}  // namespace

SqliteStore::SqliteStore(std::string path, sqlite3* db, Options options)
    : path_(std::move(path)), db_(db), options_(options) {}

SqliteStore::~SqliteStore() {
  // One more try, without the long wait: a caller that cares has called Flush() already.
  SetBusyTimeout(options_.writeBusyTimeout);
  if (!SaveAllUnsaved()) {
    Debug::LogError("profile: " + std::to_string(unsaved_.size()) +
                    " value(s) could not be saved to " + path_);
  }
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_close_v2(db_);
  // Only now: closing any descriptor of the file drops SQLite's POSIX locks on it.
  if (fileLockFd_ >= 0) ::close(fileLockFd_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

void SqliteStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
  sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

SqliteStore::OpenResult SqliteStore::Open(const std::string& path, const Options& options) {
  OpenResult result;
  auto fail = [&](Failure failure, std::string reason) {
    result.failure = failure;
    result.reason = std::move(reason);
    return std::move(result);
  };
  auto fail_rc = [&](sqlite3* db, int rc, const std::string& what) {
    return fail(IsDamage(rc) ? Failure::Damaged : Failure::CannotOpen,
                what + ": " + FailureText(db, rc, path));
  };
  if (path.empty()) return fail(Failure::CannotOpen, "empty path");
  if (std::string why = NotARegularFile(path); !why.empty()) return fail(Failure::CannotOpen, why);
  Failure lockFailure = Failure::None;
  std::string lockReason;
  int lockFd = TakeLock(path, &lockFailure, &lockReason);
  if (lockFd < 0) return fail(lockFailure, lockReason);
  if (std::string why = HeaderProblem(path); !why.empty()) {
    ::close(lockFd);
    return fail(Failure::Damaged, why);
  }

  // The path is a file name, never a URI or ":memory:".
  std::string name = path;
  if (fs::path(path).is_relative()) name = "./" + path;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, raw, options));
  store->lockFd_ = lockFd;
  if (rc != SQLITE_OK) return fail_rc(raw, rc, "open");
  store->fileLockFd_ = LockDatabaseFile(path, &lockFailure, &lockReason);
  if (store->fileLockFd_ < 0) return fail(lockFailure, lockReason);
  sqlite3* db = raw;
  sqlite3_extended_result_codes(db, 1);
  store->SetBusyTimeout(options.openBusyTimeout);
  const auto deadline = std::chrono::steady_clock::now() + options.openBusyTimeout;

  // Reading the header and every page catches garbage, truncation and torn pages.
  std::vector<std::string> rows;
  rc = Retry(deadline, [&] {
    rows.clear();
    return Query(db, "PRAGMA quick_check", &rows);
  });
  if (rc != SQLITE_OK) return fail_rc(db, rc, "check");
  if (rows.empty() || rows.front() != "ok") {
    return fail(Failure::Damaged, "check failed: " + (rows.empty() ? "no answer" : rows.front()));
  }
  if (sqlite3_db_readonly(db, "main") == 1) return fail(Failure::CannotOpen, "file is read-only");

  // A database of something else is not ours to write into.
  rc = Retry(deadline, [&] {
    rows.clear();
    return Query(db, "SELECT name FROM sqlite_master WHERE type = 'table'", &rows);
  });
  if (rc != SQLITE_OK) return fail_rc(db, rc, "schema");
  bool has_prefs = false;
  for (const std::string& table : rows) has_prefs |= table == "prefs";
  if (!has_prefs && !rows.empty()) return fail(Failure::Damaged, "not a profile database");
  bool needs_sums = false;
  if (has_prefs) {
    std::set<std::string> columns;
    rc = Retry(deadline, [&] {
      columns.clear();
      Statement s;
      int r = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &s.st, nullptr);
      if (r != SQLITE_OK) return r;
      while ((r = sqlite3_step(s.st)) == SQLITE_ROW) columns.insert(ColumnString(s.st, 1));
      return r == SQLITE_DONE ? SQLITE_OK : r;
    });
    if (rc != SQLITE_OK) return fail_rc(db, rc, "schema");
    // Profiles written before values carried checksums lack the sum column.
    needs_sums = columns == std::set<std::string>{"key", "type", "value"};
    if (!needs_sums && columns != std::set<std::string>{"key", "type", "value", "sum"}) {
      return fail(Failure::Damaged, "unexpected profile table layout");
    }
  }

  rc = Retry(deadline, [&] {
    rows.clear();
    return Query(db, "PRAGMA journal_mode = WAL", &rows);
  });
  if (rc != SQLITE_OK) return fail_rc(db, rc, "journal");
  if (rows.empty() || rows.front() != "wal") {
    // Still durable with a rollback journal, only slower.
    Debug::LogWarning("profile: " + path + " cannot use a write-ahead log; using journal mode " +
                      (rows.empty() ? "?" : rows.front()));
  }
  // NORMAL with WAL: a returned write is committed and survives the game being killed; only
  // a power cut may lose the last few. FULL would cost a disk flush (~170 us) per write.
  rc = Query(db, "PRAGMA synchronous = NORMAL", nullptr);
  if (rc != SQLITE_OK) return fail_rc(db, rc, "synchronous");
  // The value column has no declared type so ints, reals and text keep their storage class.
  rc = Retry(deadline, [&] { return Query(db, kCreateTable, nullptr); });
  if (rc != SQLITE_OK) return fail_rc(db, rc, "create");

  std::string error;
  if (needs_sums) {
    // The values stand as they are; from now on each carries its checksum.
    rc = Retry(deadline,
               [&] { return Query(db, "ALTER TABLE prefs ADD COLUMN sum INTEGER", nullptr); });
    if (rc != SQLITE_OK) return fail_rc(db, rc, "upgrade");
  }
  if (!store->Prepare(&error)) return fail(Failure::CannotOpen, error);
  if (needs_sums) {
    std::vector<Entry> entries;
    {
      Statement s;
      rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s.st, nullptr);
      while (rc == SQLITE_OK && (rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        Entry e;
        if (ReadRow(s.st, e)) entries.push_back(std::move(e));
        rc = SQLITE_OK;
      }
      if (rc != SQLITE_DONE && rc != SQLITE_OK) return fail_rc(db, rc, "upgrade");
    }
    for (Entry& e : entries) {
      store->cache_.Put(e);
      store->unsaved_.insert(e.key);
    }
    if (!store->SaveAllUnsaved()) return fail(Failure::CannotOpen, "upgrade: cannot write");
    store->cache_ = MemoryStore();
  }
  std::vector<std::string> damaged;
  if (!store->Load(&error, &damaged)) return fail(Failure::CannotOpen, error);
  if (!damaged.empty()) {
    std::string keys;
    for (size_t i = 0; i < damaged.size() && i < 5; ++i) keys += (i ? ", " : "") + damaged[i];
    if (damaged.size() > 5) keys += ", ...";
    return fail(Failure::Damaged,
                std::to_string(damaged.size()) + " value(s) failed their checksum: " + keys);
  }
  store->SetBusyTimeout(options.writeBusyTimeout);
  store->nextLastGood_ = std::chrono::steady_clock::now() + options.lastGoodInterval;
  result.store = std::move(store);
  return result;
}

bool SqliteStore::Prepare(std::string* error) {
  int rc = sqlite3_prepare_v3(
      db_, "INSERT OR REPLACE INTO prefs (key, type, value, sum) VALUES (?1, ?2, ?3, ?4)", -1,
      SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                            &delete_, nullptr);
  }
  if (rc != SQLITE_OK) *error = "prepare: " + ErrorText(db_, rc);
  return rc == SQLITE_OK;
}

bool SqliteStore::Load(std::string* error, std::vector<std::string>* damaged) {
  Statement s;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value, sum FROM prefs", -1, &s.st, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    if ((rc = sqlite3_step(s.st)) != SQLITE_ROW) break;
    Entry e;
    // A type no build writes is a flipped bit in the type column: damage like any other, so
    // the value comes back from the last-good copy instead of being dropped.
    if (!ReadRow(s.st, e) || !SumMatches(s.st, 3, e)) {
      damaged->push_back(e.key);
      continue;
    }
    cache_.Put(std::move(e));
  }
  if (rc != SQLITE_DONE) {
    if (IsDamage(rc)) {
      damaged->push_back("(unreadable rows)");
      return true;
    }
    *error = "load: " + ErrorText(db_, rc);
    return false;
  }
  return true;
}

std::vector<SettingsStore::Entry> SqliteStore::Salvage(const std::string& path) {
  std::vector<Entry> out;
  if (!NotARegularFile(path).empty() || HeaderProblem(path) == "not a database") return out;
  // A copy, so neither the file nor its journal changes (SQLite would replay or drop it).
  const std::string copy = path + ".salvage";
  std::error_code ec;
  auto cleanup = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(copy + suffix, ec);
  };
  cleanup();
  fs::copy_file(path, copy, ec);
  if (ec) return out;
  if (fs::exists(path + "-wal", ec)) fs::copy_file(path + "-wal", copy + "-wal", ec);
  // Whole pages only: SQLite reads a short last page as zeros, which the checksums catch.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value, sum FROM prefs", -1, &s.st, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(s.st) == SQLITE_ROW) {
      Entry e;
      if (ReadRow(s.st, e) && SumMatches(s.st, 3, e)) out.push_back(std::move(e));
    }
  }
  sqlite3_close_v2(db);
  cleanup();
  return out;
}

bool SqliteStore::Save(const std::string& key) {
  const Entry* e = cache_.Find(key);
  sqlite3_stmt* st = e ? upsert_ : delete_;
  BindKey(st, key);
  if (e) {
    switch (e->type) {
      case Type::Int:
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int64(st, 3, e->i);
        break;
      case Type::Float:
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, e->f);
        break;
      case Type::String:
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, e->s.data(), static_cast<int>(e->s.size()), SQLITE_STATIC);
        break;
    }
    sqlite3_bind_int64(st, 4, Checksum(key, *e));
  }
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);  // the bound text belongs to the caller
  return rc == SQLITE_DONE;
}

bool SqliteStore::SaveAllUnsaved() {
  if (unsaved_.empty()) return true;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  for (const std::string& key : unsaved_) {
    if (!Save(key)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  unsaved_.clear();
  return true;
}

void SqliteStore::WriteThrough(const std::string& key) {
  if (!unsaved_.empty()) {
    // Waiting on the file already: one quick try for everything, no waiting in the frame.
    unsaved_.insert(key);
    size_t waiting = unsaved_.size();
    if (!SaveAllUnsaved()) return;
    SetBusyTimeout(options_.writeBusyTimeout);
    Debug::Log("profile: saved " + std::to_string(waiting) + " value(s) that had waited for " +
               path_);
  } else if (!Save(key)) {
    Debug::LogError("profile: could not save \"" + key + "\" to " + path_ + ": " +
                    ErrorText(db_, sqlite3_errcode(db_)) +
                    "; the game keeps the value and saves it when the file can be written");
    unsaved_.insert(key);
    SetBusyTimeout(std::chrono::milliseconds(0));
    return;
  }
  auto now = std::chrono::steady_clock::now();
  if (now >= nextLastGood_) {
    nextLastGood_ = now + options_.lastGoodInterval;
    if (std::string error = SaveLastGood(); !error.empty())
      Debug::LogWarning("profile: no last-good copy of " + path_ + " this time: " + error);
  }
}

size_t SqliteStore::Flush() {
  if (unsaved_.empty()) return 0;
  SetBusyTimeout(options_.openBusyTimeout);
  bool saved = SaveAllUnsaved();
  SetBusyTimeout(saved ? options_.writeBusyTimeout : std::chrono::milliseconds(0));
  return unsaved_.size();
}

std::string SqliteStore::SaveLastGood() {
  const std::string target = LastGoodPath(path_);
  const std::string temp = target + ".tmp";
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(temp + suffix, ec);
  sqlite3* dest = nullptr;
  int rc =
      sqlite3_open_v2(temp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string error;
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db_, "main");
    if (!backup) {
      rc = sqlite3_errcode(dest);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      rc = rc == SQLITE_DONE ? sqlite3_errcode(dest) : rc;
    }
    if (rc != SQLITE_OK) error = ErrorText(dest, rc);
  } else {
    error = ErrorText(dest, rc);
  }
  sqlite3_close_v2(dest);
  if (error.empty()) {
    // On disk before it replaces the previous copy.
    int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    fs::rename(temp, target, ec);
    if (ec) error = ec.message();
  }
  if (!error.empty()) fs::remove(temp, ec);
  return error;
}

void SqliteStore::SetInt(const std::string& key, int value) {
  cache_.SetInt(key, value);
  WriteThrough(key);
}

void SqliteStore::SetFloat(const std::string& key, float value) {
  cache_.SetFloat(key, value);
  WriteThrough(key);
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
  cache_.SetString(key, value);
  WriteThrough(key);
}

void SqliteStore::DeleteKey(const std::string& key) {
  cache_.DeleteKey(key);
  WriteThrough(key);
}
