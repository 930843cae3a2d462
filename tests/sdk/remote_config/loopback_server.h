#pragma once
// A remote configuration server on loopback for tests: good and bad documents, a server
// error, an answer after 300 ms, a slow answer and oversized bodies. Its slow handler gives
// up as soon as it closes.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/sdk/remote_config/remote_config_backend.h"

class LoopbackServer {
 public:
  // Client timeouts for fetching from this server: well under its 3-second slow answer, yet
  // roomy enough for the quick answers on a loaded machine.
  static RemoteConfigLimits ClientLimits() {
    using namespace std::chrono_literals;
    RemoteConfigLimits limits;
    limits.connectTimeout = 1000ms;
    limits.readTimeout = 1000ms;
    limits.totalTimeout = 2500ms;
    return limits;
  }

  LoopbackServer() {
    using namespace std::chrono_literals;
    Json("/good", R"({"idle_ad_time": 75, "IfneedBanner": false, "revenue_multiplier": "1.5"})");
    Json("/empty", "{}");
    Json("/malformed", R"({"idle_ad_time": 75,)");
    Json("/wrong-types", R"({"IfNeedAppOpen": "abc", "idle_ad_time": "abc", "App_open_count": 5})");
    Json("/huge", R"({"IntersitialCount": 4294967297})");
    server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(R"({"idle_ad_time": 1})", "application/json");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 300 && !closing_; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("{}", "application/json");
    });
    server_.Get("/after-300ms", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(300ms);
      res.set_content(R"({"idle_ad_time": 77})", "application/json");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"k\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}", "application/json");
    });
    // Streams without a length, so only counting the bytes can stop it.
    server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         if (offset == 0) return sink.write("{\"k\":\"", 6);
                                         if (offset > 10 * 1024 * 1024) {
                                           sink.done();
                                           return true;
                                         }
                                         std::string block(64 * 1024, 'x');
                                         return sink.write(block.data(), block.size());
                                       });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    closing_ = true;
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Serves `body` as a JSON document at `path`.
  void Json(const std::string& path, std::string body) {
    server_.Get(path, [body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    });
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> closing_{false};
};
