// The window's own options are taken out of the command line; the rest goes to the runner.
#include "app/window/window_options.h"

#include <gtest/gtest.h>

using window::SplitWindowOptions;
using Args = std::vector<std::string>;

TEST(WindowOptions, TakesItsOwnAndLeavesTheRunnersOptions) {
  // Values are accepted both as the next argument and after an equals sign.
  auto r = SplitWindowOptions({"play", "--seed", "1", "--size", "800x600", "--fullscreen",
                               "--screenshot=/tmp/a.png", "--at", "2.5", "--memory-profile"});
  ASSERT_EQ(r.error, "");
  // The command and the runner's options keep their order, and the seed's value stays behind its
  // option.
  EXPECT_EQ(r.rest, (Args{"play", "--seed", "1", "--memory-profile"}));
  EXPECT_EQ(r.options.width, 800);
  EXPECT_EQ(r.options.height, 600);
  EXPECT_TRUE(r.options.fullscreen);
  EXPECT_EQ(r.options.screenshot, "/tmp/a.png");
  EXPECT_DOUBLE_EQ(r.options.at, 2.5);

  auto d = SplitWindowOptions({"play"});
  EXPECT_EQ(d.options.width, 1280);
  EXPECT_EQ(d.options.height, 720);
  EXPECT_FALSE(d.options.fullscreen);

  auto o = SplitWindowOptions({"play", "--overlay", "triggers,navmesh"});
  ASSERT_EQ(o.error, "");
  // Naming some layers leaves the others off.
  EXPECT_FALSE(o.options.overlay.colliders);
  EXPECT_TRUE(o.options.overlay.triggers);
  EXPECT_TRUE(o.options.overlay.navMesh);

  // A runner option's value stays with it.
  auto f = SplitWindowOptions({"play", "--log", "at.txt", "--at", "1", "--screenshot", "x.png"});
  EXPECT_EQ(f.rest, (Args{"play", "--log", "at.txt"}));
  EXPECT_DOUBLE_EQ(f.options.at, 1);
}

TEST(WindowOptions, RefusesBadValuesAndOtherCommands) {
  struct Case {
    Args args;
    std::string error;
  };
  // Syntax and range fail with the same message: 800 lacks a height, 10x10 is below the smallest
  // size. The word nan parses as a number in the standard library but compares false with both
  // limits, so a test for values below 0 or above 3600 would let it pass. 3 is a good value for
  // --at and still refused without --screenshot. Of a list, only the unknown name is quoted.
  const Case cases[] = {
      {{"play", "--size", "800"}, "--size needs WxH from 160x120 to 7680x4320, not \"800\""},
      {{"play", "--size", "10x10"}, "--size needs WxH from 160x120 to 7680x4320, not \"10x10\""},
      {{"play", "--size", "-800x600"},
       "--size needs WxH from 160x120 to 7680x4320, not \"-800x600\""},
      {{"play", "--size"}, "--size needs a value"},
      {{"play", "--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"play", "--screenshot", ""}, "--screenshot needs a file name"},
      {{"play", "--screenshot", "a.png", "--at", "soon"},
       "--at needs seconds from 0 to 3600, not \"soon\""},
      {{"play", "--screenshot", "a.png", "--at", "nan"},
       "--at needs seconds from 0 to 3600, not \"nan\""},
      {{"play", "--at", "3"}, "--at goes with --screenshot"},
      {{"play", "--overlay", "colliders,walls"},
       "--overlay takes colliders, triggers and navmesh, not \"walls\""},
      {{"play", "--overlay", ""}, "--overlay takes colliders, triggers and navmesh, not \"\""},
      {{"run", "--size", "800x600"}, "--size is a window option: only play takes it"},
  };
  for (const Case& c : cases) {
    // Messages are compared in full, so changing a word or a limit in them means changing this
    // table. The last argument labels a failure, so no case may have empty args.
    EXPECT_EQ(SplitWindowOptions(c.args).error, c.error) << c.args.back();
  }
}
