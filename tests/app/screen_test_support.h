// Helpers shared by the tests of the F1 and F2 screens: reading an idle's pixels, running a script that
// must end cleanly, and what a freshly rebuilt main screen looks like in the state record.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "replay/replay_driver.h"

namespace toneria::screens {

inline constexpr int kWidth = 1000;
inline constexpr int kHeight = 680;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kDarkRed = 0x800000;

struct Box {
  int x1, y1, x2, y2;  // both corners included
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

inline std::uint32_t pixelAt(const IdleSnapshot& s, int x, int y) {
  return s.pixels[static_cast<std::size_t>(y) * kWidth + x];
}

inline ReplayResult replay(const std::string& script) {
  ReplayResult r = runReplay(script);
  EXPECT_EQ(r.exitCode, 0) << r.error;
  return r;
}

// Every way out of F1 and F2 rebuilds the main screen: M16 with its dimensions, Fc as it was, both
// function keys working.
inline void expectFreshMainScreen(const IdleSnapshot& s, float fc) {
  EXPECT_EQ(s.screen, "main");
  EXPECT_EQ(s.state.Fc, fc);
  EXPECT_EQ(s.state.materialName, "M16");
  EXPECT_EQ(s.state.D, 19);
  EXPECT_EQ(s.state.d, 16);
  EXPECT_EQ(s.state.L, 130);
  EXPECT_TRUE(s.hookF1);
  EXPECT_TRUE(s.hookF2);
}

}  // namespace toneria::screens
