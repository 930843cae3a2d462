/*
 * Holds the ad settings as a struct of static members, so code reads them as KVT_AdIDs::name
 * without creating an object. Each member is a RunStatic that pairs its own qualified name with a
 * built-in value. Writers and readers meet only in these members, so code that copies a value
 * early keeps the old one after a change. RevenueMultiplier, for one, reads its member again on
 * each call.
 */
#pragma once
// The ad flags and numbers every ad decision reads at the moment it is taken. They start
// at these built-in values in every run; the remote-configuration handler overwrites them
// after a successful fetch.
#include <string>

#include "platform/engine/run_static.h"

// The quoted name repeats struct and member name and is not the key a value is fetched under.
// KVT_FirebaseHandler holds those keys, for example "percent_For_Inter" in its field
// App_open_percent_For_Inter.
struct KVT_AdIDs {
  static inline RunStatic<bool> IfUseSmallBanner{"KVT_AdIDs.IfUseSmallBanner", true};
  static inline RunStatic<bool> IfUseMRec{"KVT_AdIDs.IfUseMRec", true};
  static inline RunStatic<bool> IfUseInetstitial{"KVT_AdIDs.IfUseInetstitial", true};
  static inline RunStatic<bool> ifUseAppOpen{"KVT_AdIDs.ifUseAppOpen", true};
  // Signed and declared without a range, so a reader has to cope with zero or a negative number.
  static inline RunStatic<long long> IntersitialCount{"KVT_AdIDs.IntersitialCount", 4};
  static inline RunStatic<bool> isFirstIntersitialMax{"KVT_AdIDs.isFirstIntersitialMax", true};
  static inline RunStatic<bool> isSecondIntersitialMax{"KVT_AdIDs.isSecondIntersitialMax", true};
  static inline RunStatic<bool> isThirdIntersitialMax{"KVT_AdIDs.isThirdIntersitialMax", true};
  static inline RunStatic<bool> isFourthIntersitialMax{"KVT_AdIDs.isFourthIntersitialMax", true};
  static inline RunStatic<bool> isFifthIntersitialMax{"KVT_AdIDs.isFifthIntersitialMax", true};
  static inline RunStatic<bool> isSixthIntersitialMax{"KVT_AdIDs.isSixthIntersitialMax", true};
  static inline RunStatic<bool> isSeventhIntersitialMax{"KVT_AdIDs.isSeventhIntersitialMax", true};
  // Starts off, like UseMaxAppOpen and the two duplicate-revenue flags; the other bool flags start
  // on.
  static inline RunStatic<bool> showAppOpenBeforeInter{"KVT_AdIDs.showAppOpenBeforeInter", false};
  static inline RunStatic<bool> UseadmobAppOpen{"KVT_AdIDs.UseadmobAppOpen", true};
  static inline RunStatic<bool> UseMaxAppOpen{"KVT_AdIDs.UseMaxAppOpen", false};
  static inline RunStatic<bool> UseAppOpenOnSplash{"KVT_AdIDs.UseAppOpenOnSplash", true};
  static inline RunStatic<bool> UseAdmobBanner{"KVT_AdIDs.UseAdmobBanner", true};
  static inline RunStatic<bool> UseAdmobInter{"KVT_AdIDs.UseAdmobInter", true};
  static inline RunStatic<long long> AppOpenAfterRewardedOccurance{
      "KVT_AdIDs.AppOpenAfterRewardedOccurance", 1};
  static inline RunStatic<bool> IfNeedAppOpen{"KVT_AdIDs.IfNeedAppOpen", true};
  // Kept as text; ParseRevenueMultiplier turns it into a number on each use, so "1" gives 1.0.
  static inline RunStatic<std::string> revenue_multiplier{"KVT_AdIDs.revenue_multiplier", "1"};
  static inline RunStatic<bool> IfneedBanner{"KVT_AdIDs.IfneedBanner", true};
  static inline RunStatic<long long> idleAdTime{"KVT_AdIDs.idleAdTime", 40};
  static inline RunStatic<bool> Ifsend_admob_duplicate_revenue{
      "KVT_AdIDs.Ifsend_admob_duplicate_revenue", false};
  static inline RunStatic<bool> Ifsend_max_duplicate_revenue{
      "KVT_AdIDs.Ifsend_max_duplicate_revenue", false};
  static inline RunStatic<long long> App_open_percent{"KVT_AdIDs.App_open_percent", 100};
  static inline RunStatic<long long> App_open_percent_For_Inter{
      "KVT_AdIDs.App_open_percent_For_Inter", 100};
  static inline RunStatic<long long> App_open_count{"KVT_AdIDs.App_open_count", 3};
  static inline RunStatic<long long> App_open_count_For_InterCross{
      "KVT_AdIDs.App_open_count_For_InterCross", 1};
  static inline RunStatic<long long> restartCount{"KVT_AdIDs.restartCount", 1};
};
