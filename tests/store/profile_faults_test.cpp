// The profile under a faulty machine and a second copy of the game: damage SQLite does not
// see is found and the last-good copy restored, never silently; one game owns a profile; a
// write held up by another process is kept, retried and reported.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/store/profile_store.h"
#include "platform/store/sqlite_store.h"
#include "store_test_util.h"
#include "tests/support/holder.h"

namespace fs = std::filesystem;

namespace {

// The player's profile as the last session left it: Coins 500, Gems 3, a name, and the
// last-good copy the start of that session took.
void MakeProfile(const std::string& path) {
  {
    auto store = OpenProfile(path).store;
    ASSERT_TRUE(store);
    store->SetInt("Coins", 500);
    store->SetInt("Gems", 3);
    store->SetString("PlayerName", "Nova");
  }
  ASSERT_TRUE(OpenProfile(path).store);  // a clean start: the copy now holds the values
}

void CutLastByte(const std::string& path) {
  std::string bytes = ReadFile(path);
  bytes.pop_back();
  WriteFile(path, bytes);
}

// 500 (0x01F4) read back as 436 (0x01B4), as one flipped bit in the value's record does.
void FlipCoins(const std::string& path) {
  std::string bytes = ReadFile(path);
  const std::string value("Coins\x01\xF4", 7);
  size_t at = bytes.find(value);
  ASSERT_NE(at, std::string::npos);
  // Every place it is found: a rewritten row leaves its old bytes in a free block.
  for (; at != std::string::npos; at = bytes.find(value, at + 1))
    bytes[at + 6] = static_cast<char>(bytes[at + 6] ^ 0x40);
  WriteFile(path, bytes);
}

// Coins' type column reads 4, a type no build writes, as one flipped bit there does.
void FlipCoinsType(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE prefs SET type = type | 4 WHERE key = 'Coins'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

void Empty(const std::string& path) { WriteFile(path, ""); }

void Garbage(const std::string& path) { WriteFile(path, std::string(8192, '\x5a')); }

// The database gone, its write-ahead log left behind (a sync tool that copied one file).
void OnlyTheJournalLeft(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; UPDATE prefs SET value = value", nullptr,
               nullptr, nullptr);
  std::string wal = ReadFile(path + "-wal");
  sqlite3_close(db);
  fs::remove(path);
  WriteFile(path + "-wal", wal.empty() ? std::string("journal") : wal);
}

std::vector<std::string> Aside(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos)
      out.push_back(e.path().string());
  return out;
}

TEST(ProfileDamageTest, DamageRestoresTheLastGoodCopyAndSaysSo) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& path);
    const char* reason;  // in the log line
  } cases[] = {
      {"one byte cut from the end", CutLastByte, "the file is cut short"},
      {"one flipped byte in a value", FlipCoins, "1 value(s) failed their checksum: Coins"},
      {"one flipped bit in a type", FlipCoinsType, "1 value(s) failed their checksum: Coins"},
      {"an empty file", Empty, "the file is empty"},
      {"garbage", Garbage, "not a database"},
      {"a journal without its database", OnlyTheJournalLeft, "the file is missing but its journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "profile.db";
    MakeProfile(path);
    c.damage(path);

    LogCapture log;
    ProfileOpening opened = OpenProfile(path);
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_TRUE(log.Contains("profile: " + path + " was damaged (" + c.reason)) << log.All();
    EXPECT_TRUE(log.Contains("and restored the last good copy from ")) << log.All();
    EXPECT_EQ(opened.store->GetInt("Coins"), 500);
    EXPECT_EQ(opened.store->GetInt("Gems"), 3);
    EXPECT_EQ(opened.store->GetString("PlayerName"), "Nova");
    EXPECT_EQ(Aside(dir.path()).size(), 1u);
    opened.store->SetInt("Coins", 501);
    opened.store.reset();
    LogCapture again;
    EXPECT_EQ(OpenProfile(path).store->GetInt("Coins"), 501);
    EXPECT_FALSE(again.HasProblems()) << again.All();
  }
}

TEST(ProfileDamageTest, WithoutACopyTheValuesThatPassTheirChecksAreKeptAndItIsAnError) {
  TempDir dir;
  const std::string path = dir / "profile.db";
  MakeProfile(path);
  fs::remove(SqliteStore::LastGoodPath(path));
  FlipCoins(path);
  LogCapture log;
  ProfileOpening opened = OpenProfile(path);
  ASSERT_TRUE(opened.store) << opened.error;
  EXPECT_TRUE(
      log.Contains("started a fresh profile, as there was no last good copy; kept 2 "
                   "value(s) of the damaged file that pass their checks"))
      << log.All();
  EXPECT_FALSE(opened.store->HasKey("Coins"));  // 436 is never shown as the balance
  EXPECT_EQ(opened.store->GetInt("Gems"), 3);
  EXPECT_EQ(opened.store->GetString("PlayerName"), "Nova");
}

// Profiles from before checksums open as they are and carry them from then on.
TEST(ProfileDamageTest, AProfileWithoutChecksumsIsUpgradedInPlace) {
  TempDir dir;
  const std::string path = dir / "profile.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                         "NULL, value) WITHOUT ROWID; INSERT INTO prefs VALUES ('Coins', 0, 500);"
                         "INSERT INTO prefs VALUES ('PlayerName', 2, 'Nova')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  LogCapture log;
  {
    auto store = OpenProfile(path).store;
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("Coins"), 500);
    EXPECT_EQ(store->GetString("PlayerName"), "Nova");
  }
  FlipCoins(path);
  OpenProfile(path);
  EXPECT_TRUE(log.Contains("failed their checksum: Coins")) << log.All();
}

TEST(ProfileDamageTest, TheLastGoodCopyFollowsPlayAtItsInterval) {
  TempDir dir;
  const std::string path = dir / "profile.db";
  SqliteStore::Options every;
  every.lastGoodInterval = std::chrono::seconds(0);
  auto store = SqliteStore::Open(path, every).store;
  ASSERT_TRUE(store);
  store->SetInt("Coins", 42);
  store.reset();
  // The copy opens on its own as a sound profile with the value.
  const std::string copy = dir / "copy.db";
  fs::copy_file(SqliteStore::LastGoodPath(path), copy);
  EXPECT_EQ(SqliteStore::Open(copy).store->GetInt("Coins"), 42);
  EXPECT_FALSE(fs::exists(SqliteStore::LastGoodPath(path) + ".tmp"));
}

TEST(ProfileOwnerTest, ASecondCopyOfTheGameIsRefusedInPlainWords) {
  TempDir dir;
  const std::string path = dir / "profile.db";
  {
    Holder first([&] {
      static std::unique_ptr<SettingsStore> held;  // lives until the child exits
      held = OpenProfile(path).store;
      return held != nullptr;
    });
    ProfileOpening second = OpenProfile(path);
    EXPECT_FALSE(second.store);
    EXPECT_TRUE(second.inUse);
    EXPECT_EQ(second.error, "the profile " + path + " is in use by another copy of the game");
  }
  // The first copy has quit (or died: the kernel drops its lock either way).
  ProfileOpening later = OpenProfile(path);
  EXPECT_TRUE(later.store) << later.error;
}

// The lock is on the file, not its name: a symlink or a hard link to a profile in use is
// refused the same way (both copies writing would let one's coins replace the other's).
TEST(ProfileOwnerTest, EverySpellingOfAProfileInUseIsRefused) {
  TempDir dir;
  const std::string path = dir / "profile.db";
  ASSERT_TRUE(OpenProfile(path).store);
  const std::string symlink = dir / "symlink.db", hardlink = dir / "hardlink.db";
  fs::create_symlink(path, symlink);
  fs::create_hard_link(path, hardlink);
  const std::string relative = dir / "sub/../profile.db";
  fs::create_directory(dir / "sub");
  Holder first([&] {
    static std::unique_ptr<SettingsStore> held;
    held = OpenProfile(path).store;
    return held != nullptr;
  });
  for (const std::string& other : {symlink, hardlink, relative}) {
    SCOPED_TRACE(other);
    ProfileOpening second = OpenProfile(other);
    EXPECT_FALSE(second.store);
    EXPECT_TRUE(second.inUse);
    EXPECT_EQ(second.error, "the profile " + other + " is in use by another copy of the game");
  }
}

// Another program (a backup tool, a sync client) has the new file locked while it writes:
// opening waits it out instead of giving up or falling back to a throw-away store.
TEST(ProfileOwnerTest, OpeningWaitsOutABusyDatabase) {
  TempDir dir;
  const std::string path = dir / "profile.db";
  Holder other([&] {
    static sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    bool ok = sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE; CREATE TABLE prefs (key "
                           "TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, sum INTEGER) "
                           "WITHOUT ROWID",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }).detach();
    return ok;
  });
  LogCapture log;
  auto started = std::chrono::steady_clock::now();
  ProfileOpening opened = OpenProfile(path);
  ASSERT_TRUE(opened.store) << opened.error;
  // It waited (the commit comes 300 ms after the lock; this process may start late).
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
  opened.store->SetInt("Coins", 7);
  EXPECT_EQ(opened.store->GetInt("Coins"), 7);
  EXPECT_FALSE(log.HasProblems()) << log.All();
}

TEST(ProfileOwnerTest, AWriteHeldUpByAnotherProcessIsKeptRetriedAndReported) {
  TempDir dir;
  const std::string path = dir / "profile.db";
  OpenProfile(path).store->SetInt("Coins", 5);
  SqliteStore::Options quick;
  quick.openBusyTimeout = std::chrono::milliseconds(300);
  quick.writeBusyTimeout = std::chrono::milliseconds(20);
  LogCapture log;
  std::unique_ptr<SqliteStore> store;
  {
    // Forked before this process opens the file: SQLite connections must not cross a fork.
    Holder writer([&] {
      static sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      return sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    store = SqliteStore::Open(path, quick).store;  // opening only reads
    ASSERT_TRUE(store);
    for (int i = 1; i <= 100; ++i) store->SetInt("Coins", 5 + i);
    EXPECT_EQ(store->GetInt("Coins"), 105);
    EXPECT_EQ(store->unsaved(), 1u);
    EXPECT_EQ(store->Flush(), 1u);  // still held: the caller must say the run did not save
    EXPECT_TRUE(log.Contains("profile: could not save \"Coins\" to " + path)) << log.All();
    EXPECT_EQ(log.All().find("could not save", log.All().find("could not save") + 1),
              std::string::npos);  // said once, not once a write
  }
  EXPECT_EQ(store->Flush(), 0u);
  store.reset();
  EXPECT_EQ(OpenProfile(path).store->GetInt("Coins"), 105);
}

TEST(ProfileFileTest, WhatIsNotARegularFileIsRefusedBeforeItIsOpened) {
  TempDir dir;
  const std::string fifo = dir / "fifo.db";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string walFifo = dir / "wal.db";
  ASSERT_EQ(mkfifo((walFifo + "-wal").c_str(), 0600), 0);
  // SQLite opens a -journal it finds before the first read: a FIFO there hung the start-up.
  const std::string journalFifo = dir / "journal.db";
  ASSERT_TRUE(OpenProfile(journalFifo).store);
  ASSERT_EQ(mkfifo((journalFifo + "-journal").c_str(), 0600), 0);
  const std::string shmDir = dir / "shm.db";
  fs::create_directory(shmDir + "-shm");
  struct Case {
    std::string path, message;
  } cases[] = {
      {fifo, fifo + " is not a regular file"},
      {"/dev/null", "/dev/null is not a regular file"},
      {walFifo, walFifo + "-wal is not a regular file"},
      {journalFifo, journalFifo + "-journal is not a regular file"},
      {shmDir, shmDir + "-shm is not a regular file"},
  };
  for (const Case& c : cases) {
    ProfileOpening opened = OpenProfile(c.path);  // would block for ever in open
    EXPECT_FALSE(opened.store);
    EXPECT_EQ(opened.error, "cannot open the profile " + c.path + ": " + c.message);
  }
}

// A disk with no room left: the player hears that the disk is full and which one, not "disk
// I/O error". Needs root for a small tmpfs to fill.
TEST(ProfileFileTest, AFullDiskAtOpenSaysSoAndWhere) {
  TempDir dir;
  const std::string disk = dir / "disk";
  fs::create_directory(disk);
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string path = disk + "/profile.db";
  {
    auto store = OpenProfile(path).store;
    ASSERT_TRUE(store);
    store->SetInt("Coins", 500);
  }
  // Fill what is left.
  {
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  ProfileOpening opened = OpenProfile(path);
  EXPECT_FALSE(opened.store);
  EXPECT_NE(opened.error.find("the disk is full (no space left in " + disk + ")"), std::string::npos)
      << opened.error;
  opened = {};
  fs::remove(disk + "/filler");
  EXPECT_EQ(OpenProfile(path).store->GetInt("Coins"), 500);  // nothing was lost
  ::umount(disk.c_str());
}

}  // namespace
