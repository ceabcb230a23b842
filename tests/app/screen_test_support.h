// Helpers shared by the tests of the F1 and F2 screens: reading an idle's pixels, running a script that
// must end cleanly, and what a freshly rebuilt main screen looks like in the state record.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "replay/replay_driver.h"
#include "screen/rect.h"
#include "screen/regions.h"

namespace toneria::screens {

inline constexpr int kWidth = 1000;
inline constexpr int kHeight = 680;
inline constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;
inline constexpr std::uint32_t kBlackRgb = 0x000000;
inline constexpr std::uint32_t kDarkRedRgb = 0x800000;

// Presses on a return box's frame lines, just inside them and just outside: only those strictly inside
// the frame leave the screen.
struct BoxProbe {
  int x, y;
  bool leaves;
};
inline std::vector<BoxProbe> probesAround(const Rect& b) {
  const int mx = (b.x1 + b.x2) / 2, my = (b.y1 + b.y2) / 2;
  return {
      {b.x1, my, false},     {b.x2, my, false},     {mx, b.y1, false},     {mx, b.y2, false},      // frame
      {b.x1 + 1, my, true},  {b.x2 - 1, my, true},  {mx, b.y1 + 1, true},  {mx, b.y2 - 1, true},   // inside
      {b.x1 - 1, my, false}, {b.x2 + 1, my, false}, {mx, b.y1 - 1, false}, {mx, b.y2 + 1, false},  // outside
  };
}

inline std::uint32_t pixelAt(const IdleSnapshot& s, int x, int y) {
  return s.pixels[static_cast<std::size_t>(y) * kWidth + x];
}

// The pixels of a box's one-pixel frame that are the given colour; a whole frame has
// 2 * width + 2 * (height - 2).
inline int framePixels(const IdleSnapshot& s, const Rect& b, std::uint32_t rgb) {
  int n = 0;
  for (int x = b.x1; x <= b.x2; ++x) n += (pixelAt(s, x, b.y1) == rgb) + (pixelAt(s, x, b.y2) == rgb);
  for (int y = b.y1 + 1; y < b.y2; ++y) n += (pixelAt(s, b.x1, y) == rgb) + (pixelAt(s, b.x2, y) == rgb);
  return n;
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
