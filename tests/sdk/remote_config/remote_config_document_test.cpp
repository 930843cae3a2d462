/*
 * Checks the two stages that turn a remote configuration body into settings.
 * ParseRemoteConfigDocument takes the whole JSON text and yields a map of strings plus the entries
 * it skipped, or an error and no values. ParseConfigLong, ParseConfigBool and ParseConfigDouble
 * then read one such string as a type and return nullopt when it doesn't fit. A value of the wrong
 * type therefore shows up at the read, not as a failed document. The tests share no state, and the
 * last one runs random text through both stages.
 */
#include "platform/sdk/remote_config/remote_config_document.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(RemoteConfigDocument, KeepsScalarsAsTextAndSkipsTheRest) {
  // Both big numbers must keep each digit: 4294967297 is 2^32 + 1 and would become 1 in 32 bits,
  // while 18446744073709551615 is 2^64 - 1, too large even for int64_t. "after" comes last to show
  // that reading goes on past the skipped values.
  auto doc = ParseRemoteConfigDocument(R"({
    "idle_ad_time": 75, "IfneedBanner": false, "revenue_multiplier": "1.5",
    "ratio": 0.25, "IntersitialCount": 4294967297, "big": 18446744073709551615,
    "nested": {"a": [1, 2, {"b": 3}]}, "list": [1], "nothing": null, "after": "kept"})");
  ASSERT_TRUE(doc.ok) << doc.error;
  EXPECT_EQ(doc.values.at("idle_ad_time"), "75");
  EXPECT_EQ(doc.values.at("IfneedBanner"), "false");
  EXPECT_EQ(doc.values.at("revenue_multiplier"), "1.5");
  EXPECT_EQ(doc.values.at("ratio"), "0.25");
  EXPECT_EQ(doc.values.at("IntersitialCount"), "4294967297");
  EXPECT_EQ(doc.values.at("big"), "18446744073709551615");
  EXPECT_EQ(doc.values.at("after"), "kept");
  // Counts can't be negative, so a zero sum means that none of the three keys is there.
  EXPECT_EQ(doc.values.count("nested") + doc.values.count("list") + doc.values.count("nothing"),
            0u);
  // One entry for each skipped top-level key; the array and object inside "nested" add none of
  // their own.
  EXPECT_EQ(doc.skipped.size(), 3u);
}

TEST(RemoteConfigDocument, RefusesWhatIsNotAnObject) {
  // Covers blank input, valid JSON with another root, text cut short, text after the closing
  // brace, a bare key, a misspelt literal, a byte that is not valid UTF-8 and a trailing comma.
  for (const char* text :
       {"", "   ", "[1,2]", "\"text\"", "42", "null", "{\"a\":1", "{\"a\":1}}", "{\"a\":1} x",
        "{a:1}", "{\"a\":tru}", "{\"a\":\"\xff\"}", "{\"a\":1,}"}) {
    auto doc = ParseRemoteConfigDocument(text);
    EXPECT_FALSE(doc.ok) << text;
    EXPECT_FALSE(doc.error.empty()) << text;
    // A failure must not leave a partial result: {"a":1}} holds a complete pair before the error,
    // yet "a" may not be kept.
    EXPECT_TRUE(doc.values.empty()) << text;
  }
}

TEST(RemoteConfigDocument, DeepNestingDoesNotExhaustTheStack) {
  // The brackets balance, so this is a valid document whose only value is an array: it parses, and
  // "k" is skipped. A parser that recursed once per level would need 200000 nested calls.
  std::string deep = "{\"k\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  auto doc = ParseRemoteConfigDocument(deep);
  EXPECT_TRUE(doc.ok);
  EXPECT_TRUE(doc.values.empty());
  // This fails early, at the second brace of the run, because an object's key must be a string.
  auto unclosed = ParseRemoteConfigDocument("{\"k\":" + std::string(200000, '{'));
  EXPECT_FALSE(unclosed.ok);
  EXPECT_LT(unclosed.error.size(), 260u);  // the parser's quote of the input is cut
}

TEST(RemoteConfigDocument, TypedReads) {
  struct LongCase {
    const char* text;
    std::optional<int64_t> want;
  };
  // Outer spaces and a single plus sign are accepted. INT64_MAX still fits, but one more gives
  // nullopt, not a clamped or wrapped number. Fractions and exponents are refused, not truncated.
  for (auto [text, want] : std::initializer_list<LongCase>{{"60", 60},
                                                           {" -3 ", -3},
                                                           {"+7", 7},
                                                           {"4294967297", 4294967297LL},
                                                           {"9223372036854775807", INT64_MAX},
                                                           {"9223372036854775808", std::nullopt},
                                                           {"1.5", std::nullopt},
                                                           {"abc", std::nullopt},
                                                           {"", std::nullopt},
                                                           {"1e3", std::nullopt},
                                                           {"++1", std::nullopt},
                                                           {"true", std::nullopt}})
    EXPECT_EQ(ParseConfigLong(text), want) << text;

  struct BoolCase {
    const char* text;
    std::optional<bool> want;
  };
  // Case doesn't matter and short forms count, but the whole word must match, so "truee" fails.
  // "2" shows that a non-zero number is not enough to mean true.
  for (auto [text, want] : std::initializer_list<BoolCase>{{"true", true},
                                                           {"True", true},
                                                           {"1", true},
                                                           {"yes", true},
                                                           {"ON", true},
                                                           {"t", true},
                                                           {"false", false},
                                                           {"0", false},
                                                           {"Off", false},
                                                           {"n", false},
                                                           {"abc", std::nullopt},
                                                           {"", std::nullopt},
                                                           {"2", std::nullopt},
                                                           {"truee", std::nullopt}})
    EXPECT_EQ(ParseConfigBool(text), want) << text;

  struct DoubleCase {
    const char* text;
    std::optional<double> want;
  };
  // The whole text must be a decimal number with a point: "1.5x" is not read as 1.5, nor "1,5" as
  // 1. "0x10" is refused although strtod would take it as 16.
  for (auto [text, want] : std::initializer_list<DoubleCase>{{"1.5", 1.5},
                                                             {" 2 ", 2.0},
                                                             {"1e-3", 0.001},
                                                             {".5", 0.5},
                                                             {"-0.25", -0.25},
                                                             {"abc", std::nullopt},
                                                             {"1,5", std::nullopt},
                                                             {"", std::nullopt},
                                                             {"0x10", std::nullopt},
                                                             {"1.5x", std::nullopt}})
    EXPECT_EQ(ParseConfigDouble(text), want) << text;
}

// Random documents built from JSON fragments and raw bytes: the parser must neither crash
// nor accept a document without an object at its root (the sanitizers watch the rest).
TEST(RemoteConfigDocument, RandomDocumentsNeverCrash) {
  // Besides plain syntax there are awkward scalars: a number beyond double's range, an escaped
  // NUL, a lone surrogate and unfinished numbers. The loose quote and backslash can change how the
  // pieces after them are read.
  const char* pieces[] = {"{",
                          "}",
                          "[",
                          "]",
                          ":",
                          ",",
                          "\"k\"",
                          "\"IntersitialCount\"",
                          "1",
                          "-0",
                          "1e999",
                          "4294967297",
                          "true",
                          "null",
                          "\"\\u0000\"",
                          "\"\\ud800\"",
                          "\xff",
                          " ",
                          "\"",
                          "\\",
                          "1.",
                          "-",
                          "9999999999999999999999"};
  // The fixed seed makes each run build the same documents, so a failure can be repeated.
  std::mt19937 rng(20261222);
  for (int round = 0; round < 20000; ++round) {
    // About half the texts start with a brace, so that more of them get past the root check and
    // into the object.
    std::string text = rng() % 2 ? "{" : "";
    int n = static_cast<int>(rng() % 24);
    for (int i = 0; i < n; ++i) {
      // About one addition in eight is a raw byte, which can be NUL or break a UTF-8 sequence.
      if (rng() % 8 == 0)
        text.push_back(static_cast<char>(rng() % 256));
      else
        text += pieces[rng() % std::size(pieces)];
    }
    auto doc = ParseRemoteConfigDocument(text);
    if (doc.ok) {
      EXPECT_EQ(text.find('{') != std::string::npos, true) << text;
    } else {
      EXPECT_TRUE(doc.values.empty());
      EXPECT_FALSE(doc.error.empty());
    }
    // A refused document has no values, so this loop works only on accepted ones. The results are
    // dropped because nullopt is as good an answer here as a number.
    for (const auto& [k, v] : doc.values) {
      (void)ParseConfigLong(v);
      (void)ParseConfigBool(v);
      (void)ParseConfigDouble(v);
    }
  }
}

}  // namespace
