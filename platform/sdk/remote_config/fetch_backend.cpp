// In the browser the request goes through the page's fetch, made blocking on the service's
// worker thread (a web worker, where a blocking request is allowed), with the same limits
// and messages as the desktop's client. The browser tells only that a request failed, not
// why: a failure that took the whole time allowed is a timeout, any other one no connection.
#include "platform/sdk/remote_config/http_backend.h"

#include <emscripten/fetch.h>

#include <chrono>
#include <cstring>
#include <string>


RemoteFetchOutcome HttpRemoteConfigBackend::Fetch(StopToken stop) {
  RemoteFetchOutcome out;
  if (!error_.empty()) {
    out.error = error_;
    return out;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
  attr.timeoutMSecs = static_cast<unsigned long>(limits_.totalTimeout.count());
  const char* headers[] = {"Accept", "application/json", nullptr};
  attr.requestHeaders = headers;
  const std::string url = origin_ + target_;
  const auto started = std::chrono::steady_clock::now();
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  if (!fetch) {
    out.error = "could not connect";
    return out;
  }
  const int status = fetch->status;
  const std::string body = fetch->data ? std::string(fetch->data, fetch->numBytes) : std::string();
  emscripten_fetch_close(fetch);

  if (stop.stop_requested()) {
    out.error = "canceled";
  } else if (status == 0 && elapsed >= limits_.totalTimeout * 9 / 10) {
    out.error =
        "no complete response within " + std::to_string(limits_.totalTimeout.count()) + " ms";
  } else if (status == 0) {
    out.error = "could not connect";
  } else if (status != 200) {
    out.error = "the server answered HTTP " + std::to_string(status);
  } else if (body.size() > limits_.maxBodyBytes) {
    out.error =
        "the response is larger than " + std::to_string(limits_.maxBodyBytes) + " bytes; refused";
  } else {
    out = OutcomeOfDocument(body);
  }
  return out;
}
