#pragma once
// The two ad networks and the ad formats the game uses, with the names scripts and
// configuration files give them.
#include <optional>
#include <string_view>

enum class AdNetwork { Max = 0, Admob = 1 };
enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2, MRec = 3, AppOpen = 4 };
inline constexpr int kAdNetworkCount = 2;
inline constexpr int kAdFormatCount = 5;

// What the simulated user does with a full-screen ad.
enum class SimUserAction { Complete, Close, Click };

// "max", "admob".
std::string_view AdNetworkName(AdNetwork network);
// "interstitial", "rewarded", "banner", "mrec", "appopen".
std::string_view AdFormatName(AdFormat format);
std::string_view SimUserActionName(SimUserAction action);
std::optional<AdNetwork> ParseAdNetwork(std::string_view name);
std::optional<AdFormat> ParseAdFormat(std::string_view name);
std::optional<SimUserAction> ParseSimUserAction(std::string_view name);

inline bool IsFullScreen(AdFormat format) {
  return format == AdFormat::Interstitial || format == AdFormat::Rewarded ||
         format == AdFormat::AppOpen;
}
