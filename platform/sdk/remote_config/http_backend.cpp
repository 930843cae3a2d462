/*
 * Runs one HTTP GET per fetch and turns the answer, or the way it broke off, into an outcome.
 * `Fetch` makes the request on the calling thread while a watchdog thread holds it to the total
 * time and passes on a stop request by shutting the socket. The response and body callbacks refuse
 * an answer early and note the cause in local variables. Once the watchdog is joined, those notes
 * are read in a fixed order to pick the error text, and a complete 200 body goes on to the
 * document parser.
 */
#include "platform/sdk/remote_config/http_backend.h"

// The packaged library is built with these on; its classes must be seen the same way here.
#if !defined(CPPHTTPLIB_OPENSSL_SUPPORT)
#error "build against cpp-httplib through pkg-config (it sets CPPHTTPLIB_OPENSSL_SUPPORT)"
#endif
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>


namespace {

std::string DescribeError(httplib::Error e, const RemoteConfigLimits& limits) {
  switch (e) {
    case httplib::Error::Connection:
      return "could not connect";
    case httplib::Error::ConnectionTimeout:
      return "no connection within " + std::to_string(limits.connectTimeout.count()) + " ms";
    case httplib::Error::Read:
      return "no response within " + std::to_string(limits.readTimeout.count()) +
             " ms, or the connection was closed";
    case httplib::Error::SSLConnection:
      return "TLS connection failed";
    case httplib::Error::SSLServerVerification:
      return "the server certificate was refused";
    case httplib::Error::SSLLoadingCerts:
      return "no trusted certificates to check the server";
    default:
      return "request failed (" + httplib::to_string(e) + ")";
  }
}

// A read that failed: a timeout only when it took the read timeout; otherwise what broke
// the answer off (the server closing or resetting the connection, a malformed chunked
// body), said as such.
std::string DescribeReadError(bool headers, bool chunked, size_t bytes,
                              std::chrono::milliseconds elapsed, const RemoteConfigLimits& limits) {
  // With the default read timeout of 5000 ms the line is drawn at 4500 ms, so a wait that ends
  // slightly early still counts as a timeout.
  if (elapsed >= limits.readTimeout * 9 / 10) {
    if (!headers) return "no response within " + std::to_string(limits.readTimeout.count()) + " ms";
    return "the response stalled for " + std::to_string(limits.readTimeout.count()) + " ms after " +
           std::to_string(bytes) + " bytes";
  }
  if (!headers) {
    return "the connection was closed or reset by the server before a response (after " +
           std::to_string(elapsed.count()) + " ms)";
  }
  if (chunked) {
    return "the chunked response body was malformed or cut off after " + std::to_string(bytes) +
           " bytes";
  }
  return "the connection was closed or reset by the server after " + std::to_string(bytes) +
         " bytes of the response";
}

}  // namespace

RemoteFetchOutcome HttpRemoteConfigBackend::Fetch(StopToken stop) {
  RemoteFetchOutcome out;
  // A URL already found unusable gives the same reason on each fetch, and no connection is tried.
  if (!error_.empty()) {
    out.error = error_;
    return out;
  }
  httplib::Client client(origin_);
  if (!client.is_valid()) {
    out.error = "the address cannot be used";
    return out;
  }
  client.set_connection_timeout(limits_.connectTimeout);
  client.set_read_timeout(limits_.readTimeout);
  client.set_write_timeout(limits_.readTimeout);
  client.set_keep_alive(false);
  // A redirect is not followed: a 301 reaches the response callback as a status other than 200 and
  // ends as an HTTP error.
  client.set_follow_location(false);
  client.enable_server_certificate_verification(true);

  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  // Atomic because the watchdog sets `timed_out` or `canceled` while the body callback reads them
  // without the mutex; `done` is guarded by the mutex instead.
  std::atomic<bool> timed_out{false}, canceled{false};
  // Read and connect timeouts bound each wait; this bounds the whole request and answers
  // cancellation by shutting the socket down until the request returns.
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    auto deadline = std::chrono::steady_clock::now() + limits_.totalTimeout;
    // A stop request has no wake-up of its own: look at it every few milliseconds.
    for (auto now = std::chrono::steady_clock::now(); !done && !stop.stop_requested() && now < deadline;
         now = std::chrono::steady_clock::now())
      wake.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(5)), [&] { return done; });
    // The request ended first, so neither flag is set and its own result stands, even if a stop
    // came at the same moment.
    if (done) return;
    (stop.stop_requested() ? canceled : timed_out) = true;
    // One `stop` call may come before the socket is open, so it is repeated about every 20 ms
    // until the request returns. The mutex is released around it so that the requesting thread can
    // set `done` meanwhile.
    while (!done) {
      lock.unlock();
      client.stop();
      lock.lock();
      wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
    }
  });

  std::string body;
  bool too_big = false, chunked = false;
  // Stays 0 until response headers have been read, which is how the error choice below tells no
  // answer from one broken off.
  int status = 0;
  const auto started = std::chrono::steady_clock::now();
  auto result = client.Get(
      target_, httplib::Headers{{"Accept", "application/json"}},
      [&](const httplib::Response& response) {
        status = response.status;
        chunked =
            response.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
        // Returning false makes `Get` fail, so it is the status kept here, not the library's
        // error, that later explains a 404.
        if (status != 200) return false;
        if (response.has_header("Content-Length")) {
          const std::string& n = response.get_header_value("Content-Length");
          unsigned long long declared = 0;
          auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), declared);
          // A length too big for the integer type is above the cap as well. A value with no digits
          // to parse is let through, since the body callback counts the real bytes.
          if (ec == std::errc::result_out_of_range ||
              (ec == std::errc() && declared > limits_.maxBodyBytes)) {
            too_big = true;
            return false;
          }
        }
        return true;
      },
      [&](const char* data, size_t length) {
        // Checked before appending, so `body` never outgrows the cap: with the default 1048576,
        // exactly that many bytes pass and one more is refused.
        if (body.size() + length > limits_.maxBodyBytes) {
          too_big = true;
          return false;
        }
        body.append(data, length);
        return !timed_out && !canceled;
      });
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  {
    // Set under the mutex so that the watchdog cannot test `done`, miss the change and then sleep
    // through the wake-up.
    std::lock_guard lock(mutex);
    done = true;
  }
  wake.notify_all();
  // The watchdog uses `client` and other locals by reference, so it must end before they go out of
  // scope. After this the two flags no longer change.
  watchdog.join();

  // The order matters: a request that was stopped or refused also leaves `result` failed, so the
  // causes noted here are tested before the library's error.
  if (canceled) {
    out.error = "canceled";
  } else if (too_big) {
    out.error =
        "the response is larger than " + std::to_string(limits_.maxBodyBytes) + " bytes; refused";
  } else if (timed_out) {
    out.error =
        "no complete response within " + std::to_string(limits_.totalTimeout.count()) + " ms";
  } else if (status != 0 && status != 200) {
    out.error = "the server answered HTTP " + std::to_string(status);
  } else if (!result && result.error() == httplib::Error::Read) {
    out.error = DescribeReadError(status != 0, chunked, body.size(), elapsed, limits_);
  } else if (!result) {
    out.error = DescribeError(result.error(), limits_);
  } else {
    out = OutcomeOfDocument(body);
  }
  return out;
}
