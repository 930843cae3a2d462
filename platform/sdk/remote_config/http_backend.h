#pragma once
// Fetches the document with an HTTP GET; the body must be a JSON object of key -> value.
#include <string>

#include "platform/sdk/remote_config/remote_config_backend.h"

class HttpRemoteConfigBackend : public RemoteConfigBackend {
 public:
  // `url` is scheme://host[:port][/path][?query]. An unusable URL makes every fetch fail
  // with the reason; use `error()` to refuse it up front.
  HttpRemoteConfigBackend(const std::string& url, RemoteConfigLimits limits = {});
  RemoteFetchOutcome Fetch(StopToken stop) override;
  std::string Describe() const override { return shown_; }
  const std::string& error() const { return error_; }

 private:
  std::string origin_;  // scheme://host:port
  std::string target_;  // path and query as sent
  std::string shown_;   // origin and path only: queries may carry keys
  std::string error_;
  RemoteConfigLimits limits_;
};

// The URL without its query, fragment and user info.
std::string RedactUrl(const std::string& url);
