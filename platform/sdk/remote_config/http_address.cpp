/*
 * Checks a server address once, at construction, and splits it into the origin and target that
 * Fetch joins again. The first check that fails leaves its message in error_ and stops, so origin_
 * and target_ stay unset and Fetch returns that message without sending a request. The redacted
 * form is stored before the checks, so a refused address has one too.
 */
#include "platform/sdk/remote_config/http_backend.h"

#include <cctype>
#include <string>

// The address of a remote configuration server, checked the same way on the desktop and in
// the browser; each has its own Fetch (a socket client, the browser's fetch).
namespace {

struct SplitUrl {
  std::string scheme, authority, target;
  bool has_userinfo = false;
};

SplitUrl Split(const std::string& url) {
  SplitUrl u;
  size_t colon = url.find("://");
  if (colon == std::string::npos) {
    u.target = url;
    return u;
  }
  for (size_t i = 0; i < colon; ++i)
    u.scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))));
  size_t start = colon + 3;
  // Cutting the authority off first keeps an @ in the path or query from counting as userinfo.
  size_t end = url.find_first_of("/?#", start);
  u.authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t at = u.authority.rfind('@');
  if (at != std::string::npos) {
    u.has_userinfo = true;
    u.authority = u.authority.substr(at + 1);
  }
  if (end != std::string::npos) u.target = url.substr(end);
  size_t hash = u.target.find('#');
  if (hash != std::string::npos) u.target.resize(hash);
  return u;
}

bool ValidAuthority(const std::string& a) {
  if (a.empty()) return false;
  std::string host = a, port;
  // Brackets mark an IPv6 host, whose own colons would confuse the port search: "[::1]:8080" gives
  // host "::1" and port "8080".
  if (a.front() == '[') {
    size_t close = a.find(']');
    if (close == std::string::npos) return false;
    host = a.substr(1, close - 1);
    if (close + 1 < a.size()) {
      if (a[close + 1] != ':') return false;
      port = a.substr(close + 2);
      if (port.empty()) return false;
    }
    for (char c : host)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  } else {
    size_t c = a.rfind(':');
    if (c != std::string::npos) {
      host = a.substr(0, c);
      port = a.substr(c + 1);
      if (port.empty()) return false;
    }
    for (char ch : host)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '.') return false;
  }
  if (host.empty()) return false;
  if (!port.empty()) {
    // At most five digits keep stoi within int; 99999 converts and then fails the range test.
    if (port.size() > 5) return false;
    for (char ch : port)
      if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    int p = std::stoi(port);
    if (p < 1 || p > 65535) return false;
  }
  return true;
}

}  // namespace

// Leaves out userinfo, query and fragment; text without a scheme is not echoed at all.
std::string RedactUrl(const std::string& url) {
  SplitUrl u = Split(url);
  if (u.scheme.empty()) return "(not a URL)";
  std::string path = u.target.substr(0, u.target.find('?'));
  return u.scheme + "://" + u.authority + path;
}

HttpRemoteConfigBackend::HttpRemoteConfigBackend(const std::string& url, RemoteConfigLimits limits)
    : limits_(limits) {
  shown_ = RedactUrl(url);
  for (char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
      error_ = "the address holds spaces or control characters";
      return;
    }
  }
  SplitUrl u = Split(url);
  if (u.scheme != "http" && u.scheme != "https") {
    error_ = "only http:// and https:// addresses are supported";
    return;
  }
  if (u.has_userinfo) {
    error_ = "credentials in the address are not supported";
    return;
  }
  if (!ValidAuthority(u.authority)) {
    error_ = "the host or port is not valid";
    return;
  }
  origin_ = u.scheme + "://" + u.authority;
  target_ = u.target.empty() ? "/" : u.target;
  if (target_.front() == '?') target_ = "/" + target_;
}

