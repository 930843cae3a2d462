/*
 * Chooses a back end from the text of an option and holds the fetches that need no server. The
 * choice tries the fixed word first, then web addresses, then a file path, and gives back either a
 * back end or an error. File and HTTP fetches both end in `OutcomeOfDocument`, so one set of rules
 * accepts or refuses a document wherever it came from.
 */
#include "platform/sdk/remote_config/remote_config_backend.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/data_files.h"
#include "platform/engine/json_file.h"
#include "platform/sdk/remote_config/http_backend.h"
#include "platform/sdk/remote_config/remote_config_document.h"

namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

RemoteFetchOutcome OfflineRemoteConfigBackend::Fetch(StopToken) {
  RemoteFetchOutcome out;
  out.error = "remote configuration is offline";
  return out;
}

RemoteFetchOutcome OutcomeOfDocument(const std::string& text, const std::string& where) {
  RemoteFetchOutcome out;
  RemoteConfigDocument doc = ParseRemoteConfigDocument(text);
  if (!doc.ok) {
    out.error = where.empty() ? doc.error : where + ": " + doc.error;
    return out;
  }
  // Skipped entries do not fail the outcome: {"a":1,"b":null} gives ok with one value and one
  // skipped reason.
  out.ok = true;
  out.values = std::move(doc.values);
  out.skipped = std::move(doc.skipped);
  return out;
}

FileRemoteConfigBackend::FileRemoteConfigBackend(std::string path, RemoteConfigLimits limits)
    : path_(std::move(path)), limits_(limits) {}

RemoteFetchOutcome FileRemoteConfigBackend::Fetch(StopToken) {
  RemoteFetchOutcome out;
  // Regular files only, opened without blocking, read to the cap at most.
  TextFile file = ReadTextFile(path_, limits_.maxBodyBytes);
  if (!file.ok) {
    out.error = file.error;
    return out;
  }
  // Naming the path puts it before a parse error, as in "conf.json: the document is not a JSON
  // object".
  return OutcomeOfDocument(file.text, path_);
}

std::string BundledRemoteConfigPath() { return DataPath(kBundledRemoteConfig); }

RemoteConfigBackendChoice MakeRemoteConfigBackend(const std::string& spec,
                                                  RemoteConfigLimits limits) {
  RemoteConfigBackendChoice choice;
  if (spec.empty()) {
    choice.error = "--remote-config needs FILE, URL or offline";
    return choice;
  }
  // Tested before the path, so a file of this name has to be given as "./offline".
  if (spec == "offline") {
    choice.backend = std::make_unique<OfflineRemoteConfigBackend>();
    return choice;
  }
  if (StartsWithNoCase(spec, "http://") || StartsWithNoCase(spec, "https://")) {
    auto http = std::make_unique<HttpRemoteConfigBackend>(spec, limits);
    // The back end is built and then asked for its error, so a bad address is refused here and not
    // at each fetch.
    if (!http->error().empty()) {
      choice.error = "--remote-config " + RedactUrl(spec) + ": " + http->error();
      return choice;
    }
    choice.backend = std::move(http);
    return choice;
  }
  if (spec.find("://") != std::string::npos) {
    choice.error = "--remote-config " + RedactUrl(spec) +
                   ": only http:// and https:// addresses are supported";
    return choice;
  }
  struct stat st {};
  if (::stat(spec.c_str(), &st) != 0) {
    choice.error = "--remote-config " + spec + ": " + std::strerror(errno);
    return choice;
  }
  // `stat` follows symbolic links, so a link to a regular file passes while a directory or a pipe
  // is refused.
  if (!S_ISREG(st.st_mode)) {
    choice.error = "--remote-config " + spec + ": not a regular file";
    return choice;
  }
  choice.backend = std::make_unique<FileRemoteConfigBackend>(spec, limits);
  return choice;
}
