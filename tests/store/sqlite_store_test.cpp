// What only the SQLite back end and the profile opening do: commits, runtime failures,
// damaged files, unusable paths.
#include "platform/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/store/memory_store.h"
#include "platform/store/profile_store.h"
#include "store_test_util.h"

namespace fs = std::filesystem;

namespace {

// A second connection to the file, as another process would see it.
class RawDb {
 public:
  // sqlite3_open also creates a missing database, which lets OtherDatabase and WrongLayout build
  // their files from nothing.
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // The stored value of key as text, or "<absent>".
  std::string Value(const std::string& key) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "<absent>";
    // Only a row replaces the marker, and sqlite3_column_text converts numbers, so a stored 40
    // comes back as "40".
    if (sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // Ends the read, so this connection holds no lock or old snapshot when the store writes again.
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::vector<std::string> AsideFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos) out.push_back(e.path().string());
  }
  // Directory order is unspecified. Sorting puts a name before the same name with a suffix, so a
  // moved database comes first and its "-wal" file second.
  std::sort(out.begin(), out.end());
  return out;
}

class ProfileTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_ / "profile.db"; }
  TempDir dir_;
  LogCapture log_;
};

// Reads through a second connection while the store is still open, so a value held only in memory
// or in an open transaction would show as absent.
TEST_F(ProfileTest, EveryWriteIsCommittedBeforeItReturns) {
  auto store = OpenProfileStore(Path());
  ASSERT_EQ(store->Describe(), Path());
  store->SetInt("Coins", 40);
  store->SetString("PlayerName", "Nova");
  RawDb other(Path());
  EXPECT_EQ(other.Value("Coins"), "40");
  EXPECT_EQ(other.Value("PlayerName"), "Nova");
  store->DeleteKey("Coins");
  EXPECT_EQ(other.Value("Coins"), "<absent>");
}

TEST_F(ProfileTest, CreatesMissingDirectories) {
  std::string path = dir_ / "a/b/superhero/profile.db";
  auto store = OpenProfileStore(path);
  EXPECT_EQ(store->Describe(), path);
  store->SetInt("Gems", 3);
  // Closes the first store, so the 3 read next has to come from the file.
  store.reset();
  EXPECT_EQ(OpenProfileStore(path)->GetInt("Gems"), 3);
  EXPECT_FALSE(log_.HasProblems()) << log_.All();
}

// Another copy of the game holds the write lock: the write is logged as failed, the game
// keeps the value, and it reaches the file with the next write once the lock is gone.
TEST_F(ProfileTest, AFailedWriteIsLoggedKeptAndSavedLater) {
  // The temporary store dies at the end of this statement, so 5 is on disk and its connection is
  // closed before the lock is taken.
  OpenProfileStore(Path())->SetInt("Coins", 5);
  RawDb other(Path());
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and leave
  // the store free to save.
  ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);

  auto opened = SqliteStore::Open(Path());  // opening only reads, so the lock is no problem
  ASSERT_EQ(opened.failure, SqliteStore::Failure::None) << opened.reason;
  SqliteStore& store = *opened.store;
  EXPECT_EQ(store.GetInt("Coins"), 5);
  store.SetInt("Coins", 6);
  EXPECT_TRUE(log_.Contains("profile: could not save \"Coins\"")) << log_.All();
  EXPECT_EQ(store.GetInt("Coins"), 6);
  // Coins is the one unsaved key. The Gems write after the COMMIT carries it along, so the count
  // drops to 0 and both values reach the file.
  EXPECT_EQ(store.unsaved(), 1u);

  ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  store.SetInt("Gems", 1);
  EXPECT_EQ(store.unsaved(), 0u);
  EXPECT_EQ(other.Value("Coins"), "6");
  EXPECT_EQ(other.Value("Gems"), "1");
}

struct DamagedCase {
  const char* name;
  void (*make)(const std::string& path);
  bool stale_wal = false;  // put a journal next to it, which must move along
};

void Garbage(const std::string& path) { WriteFile(path, std::string(3000, '\x5a') + "not a db"); }
// The length of 16 keeps the NUL that ends SQLite's file signature. The signature therefore
// matches and only the header fields after it, all 0xff, are invalid; the total is 16 + 4080 =
// 4096 bytes.
void BadHeader(const std::string& path) {
  WriteFile(path, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'));
}
// A healthy database that has no prefs table, so only a look at its schema can tell that it is not
// a profile.
void OtherDatabase(const std::string& path) {
  RawDb(path).Exec("CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('x')");
}
void WrongLayout(const std::string& path) { RawDb(path).Exec("CREATE TABLE prefs (k TEXT, v)"); }
// A real profile whose data pages were overwritten on disk.
void TornPages(const std::string& path) {
  {
    // The inner block closes the store, so the file is complete before its bytes are read and
    // changed.
    auto store = SqliteStore::Open(path).store;
    for (int i = 0; i < 400; ++i)
      store->SetString("Key" + std::to_string(i), std::string(100, 'v'));
  }
  std::string bytes = ReadFile(path);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Bytes 4104 to 12287 are overwritten, each with the low byte of i * 7 (4104 gives 28728, stored
  // as 56). The file header stays whole, so the damage lies in later content rather than in the
  // signature.
  for (size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
  WriteFile(path, bytes);
}

TEST_F(ProfileTest, ADamagedFileIsMovedAsideAndAFreshProfileStarted) {
  const DamagedCase cases[] = {{"garbage", Garbage, true},
                               {"tiny garbage", [](const std::string& p) { WriteFile(p, "x"); }},
                               {"bad header", BadHeader},
                               {"another program's database", OtherDatabase},
                               {"wrong table layout", WrongLayout},
                               {"torn pages", TornPages}};
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own directory, so the count of moved files covers this case alone.
    TempDir dir;
    std::string path = dir / "profile.db";
    c.make(path);
    std::string original = ReadFile(path);
    if (c.stale_wal) WriteFile(path + "-wal", "stale journal");

    // Takes over from log_ as the current logger. Its destructor sets the logger to null instead
    // of restoring log_, so log_ is of no use after this loop.
    LogCapture log;
    auto store = OpenProfileStore(path);
    EXPECT_EQ(store->Describe(), path);
    std::vector<std::string> aside = AsideFiles(dir.path());
    ASSERT_EQ(aside.size(), c.stale_wal ? 2u : 1u) << log.All();
    EXPECT_EQ(ReadFile(aside[0]), original);
    if (c.stale_wal) {
      // The journal keeps the database's new name plus "-wal", the pairing by which SQLite finds
      // it.
      EXPECT_EQ(aside[1], aside[0] + "-wal");
      EXPECT_EQ(ReadFile(aside[1]), "stale journal");
    }
    EXPECT_TRUE(log.Contains("moved it to " + aside[0])) << log.All();

    EXPECT_EQ(store->GetInt("Coins"), 0);
    store->SetInt("Coins", 77);
    store.reset();
    EXPECT_EQ(OpenProfileStore(path)->GetInt("Coins"), 77);
  }
}

TEST_F(ProfileTest, AnEmptyFileIsAFreshProfileNotDamage) {
  WriteFile(Path(), "");
  auto store = OpenProfileStore(Path());
  EXPECT_EQ(store->Describe(), Path());
  EXPECT_TRUE(AsideFiles(dir_.path()).empty());
  EXPECT_FALSE(log_.HasProblems()) << log_.All();
}

TEST_F(ProfileTest, AnUnusablePathRunsOnAMemoryStore) {
  WriteFile(dir_ / "file", "a regular file");
  fs::create_directory(dir_ / "dir.db");
  const std::string cases[] = {dir_ / "file/superhero/profile.db",  // parent is a file
                               dir_ / "dir.db",                     // the path is a directory
                               ""};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    LogCapture log;
    auto store = OpenProfileStore(path);
    EXPECT_EQ(store->Describe(), "memory");
    EXPECT_TRUE(log.Contains("running on a memory store")) << log.All();
    store->SetInt("Coins", 3);
    EXPECT_EQ(store->GetInt("Coins"), 3);
  }
  // Falling back to memory must leave whatever occupies the path as it was, neither moved nor
  // overwritten.
  EXPECT_EQ(ReadFile(dir_ / "file"), "a regular file");
  EXPECT_TRUE(fs::is_directory(dir_ / "dir.db"));
  EXPECT_TRUE(AsideFiles(dir_.path()).empty());
}

// A name SQLite would otherwise read as a URI or an in-memory database is still a file.
TEST_F(ProfileTest, SpecialNamesAreOrdinaryFiles) {
  fs::path cwd = fs::current_path();
  // Relative names now land in the temporary directory. The working directory belongs to the whole
  // process, so it is put back before dir_ is removed.
  fs::current_path(dir_.path());
  for (const char* name : {":memory:", "file:x.db?mode=memory"}) {
    SCOPED_TRACE(name);
    OpenProfileStore(name)->SetInt("Coins", 9);
    EXPECT_TRUE(fs::exists(dir_ / name));
    // An in-memory database would have lost the 9 when the first store closed.
    EXPECT_EQ(OpenProfileStore(name)->GetInt("Coins"), 9);
  }
  fs::current_path(cwd);
}

// Sets or, for a null value, unsets a variable until the end of the scope. The old value is copied
// because setenv may invalidate getenv's pointer, and an empty old_ means the variable was unset,
// not blank.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultProfilePathTest, FollowsXdgDataHomeThenHome) {
  EnvVar home("HOME", "/home/player");
  {
    EnvVar xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(DefaultProfilePath(), "/data/xdg/superhero/profile.db");
  }
  // The cast gives the list a single element type, since a bare nullptr beside string literals
  // would not deduce. Null unsets the variable, and all three values must fall through to HOME.
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    EnvVar xdg("XDG_DATA_HOME", unusable);
    EXPECT_EQ(DefaultProfilePath(), "/home/player/.local/share/superhero/profile.db");
  }
}

}  // namespace
