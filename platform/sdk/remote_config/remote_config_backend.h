#pragma once
// Where remote configuration values come from: a server, a local file, or nowhere.
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/stop_thread.h"

struct RemoteFetchOutcome {
  bool ok = false;
  std::map<std::string, std::string> values;  // key -> value as text
  std::vector<std::string> skipped;           // "key: reason" for values that were not kept
  std::string error;                          // why the fetch failed (never holds secrets)
};

struct RemoteConfigLimits {
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds readTimeout{5000};
  // The whole request, however slowly the server trickles bytes.
  std::chrono::milliseconds totalTimeout{10000};
  // A configuration document is a few kilobytes; anything far larger is refused unread.
  std::size_t maxBodyBytes = 1 << 20;
};

// A fetched document read into an outcome: its values, or why it was refused (after `where`
// and ": " when a place is named).
RemoteFetchOutcome OutcomeOfDocument(const std::string& text, const std::string& where = "");

class RemoteConfigBackend {
 public:
  virtual ~RemoteConfigBackend() = default;
  // Runs on a worker thread and returns within the limits; `stop` asks it to return early.
  virtual RemoteFetchOutcome Fetch(StopToken stop) = 0;
  // Where values come from, for log lines (no query strings or credentials).
  virtual std::string Describe() const = 0;
  // Quick local back ends run on the caller's thread (the answer still arrives through the
  // dispatcher), which keeps headless runs on a virtual clock deterministic.
  virtual bool quick() const { return false; }
};

// Every fetch fails: no network, or remote configuration switched off.
class OfflineRemoteConfigBackend : public RemoteConfigBackend {
 public:
  RemoteFetchOutcome Fetch(StopToken stop) override;
  std::string Describe() const override { return "offline"; }
  bool quick() const override { return true; }
};

// Reads the document from a file on every fetch.
class FileRemoteConfigBackend : public RemoteConfigBackend {
 public:
  FileRemoteConfigBackend(std::string path, RemoteConfigLimits limits = {});
  RemoteFetchOutcome Fetch(StopToken stop) override;
  std::string Describe() const override { return path_; }
  bool quick() const override { return true; }

 private:
  std::string path_;
  RemoteConfigLimits limits_;
};

struct RemoteConfigBackendChoice {
  std::unique_ptr<RemoteConfigBackend> backend;  // null when `error` is set
  std::string error;
};

// The runner's --remote-config option: "offline", an http:// or https:// URL, or a file path.
RemoteConfigBackendChoice MakeRemoteConfigBackend(const std::string& spec,
                                                  RemoteConfigLimits limits = {});

// The bundled document: its name in the data folder, and its path there.
inline constexpr const char* kBundledRemoteConfig = "remote_config.json";
std::string BundledRemoteConfigPath();
