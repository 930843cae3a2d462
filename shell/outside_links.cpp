/*
 * Builds query addresses from encoded text and opens an address only when it is not empty and a
 * network is reachable.
 */
#include "shell/outside_links.h"

#include "platform/engine/engine.h"

namespace links {

bool IsConnected() {
  return Application::internetReachability() != NetworkReachability::NotReachable;
}

std::string PercentEncode(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Reading bytes as unsigned keeps c >> 4 within 0 to 15 for bytes above 127; a space, 0x20,
  // becomes %20.
  for (unsigned char c : value) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string WithQuery(const std::string& prefix, const std::string& key, const std::string& value) {
  // Only the key and value are encoded; the prefix is joined as it stands, so it must already be a
  // valid address.
  char joiner = prefix.find('?') == std::string::npos ? '?' : '&';
  return prefix + joiner + PercentEncode(key) + "=" + PercentEncode(value);
}

bool OpenIfConnected(const std::string& url) {
  if (url.empty() || !IsConnected()) return false;
  Application::OpenURL(url);
  return true;
}

}  // namespace links
