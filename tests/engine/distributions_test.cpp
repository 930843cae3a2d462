// Our own distributions draw the same numbers on every standard library, so a seed plays
// the same game on the desktop and in the browser. The first draws are pinned here.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/engine/distributions.h"
#include "tests/support/runtime_fixture.h"

namespace {

TEST(DistributionsTest, FirstDrawsArePinned) {
  std::mt19937 ints(1);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(dist::UniformInt(ints, 0, 99));
  EXPECT_EQ(got, (std::vector<int>{41, 99, 72, 93, 0, 12}));

  std::mt19937 signedInts(7);
  std::vector<int> around;
  for (int i = 0; i < 4; ++i) around.push_back(dist::UniformInt(signedInts, -5, 5));
  EXPECT_EQ(around, (std::vector<int>{-5, -3, 3, -2}));

  std::mt19937_64 wide(1);
  std::vector<size_t> picks;
  for (int i = 0; i < 4; ++i) picks.push_back(dist::UniformInt<size_t>(wide, 0, 9));
  EXPECT_EQ(picks, (std::vector<size_t>{1, 1, 4, 0}));

  std::mt19937 huge(1);
  EXPECT_EQ(dist::UniformInt<long long>(huge, 0, 1LL << 40), 163189669623LL);

  std::mt19937 floats(1);
  EXPECT_FLOAT_EQ(dist::UniformFloat(floats, 0.0f, 1.0f), 0.41702199f);
  EXPECT_FLOAT_EQ(dist::UniformFloat(floats, 0.0f, 1.0f), 0.997184753f);
  EXPECT_FLOAT_EQ(dist::UniformFloat(floats, 0.0f, 1.0f), 0.720324457f);

  std::mt19937_64 doubles(1);
  EXPECT_DOUBLE_EQ(dist::UniformDouble(doubles, 0.0, 1.0), 0.13387664401253263);
  EXPECT_DOUBLE_EQ(dist::UniformDouble(doubles, 0.0, 1.0), 0.13640703636619722);
}

TEST(DistributionsTest, DrawsStayInTheirRanges) {
  std::mt19937 g(99);
  for (int i = 0; i < 10000; ++i) {
    const int n = dist::UniformInt(g, -3, 3);
    ASSERT_GE(n, -3);
    ASSERT_LE(n, 3);
    const float f = dist::UniformFloat(g, 2.0f, 2.0000002f);  // a range of a few floats
    ASSERT_GE(f, 2.0f);
    ASSERT_LT(f, 2.0000002f);
  }
  EXPECT_EQ(dist::UniformInt(g, 5, 5), 5);
  EXPECT_EQ(dist::UniformInt(g, 5, 4), 5);  // an empty range gives its low end
  EXPECT_EQ(dist::UniformFloat(g, 1.0f, 1.0f), 1.0f);
}

TEST(DistributionsTest, EveryValueOfASmallRangeComesUpEvenly) {
  std::mt19937 g(5);
  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[dist::UniformInt(g, 0, 5)];
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

class RandomFacadeTest : public RuntimeTest {};

// The game's Random::Range draws through the same code: an exclusive top for integers.
TEST_F(RandomFacadeTest, GameRandomIsTheSameOnEveryLibrary) {
  Random::InitState(1);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(Random::Range(0, 100));
  EXPECT_EQ(got, (std::vector<int>{41, 99, 72, 93, 0, 12}));
}

}  // namespace
