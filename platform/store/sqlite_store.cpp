#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/engine/log.h"

namespace {

// Stored in the type column; part of the file format, never renumber.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

constexpr int kBusyTimeoutMs = 250;  // another copy of the game may hold the file briefly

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

// Whether the file starts like an SQLite database. Checked before SQLite sees the file, since
// opening a file that is not a database discards the -wal next to it.
bool LooksLikeDatabase(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // absent (created fresh) or unreadable (SQLite reports why)
  char head[sizeof kMagic] = {};
  in.read(head, sizeof head);
  return in.gcount() == 0 ||
         (in.gcount() == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0);
}

std::string ColumnString(sqlite3_stmt* st, int col) {
  const void* data = sqlite3_column_blob(st, col);
  int size = sqlite3_column_bytes(st, col);
  return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

void BindKey(sqlite3_stmt* st, const std::string& key) {
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

SqliteStore::SqliteStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqliteStore::~SqliteStore() {
  if (!unsaved_.empty()) {
    for (auto it = unsaved_.begin(); it != unsaved_.end() && Save(*it);) it = unsaved_.erase(it);
    if (!unsaved_.empty()) {
      Debug::LogError("profile: " + std::to_string(unsaved_.size()) +
                      " value(s) could not be saved to " + path_);
    }
  }
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_close_v2(db_);
}

SqliteStore::OpenResult SqliteStore::Open(const std::string& path) {
  OpenResult result;
  auto fail = [&](Failure failure, std::string reason) {
    result.failure = failure;
    result.reason = std::move(reason);
    return std::move(result);
  };
  auto fail_rc = [&](sqlite3* db, int rc, const std::string& what) {
    return fail(IsDamage(rc) ? Failure::Damaged : Failure::CannotOpen,
                what + ": " + ErrorText(db, rc));
  };
  if (path.empty()) return fail(Failure::CannotOpen, "empty path");
  if (!LooksLikeDatabase(path)) return fail(Failure::Damaged, "not a database");

  // The path is a file name, never a URI or ":memory:".
  std::string name = path;
  if (std::filesystem::path(path).is_relative()) name = "./" + path;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, raw));
  if (rc != SQLITE_OK) return fail_rc(raw, rc, "open");
  sqlite3* db = raw;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Reading the header and every page catches garbage, truncation and torn pages.
  std::vector<std::string> rows;
  rc = Query(db, "PRAGMA quick_check", &rows);
  if (rc != SQLITE_OK) return fail_rc(db, rc, "check");
  if (rows.empty() || rows.front() != "ok") {
    return fail(Failure::Damaged, "check failed: " + (rows.empty() ? "no answer" : rows.front()));
  }
  if (sqlite3_db_readonly(db, "main") == 1) return fail(Failure::CannotOpen, "file is read-only");

  // A database of something else is not ours to write into.
  rows.clear();
  rc = Query(db, "SELECT name FROM sqlite_master WHERE type = 'table'", &rows);
  if (rc != SQLITE_OK) return fail_rc(db, rc, "schema");
  bool has_prefs = false;
  for (const std::string& table : rows) has_prefs |= table == "prefs";
  if (!has_prefs && !rows.empty()) return fail(Failure::Damaged, "not a profile database");
  if (has_prefs) {
    Statement s;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &s.st, nullptr);
    if (rc != SQLITE_OK) return fail_rc(db, rc, "schema");
    std::set<std::string> columns;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) columns.insert(ColumnString(s.st, 1));
    if (rc != SQLITE_DONE) return fail_rc(db, rc, "schema");
    if (columns != std::set<std::string>{"key", "type", "value"}) {
      return fail(Failure::Damaged, "unexpected profile table layout");
    }
  }

  rows.clear();
  rc = Query(db, "PRAGMA journal_mode = WAL", &rows);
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
  rc = Query(db,
             "CREATE TABLE IF NOT EXISTS prefs ("
             "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
             nullptr);
  if (rc != SQLITE_OK) return fail_rc(db, rc, "create");

  std::string error;
  if (!store->Prepare(&error) || !store->Load(&error)) {
    return fail(Failure::CannotOpen, error);
  }
  result.store = std::move(store);
  return result;
}

bool SqliteStore::Prepare(std::string* error) {
  int rc =
      sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)",
                         -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                            &delete_, nullptr);
  }
  if (rc != SQLITE_OK) *error = "prepare: " + ErrorText(db_, rc);
  return rc == SQLITE_OK;
}

bool SqliteStore::Load(std::string* error) {
  Statement s;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s.st, nullptr);
  int skipped = 0;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    if ((rc = sqlite3_step(s.st)) != SQLITE_ROW) break;
    Entry e;
    e.key = ColumnString(s.st, 0);
    switch (sqlite3_column_int(s.st, 1)) {
      case kInt:
        e.type = Type::Int;
        e.i = sqlite3_column_int64(s.st, 2);
        break;
      case kFloat:
        e.type = Type::Float;
        // SQLite keeps a NaN as NULL.
        e.f = sqlite3_column_type(s.st, 2) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                          : sqlite3_column_double(s.st, 2);
        break;
      case kString:
        e.type = Type::String;
        e.s = ColumnString(s.st, 2);
        break;
      default:
        ++skipped;
        continue;
    }
    cache_.Put(std::move(e));
  }
  if (skipped > 0) {
    Debug::LogWarning("profile: " + path_ + ": ignored " + std::to_string(skipped) +
                      " value(s) of unknown type");
  }
  if (rc != SQLITE_DONE) {
    *error = "load: " + ErrorText(db_, rc);
    return false;
  }
  return true;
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
  }
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);  // the bound text belongs to the caller
  if (rc == SQLITE_DONE) return true;
  Debug::LogError("profile: could not save \"" + key + "\" to " + path_ + ": " +
                  ErrorText(db_, rc) + "; the game keeps the value for this run");
  return false;
}

void SqliteStore::WriteThrough(const std::string& key) {
  if (!Save(key)) {
    unsaved_.insert(key);
    return;
  }
  if (unsaved_.empty()) return;
  unsaved_.erase(key);
  // The file works again: catch up on what failed before, stopping at the first new failure.
  for (auto it = unsaved_.begin(); it != unsaved_.end() && Save(*it);) it = unsaved_.erase(it);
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
