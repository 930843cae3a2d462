#include "platform/sdk/remote_config/remote_config_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>

#include "tests/sdk/remote_config/sdk_harness.h"

namespace {

using namespace std::chrono_literals;

// Serves a scripted outcome and counts how often it was asked.
class ScriptedBackend : public RemoteConfigBackend {
 public:
  explicit ScriptedBackend(RemoteFetchOutcome outcome, std::atomic<int>* calls = nullptr)
      : outcome_(std::move(outcome)), calls_(calls) {}
  RemoteFetchOutcome Fetch(StopToken) override {
    if (calls_) ++*calls_;
    return outcome_;
  }
  std::string Describe() const override { return "scripted"; }

 private:
  RemoteFetchOutcome outcome_;
  std::atomic<int>* calls_;
};

// Blocks until asked to stop, like a server that never answers.
class HangingBackend : public RemoteConfigBackend {
 public:
  RemoteFetchOutcome Fetch(StopToken stop) override {
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    return {};
  }
  std::string Describe() const override { return "hanging"; }
};

RemoteFetchOutcome Values(std::map<std::string, std::string> values) {
  RemoteFetchOutcome out;
  out.ok = true;
  out.values = std::move(values);
  return out;
}

class RemoteConfigServiceTest : public SdkHarness {
 protected:
  std::unique_ptr<RemoteConfigService> Make(std::unique_ptr<RemoteConfigBackend> backend) {
    return std::make_unique<RemoteConfigService>(dispatcher_, std::move(backend),
                                                 [this] { return now_; });
  }
  TaskOutcome Fetch(RemoteConfigService& rc, std::chrono::seconds expiry = 0s) {
    std::optional<TaskOutcome> got;
    rc.FetchAsync(expiry, [&](const TaskOutcome& t) { got = t; });
    EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
    return got.value_or(TaskOutcome{TaskStatus::Canceled, "no answer"});
  }
  bool Activate(RemoteConfigService& rc) {
    std::optional<bool> got;
    rc.ActivateAsync([&](const TaskOutcome&, bool activated) { got = activated; });
    EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
    return got.value_or(false);
  }
  WallTime now_ =
      WallTime(std::chrono::hours(490000));
};

TEST_F(RemoteConfigServiceTest, DefaultsThenFetchedValuesAfterActivation) {
  auto rc = Make(std::make_unique<ScriptedBackend>(Values({{"idle_ad_time", "75"}})));
  bool registered = false;
  rc->SetDefaultsAsync({{"idle_ad_time", 60}, {"IfneedBanner", true}, {"m", "1"}},
                       [&](const TaskOutcome& t) { registered = t.IsCompleted(); });
  EXPECT_FALSE(registered);  // completions only run on the frame loop
  Pump();
  EXPECT_TRUE(registered);
  EXPECT_EQ(rc->GetLong("idle_ad_time"), 60);
  EXPECT_EQ(rc->GetValue("idle_ad_time").source, ValueSource::DefaultValue);

  EXPECT_EQ(rc->Info().lastFetchStatus, LastFetchStatus::Pending);
  EXPECT_TRUE(Fetch(*rc).IsCompleted());
  EXPECT_EQ(rc->Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(rc->Info().fetchTime, now_);
  EXPECT_EQ(rc->GetLong("idle_ad_time"), 60);  // fetched, not yet active
  EXPECT_TRUE(Activate(*rc));
  EXPECT_EQ(rc->GetLong("idle_ad_time"), 75);
  EXPECT_EQ(rc->GetValue("idle_ad_time").source, ValueSource::RemoteValue);
  EXPECT_TRUE(rc->GetBool("IfneedBanner"));  // not served: default
  EXPECT_EQ(rc->GetString("m"), "1");
  EXPECT_EQ(rc->GetValue("unknown").source, ValueSource::StaticValue);
  EXPECT_EQ(rc->GetLong("unknown"), 0);
  EXPECT_FALSE(Activate(*rc));  // nothing new
  EXPECT_TRUE(LogContains("RemoteConfig: fetched 1 values from scripted"));
}

TEST_F(RemoteConfigServiceTest, WrongTypesFallBackToTheDefaultWithAWarning) {
  auto rc = Make(std::make_unique<ScriptedBackend>(
      Values({{"flag", "abc"}, {"count", "abc"}, {"ratio", "1.5"}, {"text", "x"}})));
  rc->SetDefaultsAsync({{"flag", true}, {"count", 3}, {"ratio", 2}}, nullptr);
  Fetch(*rc);
  Activate(*rc);
  EXPECT_TRUE(rc->GetBool("flag"));
  EXPECT_EQ(rc->GetLong("count"), 3);
  EXPECT_EQ(rc->GetLong("ratio"), 2);
  EXPECT_FALSE(rc->GetBool("text"));  // no default: the static value
  EXPECT_TRUE(LogContains("RemoteConfig: \"flag\" = \"abc\" is not a boolean; using the default"));
  EXPECT_TRUE(
      LogContains("RemoteConfig: \"count\" = \"abc\" is not an integer; using the default"));
}

TEST_F(RemoteConfigServiceTest, FailedFetchFaultsAndKeepsWhatWasActive) {
  RemoteFetchOutcome fail;
  fail.error = "the server answered HTTP 500";
  auto rc = Make(std::make_unique<ScriptedBackend>(fail));
  rc->SetDefaultsAsync({{"n", 5}}, nullptr);
  TaskOutcome t = Fetch(*rc);
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_EQ(t.error, "the server answered HTTP 500");
  EXPECT_EQ(rc->Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(rc->Info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_FALSE(Activate(*rc));
  EXPECT_EQ(rc->GetLong("n"), 5);
  EXPECT_TRUE(
      LogContains("RemoteConfig: fetch from scripted failed: the server answered HTTP 500"));
}

TEST_F(RemoteConfigServiceTest, CacheExpirationDecidesWhetherTheBackendIsAsked) {
  std::atomic<int> calls{0};
  auto rc = Make(std::make_unique<ScriptedBackend>(Values({{"a", "1"}}), &calls));
  Fetch(*rc, 0s);
  Fetch(*rc, 0s);
  EXPECT_EQ(calls, 2);  // zero: always ask
  now_ += 30s;
  EXPECT_TRUE(Fetch(*rc, 3600s).IsCompleted());
  EXPECT_EQ(calls, 2);  // younger than an hour: served from the cache
  now_ += 3600s;
  Fetch(*rc, 3600s);
  EXPECT_EQ(calls, 3);
}

TEST_F(RemoteConfigServiceTest, FetchesAskedWhileOneRunsShareIt) {
  std::atomic<int> calls{0};
  auto rc = Make(std::make_unique<ScriptedBackend>(Values({}), &calls));
  int answers = 0;
  rc->FetchAsync(0s, [&](const TaskOutcome&) { ++answers; });
  rc->FetchAsync(0s, [&](const TaskOutcome&) { ++answers; });
  EXPECT_TRUE(PumpUntil([&] { return answers == 2; }));
  EXPECT_EQ(calls, 1);
}

TEST_F(RemoteConfigServiceTest, DestroyingTheServiceStopsAHangingFetch) {
  bool answered = false;
  auto start = std::chrono::steady_clock::now();
  {
    auto rc = Make(std::make_unique<HangingBackend>());
    rc->FetchAsync(0s, [&](const TaskOutcome&) { answered = true; });
    EXPECT_TRUE(rc->fetchInFlight());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  Pump();
  EXPECT_FALSE(answered);
}

TEST_F(RemoteConfigServiceTest, OfflineAndFileBackendsThroughTheFactory) {
  auto offline = MakeRemoteConfigBackend("offline");
  ASSERT_TRUE(offline.backend);
  auto rc = Make(std::move(offline.backend));
  EXPECT_TRUE(Fetch(*rc).IsFaulted());
  EXPECT_TRUE(
      LogContains("RemoteConfig: fetch from offline failed: remote configuration is offline"));

  std::string path =
      ::testing::TempDir() + "rc_service_test_" + std::to_string(::getpid()) + ".json";
  std::ofstream(path) << R"({"IntersitialCount": 6})";
  auto file = MakeRemoteConfigBackend(path);
  ASSERT_TRUE(file.backend) << file.error;
  auto rc2 = Make(std::move(file.backend));
  // Local back ends answer at the next drain, so a frame loop on a virtual clock sees the
  // same frame every time.
  std::optional<TaskOutcome> quick;
  rc2->FetchAsync(0s, [&](const TaskOutcome& t) { quick = t; });
  EXPECT_FALSE(quick);
  Pump();
  ASSERT_TRUE(quick);
  EXPECT_TRUE(quick->IsCompleted());
  Activate(*rc2);
  EXPECT_EQ(rc2->GetLong("IntersitialCount"), 6);

  std::ofstream(path) << R"({"IntersitialCount": )";
  EXPECT_TRUE(Fetch(*rc2).IsFaulted());
  EXPECT_EQ(rc2->GetLong("IntersitialCount"), 6);  // the active values stay
  EXPECT_TRUE(LogContains("malformed JSON"));
  std::remove(path.c_str());
  EXPECT_TRUE(Fetch(*rc2).IsFaulted());  // the file went away after start
}

TEST(RemoteConfigFactory, RefusesBadOptionsWithAReason) {
  struct Case {
    const char* spec;
    const char* reason;
  };
  for (auto [spec, reason] :
       std::initializer_list<Case>{{"", "needs FILE, URL or offline"},
                                   {"ftp://host/config", "only http:// and https://"},
                                   {"http://", "host or port is not valid"},
                                   {"http://host:99999/x", "host or port is not valid"},
                                   {"http://user:secret@host/x", "credentials in the address"},
                                   {"http://host/a b", "spaces or control characters"},
                                   {"http://ho st/", "spaces or control characters"},
                                   {"/no/such/remote_config.json", "No such file"},
                                   {"/tmp", "not a regular file"}}) {
    auto choice = MakeRemoteConfigBackend(spec);
    EXPECT_FALSE(choice.backend) << spec;
    EXPECT_NE(choice.error.find(reason), std::string::npos) << spec << " -> " << choice.error;
    EXPECT_EQ(choice.error.find("secret"), std::string::npos) << choice.error;
  }
  auto ok = MakeRemoteConfigBackend("http://127.0.0.1:8080/config.json?key=secret");
  ASSERT_TRUE(ok.backend) << ok.error;
  EXPECT_EQ(ok.backend->Describe(), "http://127.0.0.1:8080/config.json");
  EXPECT_TRUE(MakeRemoteConfigBackend("HTTPS://[::1]:8443/").backend);
  EXPECT_TRUE(MakeRemoteConfigBackend(BundledRemoteConfigPath()).backend)
      << "run from the repository root";
}

}  // namespace
