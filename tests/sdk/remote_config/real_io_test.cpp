// Real requests under the virtual clock, against loopback servers: game time keeps to wall
// time while a request is in flight, so a fetch lands as late in game time as it took, and a
// broken answer is reported as what it was.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/sdk/remote_config/remote_config_service.h"
#include "platform/store/memory_store.h"
#include "tests/sdk/remote_config/loopback_server.h"

namespace {

using namespace std::chrono_literals;
using Wall = std::chrono::steady_clock;

double Seconds(Wall::duration d) { return std::chrono::duration<double>(d).count(); }

struct Landing {
  TaskOutcome outcome;
  double gameSeconds = 0;  // virtual time from the fetch to its answer on the frame loop
  double wallSeconds = 0;
};

// A headless frame loop at 60 fps on a virtual clock, fetching from `url`.
Landing FetchUnderVirtualClock(const std::string& url, RemoteConfigLimits limits) {
  RuntimeConfig config;
  config.store = std::make_unique<MemoryStore>();
  config.seed = 1;
  Runtime rt(std::move(config));
  EXPECT_EQ(InstallRemoteConfig(rt, url, limits), "");
  auto& rc = rt.Service<RemoteConfigService>();
  std::optional<TaskOutcome> got;
  const double start = rt.realtimeSinceStartup();
  const auto wallStart = Wall::now();
  rc.FetchAsync(0s, [&](const TaskOutcome& t) { got = t; });
  for (int frame = 0; !got && frame < 60 * 20; ++frame) rt.Frame(1.0 / 60);
  EXPECT_TRUE(got.has_value());
  return {got.value_or(TaskOutcome{}), rt.realtimeSinceStartup() - start,
          Seconds(Wall::now() - wallStart)};
}

TEST(RealIoClockTest, AFetchLandsAsLateInGameTimeAsItTook) {
  LoopbackServer server;
  RemoteConfigLimits limits = LoopbackServer::ClientLimits();
  RemoteConfigLimits shortRead = limits;
  shortRead.readTimeout = 200ms;
  struct Case {
    const char* path;
    RemoteConfigLimits limits;
    bool ok;
    double atLeast, atMost;  // game seconds at landing
    const char* error;
  } cases[] = {
      {"/empty", limits, true, 0.0, 0.25, ""},
      {"/after-300ms", limits, true, 0.3, 0.8, ""},
      // A frame's worth of slack: the timeout fires within the frame that crosses 200 ms.
      {"/slow", shortRead, false, 0.2 - 1.0 / 60, 0.8, "no response within 200 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Landing landed = FetchUnderVirtualClock(server.Url(c.path), c.limits);
    EXPECT_EQ(landed.outcome.IsCompleted(), c.ok) << landed.outcome.error;
    EXPECT_EQ(landed.outcome.error, c.error);
    EXPECT_GE(landed.gameSeconds, c.atLeast);
    EXPECT_LE(landed.gameSeconds, c.atMost);
    // The two clocks agree to within a few frames.
    EXPECT_NEAR(landed.gameSeconds, landed.wallSeconds, 0.1);
  }
}

TEST(RealIoClockTest, WithNoRequestInFlightTheVirtualClockRunsFree) {
  RuntimeConfig config;
  config.store = std::make_unique<MemoryStore>();
  Runtime rt(std::move(config));
  auto wallStart = Wall::now();
  for (int frame = 0; frame < 60 * 30; ++frame) rt.Frame(1.0 / 60);
  EXPECT_NEAR(rt.realtimeSinceStartup(), 30.0, 1e-6);
  EXPECT_LT(Seconds(Wall::now() - wallStart), 5.0);
  // A ticket released on another thread lets the loop go on at once.
  auto ticket = rt.BeginRealIo();
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    ticket.Release();
  });
  wallStart = Wall::now();
  for (int frame = 0; frame < 600; ++frame) rt.Frame(1.0 / 60);
  releaser.join();
  EXPECT_GE(Seconds(Wall::now() - wallStart), 0.04);
  EXPECT_LT(Seconds(Wall::now() - wallStart), 2.0);
}

// One-shot servers that answer a request with exactly these bytes, then close or reset.
class RawServer {
 public:
  RawServer(std::string reply, bool reset) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 1);
    thread_ = std::thread([this, reply = std::move(reply), reset] {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buffer[4096];
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      if (!reply.empty()) send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      if (reset) {
        linger hard{1, 0};  // close with RST
        setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      } else {
        shutdown(c, SHUT_WR);
        std::this_thread::sleep_for(50ms);
      }
      close(c);
    });
  }
  ~RawServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

 private:
  int fd_ = -1, port_ = 0;
  std::thread thread_;
};

TEST(BrokenResponseTest, ResetsAndBadChunksAreReportedAsWhatTheyAre) {
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
      "Transfer-Encoding: chunked\r\n\r\n";
  const std::string sized =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
      "Content-Length: 100\r\n\r\n{\"idle_ad_";
  struct Case {
    std::string reply;
    bool reset;
    std::string error;  // the start of the reason
  } cases[] = {
      {chunked + "zz\r\n{}\r\n0\r\n\r\n", false,
       "the chunked response body was malformed or cut off after 0 bytes"},
      {chunked + "5\r\n{\"a\":", false, "the chunked response body was malformed or cut off"},
      {"", true, "the connection was closed or reset by the server before a response"},
      {"", false, "the connection was closed or reset by the server before a response"},
      {sized, true,
       "the connection was closed or reset by the server after 10 bytes of the "
       "response"},
      {sized, false,
       "the connection was closed or reset by the server after 10 bytes of the "
       "response"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    RawServer server(c.reply, c.reset);
    auto choice = MakeRemoteConfigBackend(server.Url(), LoopbackServer::ClientLimits());
    ASSERT_TRUE(choice.backend) << choice.error;
    auto started = Wall::now();
    RemoteFetchOutcome out = choice.backend->Fetch(StopToken{});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error.rfind(c.error, 0), 0u) << out.error;
    EXPECT_LT(Seconds(Wall::now() - started), 0.9);  // not a timeout
  }
}

}  // namespace
