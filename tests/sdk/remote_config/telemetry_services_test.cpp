#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/sdk/analytics/analytics_service.h"
#include "platform/sdk/attribution/attribution_service.h"
#include "tests/sdk/remote_config/sdk_harness.h"

namespace {

// A raw line break inside a record would split it and make parse throw, so reading the file back
// also proves that each record takes one line. A file that cannot be opened gives an empty list.
std::vector<nlohmann::ordered_json> ReadLines(const std::string& path) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

class TelemetryServicesTest : public SdkHarness {
 protected:
  void SetUp() override {
    SdkHarness::SetUp();
    dir_ = ::testing::TempDir() + std::to_string(::getpid()) + "_";
    std::remove((dir_ + "analytics_test.jsonl").c_str());
    std::remove((dir_ + "attribution_test.jsonl").c_str());
  }
  WallTime Fixed() const {
    return WallTime(std::chrono::milliseconds(1798000000123LL));
  }
  std::string dir_;
};

TEST_F(TelemetryServicesTest, AnalyticsWritesEventsInOrderAndHonoursTheSwitch) {
  std::string path = dir_ + "analytics_test.jsonl";
  AnalyticsService analytics(dispatcher_, {.eventsFile = path, .now = [this] { return Fixed(); }});
  analytics.LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                       {"ad_source", std::string("Sim")},
                                       {"value", 0.003},
                                       {"currency", std::string("USD")}});
  analytics.SetAnalyticsCollectionEnabled(false);
  analytics.LogEvent("dropped_dw");
  analytics.SetAnalyticsCollectionEnabled(true);
  analytics.LogEvent("Max:unit\"1\n");
  // An empty name is refused and counted as dropped; with the event logged while collection was
  // off that makes two.
  analytics.LogEvent("");

  EXPECT_EQ(analytics.events().size(), 2u);
  EXPECT_EQ(analytics.droppedCount(), 2u);
  EXPECT_EQ(analytics.Count("dropped_dw"), 0u);
  auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["time"], "2026-12-23T04:26:40.123Z");
  EXPECT_EQ(lines[0]["event"], "ad_impression");
  std::vector<std::string> order;
  // ordered_json keeps the keys as they stand in the file. A sorting object would put "currency"
  // before "value" and hide the order being tested.
  for (auto& [k, v] : lines[0]["params"].items()) order.push_back(k);
  EXPECT_EQ(order, (std::vector<std::string>{"ad_platform", "ad_source", "value", "currency"}));
  EXPECT_DOUBLE_EQ(lines[0]["params"]["value"].get<double>(), 0.003);
  EXPECT_EQ(lines[1]["event"], "Max:unit\"1\n");  // escaped, one line
}

TEST_F(TelemetryServicesTest, DependencyCheckAnswersOnTheFrameLoop) {
  AnalyticsService ok(dispatcher_, {});
  std::optional<DependencyStatus> got;
  ok.CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  // The callback has not run yet: the answer is only queued, and the Pump() below delivers it on
  // this thread.
  EXPECT_FALSE(got);
  Pump();
  EXPECT_EQ(got, DependencyStatus::Available);

  AnalyticsService missing(
      dispatcher_, {.dependencyProbe = [] { return DependencyStatus::UnavailableMissing; }});
  missing.CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  Pump();
  EXPECT_EQ(got, DependencyStatus::UnavailableMissing);
  EXPECT_STREQ(DependencyStatusName(*got), "UnavailableMissing");

  // The probe runs inside the call, so its exception reaches the caller directly and not through a
  // later Pump().
  AnalyticsService throwing(dispatcher_, {.dependencyProbe = []() -> DependencyStatus {
                              throw std::runtime_error("no play services");
                            }});
  EXPECT_THROW(throwing.CheckAndFixDependenciesAsync(nullptr), std::runtime_error);
}

TEST_F(TelemetryServicesTest, UnwritableFilesKeepEventsInMemory) {
  AnalyticsService analytics(dispatcher_, {.eventsFile = "/no/such/dir/analytics.jsonl"});
  analytics.LogEvent("e");
  EXPECT_EQ(analytics.events().size(), 1u);
  EXPECT_TRUE(LogContains("Analytics: cannot write /no/such/dir/analytics.jsonl"));
  AttributionService attribution({.recordsFile = "/no/such/dir/attribution.jsonl"});
  attribution.LogAdRevenue({"Sim", MediationNetwork::ApplovinMax, "USD", 0.1}, {});
  EXPECT_EQ(attribution.records().size(), 1u);

  // With room for two, the third event pushes out the oldest: "a" goes, "b" and "c" stay.
  AnalyticsService small(dispatcher_, {.memoryLimit = 2});
  for (const char* n : {"a", "b", "c"}) small.LogEvent(n);
  ASSERT_EQ(small.events().size(), 2u);
  EXPECT_EQ(small.events().front().name, "b");
}

TEST_F(TelemetryServicesTest, AttributionWritesRevenueRecords) {
  std::string path = dir_ + "attribution_test.jsonl";
  AttributionService attribution({.recordsFile = path, .now = [this] { return Fixed(); }});
  attribution.LogAdRevenue({"AdMobNet", MediationNetwork::GoogleAdMob, "USD", 0.0025},
                           {{"ad_unit", "ca-unit"}, {"ad_type", "Banner"}});
  ASSERT_EQ(attribution.records().size(), 1u);
  auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 1u);
  // Comparing the whole text pins the key order, the spelling of the network and the number
  // format, not just the values.
  EXPECT_EQ(lines[0].dump(),
            R"({"time":"2026-12-23T04:26:40.123Z","monetizationNetwork":"AdMobNet",)"
            R"("mediationNetwork":"GoogleAdMob","currency":"USD","revenue":0.0025,)"
            R"("additionalParameters":{"ad_unit":"ca-unit","ad_type":"Banner"}})");
}

// The wall clock runs to the end of 9999; event and record times there stay themselves (a
// nanosecond clock overflowed after 2262-04-11 and wrote 1677).
TEST_F(TelemetryServicesTest, TimesToTheEndOf9999AreWrittenAsThemselves) {
  const WallTime last(std::chrono::milliseconds(DateTime::kMaxMilliseconds));
  std::string events = dir_ + "analytics_test.jsonl", records = dir_ + "attribution_test.jsonl";
  AnalyticsService analytics(dispatcher_, {.eventsFile = events, .now = [&] { return last; }});
  analytics.LogEvent("late");
  AttributionService attribution({.recordsFile = records, .now = [&] { return last; }});
  attribution.LogAdRevenue({"AdMobNet", MediationNetwork::GoogleAdMob, "USD", 0.001}, {});
  EXPECT_EQ(ReadLines(events)[0]["time"], "9999-12-31T23:59:59.999Z");
  EXPECT_EQ(ReadLines(records)[0]["time"], "9999-12-31T23:59:59.999Z");
  EXPECT_EQ(FormatUtcTimestamp(WallTime(std::chrono::milliseconds(9214646400000LL))),
            "2262-01-01T00:00:00.000Z");
}

}  // namespace
