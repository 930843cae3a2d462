// Remote configuration over HTTP against a loopback server started by the test: good and
// bad documents, server errors, a slow server and an oversized body.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "platform/sdk/remote_config/http_backend.h"
#include "platform/sdk/remote_config/remote_config_service.h"
#include "tests/sdk/remote_config/loopback_server.h"
#include "tests/sdk/remote_config/sdk_harness.h"

namespace {

using namespace std::chrono_literals;

class RemoteConfigHttpTest : public SdkHarness {
 protected:

  // Registers defaults, fetches `path` and activates when the fetch succeeds.
  TaskOutcome FetchFrom(const std::string& path, RemoteConfigLimits limits = LoopbackServer::ClientLimits()) {
    auto choice = MakeRemoteConfigBackend(server_.Url(path), limits);
    EXPECT_TRUE(choice.backend) << choice.error;
    rc_ = std::make_unique<RemoteConfigService>(dispatcher_, std::move(choice.backend));
    rc_->SetDefaultsAsync({{"idle_ad_time", 60},
                           {"App_open_count", 2},
                           {"IntersitialCount", 3},
                           {"IfNeedAppOpen", true},
                           {"IfneedBanner", true},
                           {"revenue_multiplier", "1"}},
                          nullptr);
    std::optional<TaskOutcome> got;
    rc_->FetchAsync(0s, [&](const TaskOutcome& t) { got = t; });
    EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
    if (got && got->IsCompleted()) {
      bool activated = false;
      rc_->ActivateAsync([&](const TaskOutcome&, bool) { activated = true; });
      PumpUntil([&] { return activated; });
    }
    return got.value_or(TaskOutcome{TaskStatus::Canceled, ""});
  }

  LoopbackServer server_;
  std::unique_ptr<RemoteConfigService> rc_;
};

TEST_F(RemoteConfigHttpTest, DocumentsThatAreServed) {
  EXPECT_TRUE(FetchFrom("/good").IsCompleted());
  EXPECT_EQ(rc_->GetLong("idle_ad_time"), 75);
  EXPECT_FALSE(rc_->GetBool("IfneedBanner"));
  EXPECT_EQ(rc_->GetString("revenue_multiplier"), "1.5");
  EXPECT_EQ(rc_->GetLong("App_open_count"), 2);

  EXPECT_TRUE(FetchFrom("/empty").IsCompleted());
  EXPECT_EQ(rc_->GetLong("idle_ad_time"), 60);
  EXPECT_EQ(rc_->GetLong("IntersitialCount"), 3);
  EXPECT_EQ(rc_->Info().lastFetchStatus, LastFetchStatus::Success);

  EXPECT_TRUE(FetchFrom("/wrong-types").IsCompleted());
  EXPECT_TRUE(rc_->GetBool("IfNeedAppOpen"));
  EXPECT_EQ(rc_->GetLong("idle_ad_time"), 60);
  EXPECT_EQ(rc_->GetLong("App_open_count"), 5);
  EXPECT_TRUE(LogContains("\"IfNeedAppOpen\" = \"abc\" is not a boolean; using the default"));

  EXPECT_TRUE(FetchFrom("/huge").IsCompleted());
  EXPECT_EQ(rc_->GetLong("IntersitialCount"), 4294967297LL);  // the caller cuts it
}

TEST_F(RemoteConfigHttpTest, FailuresEndTheFetchWithTheirReason) {
  struct Case {
    const char* path;
    const char* reason;
  };
  for (auto [path, reason] : std::initializer_list<Case>{
           {"/malformed", "malformed JSON"},
           {"/error", "the server answered HTTP 500"},
           {"/missing", "the server answered HTTP 404"},
           {"/slow", "no response within 1000 ms"},
           {"/big", "the response is larger than 1048576 bytes; refused"},
           {"/big-chunked", "the response is larger than 1048576 bytes; refused"}}) {
    log_->lines.clear();
    auto start = std::chrono::steady_clock::now();
    TaskOutcome t = FetchFrom(path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << path;
    EXPECT_TRUE(t.IsFaulted()) << path;
    EXPECT_NE(t.error.find(reason), std::string::npos) << path << ": " << t.error;
    EXPECT_EQ(rc_->Info().lastFetchStatus, LastFetchStatus::Failure) << path;
    EXPECT_EQ(rc_->GetLong("idle_ad_time"), 60) << path;
    EXPECT_TRUE(LogContains(std::string("RemoteConfig: fetch from ") + server_.Url(path) +
                            " failed: " + reason))
        << LogText();
  }
}

TEST_F(RemoteConfigHttpTest, TheWholeRequestIsBoundedAndNeverBlocksTheCaller) {
  RemoteConfigLimits limits = LoopbackServer::ClientLimits();
  limits.readTimeout = 5s;
  limits.totalTimeout = 400ms;
  auto choice = MakeRemoteConfigBackend(server_.Url("/slow"), limits);
  rc_ = std::make_unique<RemoteConfigService>(dispatcher_, std::move(choice.backend));
  std::optional<TaskOutcome> got;
  auto start = std::chrono::steady_clock::now();
  rc_->FetchAsync(0s, [&](const TaskOutcome& t) { got = t; });
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);  // the call itself returns at once
  ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_NE(got->error.find("no complete response within 400 ms"), std::string::npos) << got->error;
}

TEST_F(RemoteConfigHttpTest, NobodyListening) {
  // A port taken and released: nothing listens there any more.
  auto port_gone = [] {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";
  }();
  auto choice = MakeRemoteConfigBackend(port_gone, LoopbackServer::ClientLimits());
  rc_ = std::make_unique<RemoteConfigService>(dispatcher_, std::move(choice.backend));
  std::optional<TaskOutcome> got;
  rc_->FetchAsync(0s, [&](const TaskOutcome& t) { got = t; });
  ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }, 3s));
  EXPECT_TRUE(got->IsFaulted());
  EXPECT_NE(got->error.find("could not connect"), std::string::npos) << got->error;
}

}  // namespace
