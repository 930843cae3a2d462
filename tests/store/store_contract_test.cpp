// The settings store contract, run on both back ends. Every case checks the live store and
// again after a reopen (for SQLite that reads the file back).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "store_test_util.h"

namespace {

using Type = SettingsStore::Type;

// There is no file to read back, so the second round of checks runs on the same store object.
struct MemoryBackEnd {
  std::unique_ptr<SettingsStore> store = std::make_unique<MemoryStore>();
  void Reopen() {}
};

// dir is declared before store, so the store is destroyed first and its database is closed before
// the directory is deleted.
struct SqliteBackEnd {
  TempDir dir;
  std::unique_ptr<SettingsStore> store;
  SqliteBackEnd() { Reopen(); }
  void Reopen() {
    // Closes the old connection before opening the new one, so nothing but the file links the two
    // stores.
    store.reset();
    auto opened = SqliteStore::Open(dir / "profile.db");
    EXPECT_EQ(opened.failure, SqliteStore::Failure::None) << opened.reason;
    store = std::move(opened.store);
  }
};

template <typename BackEnd>
class StoreContractTest : public ::testing::Test {
 protected:
  SettingsStore& store() { return *back_end_.store; }
  // Runs check on the live store and again after reopening it.
  template <typename Check>
  void LiveAndReopened(Check check) {
    {
      SCOPED_TRACE("live");
      check(store());
    }
    back_end_.Reopen();
    // Stops here when the reopen failed, because store() would otherwise dereference null.
    ASSERT_TRUE(back_end_.store);
    SCOPED_TRACE("reopened");
    check(store());
  }

  // Declared before back_end_, so the capture is running while the store is first opened and
  // outlasts its closing.
  LogCapture log_;
  BackEnd back_end_;
};

using BackEnds = ::testing::Types<MemoryBackEnd, SqliteBackEnd>;
TYPED_TEST_SUITE(StoreContractTest, BackEnds);

TYPED_TEST(StoreContractTest, AbsentKeysReadAsDefaults) {
  this->LiveAndReopened([](SettingsStore& s) {
    EXPECT_EQ(s.GetInt("Coins"), 0);
    EXPECT_EQ(s.GetFloat("Volume"), 0.0f);
    EXPECT_EQ(s.GetString("PlayerName"), "");
    EXPECT_EQ(s.GetInt("onfail", 7), 7);
    EXPECT_EQ(s.GetFloat("Volume", 0.25f), 0.25f);
    EXPECT_EQ(s.GetString("PlayerName", "Hero"), "Hero");
    // The reads above passed defaults for absent keys; none of them may have created an entry.
    EXPECT_FALSE(s.HasKey("Coins"));
    EXPECT_TRUE(s.Entries().empty());
  });
}

TYPED_TEST(StoreContractTest, ValuesRoundTripExactly) {
  const std::string long_text(20000, 'x');
  // The explicit length keeps the embedded NUL; built from the bare literal, the string would end
  // after "a".
  const std::string with_nul("a\0b", 3);
  SettingsStore& s = this->store();
  s.SetInt("Coins", 1250);
  s.SetInt("min", INT_MIN);
  s.SetInt("max", INT_MAX);
  s.SetInt("negative", -50);
  s.SetFloat("Volume", 0.5f);
  s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  s.SetFloat("inf", -std::numeric_limits<float>::infinity());
  // SQLite turns a NaN bound as a double into NULL, so this value survives only if the back end
  // deals with it specially.
  s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  s.SetString("PlayerName", "Héros 🦸 «Ω»");
  s.SetString("empty", "");
  s.SetString("long", long_text);
  s.SetString("nul", with_nul);
  // Keys are data, never SQL.
  s.SetInt("x'); DROP TABLE prefs; --", 3);
  s.SetInt("ключ🦸", 4);
  s.SetInt("", 5);
  s.SetInt("coins", 6);  // names are case-sensitive
  // The checks use the lambda's own s. Once Reopen has replaced the SQLite store, the outer s
  // refers to a destroyed object.
  this->LiveAndReopened([&](SettingsStore& s) {
    EXPECT_EQ(s.GetInt("Coins"), 1250);
    EXPECT_EQ(s.GetInt("min"), INT_MIN);
    EXPECT_EQ(s.GetInt("max"), INT_MAX);
    EXPECT_EQ(s.GetInt("negative"), -50);
    EXPECT_EQ(s.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(s.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN compares unequal even to itself, so equality cannot be used here.
    EXPECT_TRUE(std::isnan(s.GetFloat("nan")));
    EXPECT_EQ(s.GetString("PlayerName"), "Héros 🦸 «Ω»");
    EXPECT_TRUE(s.HasKey("empty"));
    // Passing a default tells a stored empty string from a missing key, which would return
    // "default".
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_EQ(s.GetString("long"), long_text);
    EXPECT_EQ(s.GetString("nul"), with_nul);
    EXPECT_EQ(s.GetInt("x'); DROP TABLE prefs; --"), 3);
    EXPECT_EQ(s.GetInt("ключ🦸"), 4);
    EXPECT_EQ(s.GetInt(""), 5);
    EXPECT_EQ(s.GetInt("coins"), 6);
    // Still 1250 although "coins" was written later with 6; names that ignored case would have
    // merged the two.
    EXPECT_EQ(s.GetInt("Coins"), 1250);
  });
}

TYPED_TEST(StoreContractTest, AKeyHoldsOneTypeAndTheLastWriteWins) {
  SettingsStore& s = this->store();
  s.SetInt("k", 12);
  s.SetFloat("k", 2.5f);
  s.SetInt("was_string", 1);
  s.SetString("was_string", "now text");
  s.SetString("was_int", "old");
  s.SetInt("was_int", 9);
  s.SetInt("again", 1);
  s.SetInt("again", 2);
  this->LiveAndReopened([](SettingsStore& s) {
    EXPECT_EQ(s.GetFloat("k"), 2.5f);
    // The float 2.5 replaced the int 12, and GetInt neither finds the old 12 nor converts 2.5 to
    // 2.
    EXPECT_EQ(s.GetInt("k", -1), -1);  // wrong type reads as the default
    EXPECT_EQ(s.GetString("k", "d"), "d");
    EXPECT_EQ(s.GetString("was_string"), "now text");
    EXPECT_EQ(s.GetInt("was_string", -1), -1);
    EXPECT_EQ(s.GetInt("was_int"), 9);
    EXPECT_EQ(s.GetFloat("was_int", 1.5f), 1.5f);
    EXPECT_EQ(s.GetInt("again"), 2);
    // Nine writes leave four keys: k, was_string, was_int and again. A change of type replaces the
    // entry and does not add a second one.
    ASSERT_EQ(s.Entries().size(), 4u);
  });
}

TYPED_TEST(StoreContractTest, DeleteKeyRemovesTheValue) {
  SettingsStore& s = this->store();
  s.SetInt("ScreenResolutionWidth", 1920);
  s.SetInt("ScreenResolutionHeight", 1080);
  s.SetInt("Coins", 10);
  s.DeleteKey("ScreenResolutionWidth");
  s.DeleteKey("ScreenResolutionHeight");
  // Deleting a key that was never written has no effect and, as the later checks show, leaves
  // Coins alone.
  s.DeleteKey("NeverWritten");
  this->LiveAndReopened([](SettingsStore& s) {
    EXPECT_FALSE(s.HasKey("ScreenResolutionWidth"));
    EXPECT_EQ(s.GetInt("ScreenResolutionWidth", 640), 640);
    EXPECT_FALSE(s.HasKey("ScreenResolutionHeight"));
    EXPECT_TRUE(s.HasKey("Coins"));
  });
  // A deleted key can be written again.
  this->store().SetInt("ScreenResolutionWidth", 800);
  // The write before this goes through this->store() because s was bound before the first reopen
  // and no longer names a live SQLite store.
  this->LiveAndReopened(
      [](SettingsStore& s) { EXPECT_EQ(s.GetInt("ScreenResolutionWidth"), 800); });
}

TYPED_TEST(StoreContractTest, EntriesAreSortedByKeyWithTheirTypes) {
  SettingsStore& s = this->store();
  s.SetString("b", "text");
  s.SetInt("Players10", 10);
  s.SetFloat("a", 0.75f);
  s.SetInt("Players2", 2);
  this->LiveAndReopened([](SettingsStore& s) {
    auto entries = s.Entries();
    ASSERT_EQ(entries.size(), 4u);
    // The order is by character code, not by number or alphabet: "Players10" precedes "Players2"
    // because '1' < '2', and capitals precede small letters.
    EXPECT_EQ(entries[0].key, "Players10");
    EXPECT_EQ(entries[0].type, Type::Int);
    EXPECT_EQ(entries[0].i, 10);
    EXPECT_EQ(entries[1].key, "Players2");
    EXPECT_EQ(entries[2].key, "a");
    EXPECT_EQ(entries[2].type, Type::Float);
    // 0.75 is exact in binary, so it compares equal whatever the floating-point width.
    EXPECT_EQ(entries[2].f, 0.75);
    EXPECT_EQ(entries[3].key, "b");
    EXPECT_EQ(entries[3].type, Type::String);
    EXPECT_EQ(entries[3].s, "text");
  });
}

TYPED_TEST(StoreContractTest, NormalUseLogsNothing) {
  SettingsStore& s = this->store();
  s.SetInt("Coins", 1);
  s.SetString("PlayerName", "Max");
  s.DeleteKey("Coins");
  // The check is empty, but the call still reopens the store, so opening an existing profile must
  // be quiet too.
  this->LiveAndReopened([](SettingsStore&) {});
  EXPECT_FALSE(this->log_.HasProblems()) << this->log_.All();
}

}  // namespace
