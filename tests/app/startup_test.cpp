// Start-up, the restart point and the error trap, driven through the headless window.
#include <gtest/gtest.h>

#include "replay/replay_driver.h"

namespace toneria {
namespace {

TEST(StartUp, ReachesTheMainScreenWithM16AndFc25) {
  ReplayResult r = runReplay("idle\n");
  ASSERT_EQ(r.exitCode, 0) << r.error;
  ASSERT_EQ(r.idles.size(), 1u);
  const IdleSnapshot& s = r.idles[0];
  EXPECT_EQ(s.screen, "main");
  EXPECT_EQ(s.state.Fc, 25);
  EXPECT_EQ(s.state.materialName, "M16");
  EXPECT_EQ(s.state.D, 19);
  EXPECT_EQ(s.state.d, 16);
  EXPECT_EQ(s.state.L, 130);
  EXPECT_FLOAT_EQ(s.state.pi, 3.1415f);
  EXPECT_EQ(s.state.X0, 100);
  EXPECT_EQ(s.state.Y1, 620);
  EXPECT_EQ(s.state.frameY0, 118);
  EXPECT_TRUE(s.hookF1);
  EXPECT_TRUE(s.hookF2);
}

TEST(ErrorTrap, ClearsAndRestartsKeepingFc) {
  // Raise Fc to 27, choose M20, then fail in the middle of the next cycle.
  ReplayResult r = runReplay(
      "click 880 105\nclick 880 105\nclick 580 480\nidle\n"
      "fail checkpoint 40\nkey right\nidle\nkey f1\nidle\nkey x\nidle\n");
  ASSERT_EQ(r.exitCode, 0) << r.error;
  ASSERT_EQ(r.idles.size(), 4u);
  EXPECT_EQ(r.idles[0].state.Fc, 27);
  EXPECT_EQ(r.idles[0].state.materialName, "M20");
  EXPECT_EQ(r.idles[1].screen, "main");
  EXPECT_EQ(r.idles[1].state.Fc, 27);
  EXPECT_EQ(r.idles[1].state.materialName, "M16");
  EXPECT_EQ(r.idles[1].state.L, 130);
  EXPECT_EQ(r.idles[2].screen, "help");
  EXPECT_EQ(r.idles[3].screen, "main");
}

TEST(Program, ClosingTheWindowEndsWithExitCodeZero) {
  ReplayResult r = runReplay("key right\nclose\nkey right\nidle\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.idles.empty());
}

}  // namespace
}  // namespace toneria
