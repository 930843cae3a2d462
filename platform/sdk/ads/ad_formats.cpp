/*
 * Turns the ad enums into text names and back through three constant tables indexed by enumerator
 * value; the parsers scan the same tables, so a name survives the round trip.
 */
#include "platform/sdk/ads/ad_formats.h"

#include <array>

namespace {
constexpr std::array<std::string_view, kAdNetworkCount> kNetworkNames = {"max", "admob"};
// The order must follow the enumerator values: AdFormat::MRec is 3, so entry 3 has to be "mrec".
// Swapped entries would still compile.
constexpr std::array<std::string_view, kAdFormatCount> kFormatNames = {"interstitial", "rewarded",
                                                                       "banner", "mrec", "appopen"};
constexpr std::array<std::string_view, 3> kActionNames = {"complete", "close", "click"};
}  // namespace

std::string_view AdNetworkName(AdNetwork network) {
  return kNetworkNames[static_cast<int>(network)];
}
std::string_view AdFormatName(AdFormat format) { return kFormatNames[static_cast<int>(format)]; }
std::string_view SimUserActionName(SimUserAction action) {
  return kActionNames[static_cast<int>(action)];
}

std::optional<AdNetwork> ParseAdNetwork(std::string_view name) {
  for (int i = 0; i < kAdNetworkCount; ++i) {
    if (kNetworkNames[i] == name) return static_cast<AdNetwork>(i);
  }
  return std::nullopt;
}

std::optional<AdFormat> ParseAdFormat(std::string_view name) {
  for (int i = 0; i < kAdFormatCount; ++i) {
    if (kFormatNames[i] == name) return static_cast<AdFormat>(i);
  }
  return std::nullopt;
}

// Matching is exact and case-sensitive: "close" is index 1, SimUserAction::Close, while "Close"
// gives nullopt.
std::optional<SimUserAction> ParseSimUserAction(std::string_view name) {
  for (size_t i = 0; i < kActionNames.size(); ++i) {
    if (kActionNames[i] == name) return static_cast<SimUserAction>(i);
  }
  return std::nullopt;
}
