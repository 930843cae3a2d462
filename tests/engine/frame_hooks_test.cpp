#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {
struct Marker : RuntimeService {
  int frames = 0;
};
void InstallMarker(Runtime& rt) { rt.Service<Marker>(); }

using FrameHooksTest = RuntimeTest;

TEST_F(FrameHooksTest, HooksAddedWhileTheirPhaseRunsDoNotDisturbTheRunningOne) {
  // A hook that registers more hooks of its own phase (a service created on first use),
  // then reads its own captures: they must still be there.
  std::vector<int> seen;
  std::string big(256, 'x');
  rt().AddFrameHook(FramePhase::Animation, [this, &seen, big] {
    if (seen.empty())
      for (int i = 0; i < 64; ++i)
        rt().AddFrameHook(FramePhase::Animation, [&seen, i] { seen.push_back(i); });
    seen.push_back(static_cast<int>(big.size()));
  });
  StepFrames(2);
  ASSERT_EQ(seen.size(), 1u + 64u + 1u + 64u);
  EXPECT_EQ(seen[0], 256);
  EXPECT_EQ(seen[1], 0);  // added hooks run in the same pass, after the one that added them
  EXPECT_EQ(seen[65], 256);
}

TEST_F(FrameHooksTest, InstallersRunForEveryNewRuntime) {
  EXPECT_TRUE(Runtime::AddInstaller(&InstallMarker));
  Runtime::AddInstaller(&InstallMarker);  // once per process, however often registered
  RestartRuntime();
  ASSERT_NE(rt().FindService<Marker>(), nullptr);
  RestartRuntime();
  EXPECT_NE(rt().FindService<Marker>(), nullptr);
}
}  // namespace
