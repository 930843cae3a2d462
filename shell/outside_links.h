#pragma once
// Outside links opened from the menus. Addresses come from the scene (configuration); text
// that goes into a query is percent-encoded so it can never change the address it joins.
#include <string>

namespace links {

// Any reachability other than none.
bool IsConnected();
// RFC 3986 percent-encoding: letters, digits and "-._~" stay, every other byte is %XX.
std::string PercentEncode(const std::string& value);
// prefix + "?" + key + "=" + encoded value ("&" when the prefix already has a query).
std::string WithQuery(const std::string& prefix, const std::string& key, const std::string& value);
// Opens the address when connected and not empty. Returns whether it was opened.
bool OpenIfConnected(const std::string& url);

}  // namespace links
