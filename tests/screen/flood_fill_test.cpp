#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "screen/surface.h"
#include "surface_test_support.h"

namespace toneria {
namespace {

using testing::PixelSet;
using testing::pixelsNot;
using testing::snapshot;

// The anchor bar of the graph: a 45-degree edge, closed by three straight lines, filled in the
// colour of its own outline. The fill must stay inside; in particular it must not leak through the
// diagonal staircase.
TEST(FloodFill, AnchorBarWithDiagonalEdgeStaysInside) {
  const struct { int d, p; } bars[] = {{8, 110}, {16, 230}, {20, 400}};
  for (const auto& bar : bars) {
    SCOPED_TRACE(::testing::Message() << "d=" << bar.d << " p=" << bar.p);
    Surface surface;
    const int d = bar.d, p = bar.p;
    surface.drawLine(102, 230, 102 + d, 230 + d, 14);
    surface.drawLine(102, 230, p - 1, 230, 14);
    surface.drawLine(102 + d, 230 + d, p - 1, 230 + d, 14);
    surface.drawLine(p - 1, 230, p - 1, 230 + d, 14);
    PixelSet expected = pixelsNot(surface, 0xFFFFFF);
    for (int y = 231; y < 230 + d; ++y) {
      for (int x = 102 + (y - 230) + 1; x <= p - 2; ++x) expected.insert({x, y});
    }
    surface.floodFill(106, 232, 14, 14);
    EXPECT_EQ(pixelsNot(surface, 0xFFFFFF), expected);
    for (const auto& [x, y] : expected) ASSERT_EQ(surface.pixel(x, y), colourRgb(14));
  }
}

TEST(FloodFill, SeedOnBorderColourOrOffTheSurfaceDoesNothing) {
  Surface surface(20, 20);
  surface.drawBox(2, 2, 10, 10, 4);
  const auto before = snapshot(surface);
  surface.floodFill(2, 5, 9, 4);
  surface.floodFill(-1, 5, 9, 15);
  surface.floodFill(5, 20, 9, 15);
  EXPECT_EQ(snapshot(surface), before);
}

// Straightforward 4-connected fill to compare against.
std::vector<std::uint32_t> referenceFill(const Surface& surface, int sx, int sy, int paint, int border) {
  std::vector<std::uint32_t> pixels = snapshot(surface);
  const int w = surface.width(), h = surface.height();
  const std::uint32_t borderRgb = colourRgb(border);
  if (pixels[sy * w + sx] == borderRgb) return pixels;
  std::vector<bool> seen(pixels.size(), false);
  std::deque<std::pair<int, int>> queue{{sx, sy}};
  seen[sy * w + sx] = true;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    pixels[y * w + x] = colourRgb(paint);
    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& n : next) {
      if (n[0] < 0 || n[0] >= w || n[1] < 0 || n[1] >= h) continue;
      const int at = n[1] * w + n[0];
      if (seen[at] || surface.pixels()[at] == borderRgb) continue;
      seen[at] = true;
      queue.push_back({n[0], n[1]});
    }
  }
  return pixels;
}

// Random mazes of border pixels, other colours and pixels already in the paint colour, filled
// one after another so the fill's bookkeeping carries over between calls.
TEST(FloodFill, MatchesAPlainFourConnectedFillForAnyPaintAndBorder) {
  std::mt19937 random(1234);
  for (int round = 0; round < 60; ++round) {
    const int w = 5 + static_cast<int>(random() % 40), h = 5 + static_cast<int>(random() % 30);
    Surface surface(w, h);
    const int border = static_cast<int>(random() % 16);
    const int density = 25 + static_cast<int>(random() % 30);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int r = static_cast<int>(random() % 100);
        if (r < density)
          surface.plotPoint(x, y, border);
        else if (r < density + 10)
          surface.plotPoint(x, y, static_cast<int>(random() % 16));
      }
    }
    for (int fill = 0; fill < 4; ++fill) {
      const int sx = static_cast<int>(random() % w), sy = static_cast<int>(random() % h);
      const int paint = fill == 0 ? border : static_cast<int>(random() % 16);
      SCOPED_TRACE(::testing::Message()
                   << "round " << round << " fill " << fill << " paint " << paint << " border " << border);
      const auto expected = referenceFill(surface, sx, sy, paint, border);
      surface.floodFill(static_cast<float>(sx), static_cast<float>(sy), paint, border);
      ASSERT_EQ(snapshot(surface), expected);
    }
  }
}

TEST(FloodFill, PaintEqualToTheRegionColourEndsAndAFillReachesEveryEdge) {
  Surface surface(30, 20);
  surface.floodFill(4, 4, 15, 0);  // white over white: nothing to change, must still end
  EXPECT_EQ(pixelsNot(surface, 0xFFFFFF), PixelSet{});
  surface.floodFill(29, 19, 3, 0);
  EXPECT_EQ(pixelsNot(surface, colourRgb(3)), PixelSet{});
}

TEST(FloodFill, DiagonalGapHoldsButStraightGapLeaks) {
  Surface surface(12, 12);
  surface.drawLine(0, 6, 6, 0, 0);  // staircase: only 8-connected
  surface.floodFill(1, 1, 5, 0);
  EXPECT_EQ(surface.pixel(8, 8), 0xFFFFFFu);
  EXPECT_EQ(surface.pixel(2, 2), colourRgb(5));
  Surface leaky(12, 12);
  leaky.drawLine(0, 6, 11, 6, 0);
  leaky.plotPoint(5, 6, 15);
  leaky.floodFill(1, 1, 5, 0);
  EXPECT_EQ(leaky.pixel(8, 8), colourRgb(5));
}

// The mask of visited pixels is reused through a generation counter; it must also be right once
// the counter has wrapped around.
TEST(FloodFill, StillRightAfterManyFills) {
  Surface surface(3, 3);
  surface.plotPoint(1, 1, 0);
  for (int i = 0; i < 70000; ++i) {
    const int paint = i % 2 == 0 ? 4 : 9;
    surface.floodFill(0, 0, paint, 0);
    if (surface.pixel(2, 2) != colourRgb(paint) || surface.pixel(1, 1) != 0) FAIL() << "fill " << i;
  }
}

}  // namespace
}  // namespace toneria
