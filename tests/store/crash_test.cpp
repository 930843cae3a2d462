// The game killed mid-write, over and over: the profile must always open cleanly and hold
// every write that had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "platform/engine/distributions.h"
#include "platform/store/profile_store.h"
#include "platform/store/sqlite_store.h"
#include "store_test_util.h"

namespace {

// Value v goes to one of a few keys of each type, so kills land on all kinds of writes.
std::string KeyFor(int32_t v) {
  static const char* kPrefixes[] = {"i", "f", "s"};
  return std::string(kPrefixes[v % 3]) + std::to_string(v % 5);
}

void Write(SettingsStore& store, int32_t v) {
  switch (v % 3) {
    case 0:
      store.SetInt(KeyFor(v), v);
      break;
    case 1:
      store.SetFloat(KeyFor(v), static_cast<float>(v));
      break;
    default:
      store.SetString(KeyFor(v), std::to_string(v));
      break;
  }
}

int32_t Read(const SettingsStore& store, const std::string& key) {
  switch (key[0]) {
    case 'i':
      return store.GetInt(key, -1);
    case 'f':
      return static_cast<int32_t>(store.GetFloat(key, -1.0f));
    default: {
      std::string s = store.GetString(key, "-1");
      return static_cast<int32_t>(std::stol(s));
    }
  }
}

// Writes from, base on, reporting each value on fd once its write has returned.
[[noreturn]] void RunWriter(const std::string& path, int fd, int32_t base) {
  auto opened = SqliteStore::Open(path);
  if (!opened.store) _exit(3);
  for (int32_t v = base;; ++v) {
    Write(*opened.store, v);
    if (write(fd, &v, sizeof v) != sizeof v) _exit(4);
  }
}

TEST(StoreCrashTest, KilledWriterNeverLosesAReturnedWrite) {
  constexpr int kKills = 200;
  TempDir dir;
  const std::string path = dir / "profile.db";
  std::mt19937 rng(20240611);
  const auto delay_us = [](std::mt19937& g) { return dist::UniformInt(g, 0, 8000); };
  std::map<std::string, int32_t> reported;  // last returned value per key
  int32_t base = 1;
  int32_t ceiling = 0;  // highest value any writer may have committed
  int kills_mid_write = 0;

  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(path, fds[1], base);
    }
    close(fds[1]);
    int32_t last = base - 1;
    int32_t v;
    // Three rounds in four wait for the first returned write, so the kill lands while the
    // writer is busy however loaded the machine is; the others may hit it while it opens.
    if (round % 4 != 0) {
      ASSERT_EQ(read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
      ASSERT_EQ(v, last + 1);
      reported[KeyFor(v)] = last = v;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped on its own with " << WEXITSTATUS(status);

    while (read(fds[0], &v, sizeof v) == sizeof v) {
      ASSERT_EQ(v, last + 1);
      reported[KeyFor(v)] = last = v;
    }
    close(fds[0]);
    if (last >= base) ++kills_mid_write;
    ceiling = last + 1;  // the write in flight may have committed without being reported
    base = last + 2;

    LogCapture log;
    auto store = OpenProfileStore(path);
    ASSERT_EQ(store->Describe(), path) << "round " << round << "\n" << log.All();
    ASSERT_FALSE(log.HasProblems()) << "round " << round << "\n" << log.All();
    for (const auto& [key, value] : reported) {
      int32_t stored = Read(*store, key);
      ASSERT_GE(stored, value) << key << " lost a returned write in round " << round;
      ASSERT_LE(stored, ceiling) << key << " holds a value never written, round " << round;
    }
  }
  // The waiting rounds alone make three in four kills land mid-write.
  EXPECT_GE(kills_mid_write, kKills * 3 / 4);
  RecordProperty("kills_mid_write", kills_mid_write);
  RecordProperty("writes", base);
}

}  // namespace
