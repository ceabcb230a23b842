// Shared helpers of the main-screen behaviour tests: running a script through the real program, reading
// an idle's pixels by colour number, telling a screen cycle from a quiet pass, and drawing expected texts.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "calc/catalogue.h"
#include "replay/replay_driver.h"
#include "screen/colours.h"
#include "screen/rect.h"
#include "screen/regions.h"
#include "screen/surface.h"

namespace toneria::mainscreen {

inline constexpr int kWidth = 1000;
inline constexpr int kHeight = 680;
inline constexpr int kSweepSteps = 420;

using Pixels = std::vector<std::uint32_t>;

// The colour number of a pixel, or -1 for a colour outside the sixteen.
inline int colourAt(const Pixels& px, int x, int y) {
  const std::uint32_t rgb = px[static_cast<std::size_t>(y) * kWidth + x];
  for (int c = 0; c < 16; ++c) {
    if (colourRgb(c) == rgb) return c;
  }
  return -1;
}

inline int countColour(const Pixels& px, Rect r, int colour) {
  int n = 0;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) n += colourAt(px, x, y) == colour;
  }
  return n;
}

// A failed run or a missing idle would make every later expectation meaningless.
inline ::testing::AssertionResult played(const ReplayResult& r, std::size_t idles) {
  if (r.exitCode != 0) return ::testing::AssertionFailure() << "exit " << r.exitCode << ": " << r.error;
  if (r.idles.size() != idles) {
    return ::testing::AssertionFailure() << r.idles.size() << " idle snapshots, expected " << idles;
  }
  return ::testing::AssertionSuccess();
}

// Every cycle sweeps 420 hole lengths with a checkpoint each; a pass of the wait loop that only takes
// in a few events passes a few dozen at most.
inline bool cycleRan(const IdleSnapshot& before, const IdleSnapshot& after) {
  return after.checkpoints - before.checkpoints >= kSweepSteps;
}

inline std::string repeated(std::string_view line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out.append(line).append("\n");
  return out;
}

// An event while the button is held comes a few cycles' worth of checkpoints after the one before,
// or at the next wait if that is sooner. A handler that wrongly acted on every pass of a hold never
// waits; this way the test still ends, and shows how often it acted.
inline std::string whileHeld(std::string_view event) {
  return "after 3000\n" + std::string(event) + "\n";
}

// Where a grid label's three half-width cells lie.
inline Rect labelCells(const MaterialEntry& e) {
  return gridLabelCells(e);
}

inline const MaterialEntry& entryNamed(std::string_view materialName) {
  for (const MaterialEntry& e : kMaterials) {
    if (e.materialName == materialName) return e;
  }
  ADD_FAILURE() << "no material " << materialName;
  return kMaterials[0];
}

// The one label drawn in red must be the selected one; an empty name means no label is red.
inline ::testing::AssertionResult highlighted(const Pixels& px, std::string_view materialName) {
  for (const MaterialEntry& e : kMaterials) {
    const int red = countColour(px, labelCells(e), kHighlightColour);
    const int navy = countColour(px, labelCells(e), kLabelColour);
    const bool selected = e.materialName == materialName;
    if (selected ? (red == 0 || navy != 0) : (red != 0 || navy == 0)) {
      return ::testing::AssertionFailure()
             << "label " << e.gridLabel << ": " << red << " red and " << navy << " navy pixels, selected "
             << (materialName.empty() ? "none" : materialName);
    }
  }
  return ::testing::AssertionSuccess();
}

// The pixel row that a fractional y lands on; halves go down the screen.
inline int pixelRow(float y) {
  return static_cast<int>(std::floor(y + 0.5f));
}

// A white surface with one text drawn on it, to compare a region of the screen with.
inline Pixels textOnWhite(float x, float y, int sx, int sy, int colour, std::string_view ascii) {
  Surface s;
  s.setGlyphSource(&sharedGlyphs());
  s.setColours(15, 0, 0);
  s.clearWindow();
  s.drawText(x, y, sx, sy, colour, ascii);
  return Pixels(s.pixels(), s.pixels() + kWidth * kHeight);
}

inline ::testing::AssertionResult sameIn(const Pixels& actual, const Pixels& expected,
                                         std::initializer_list<Rect> regions) {
  for (const Rect& r : regions) {
    for (int y = r.y1; y <= r.y2; ++y) {
      for (int x = r.x1; x <= r.x2; ++x) {
        if (colourAt(actual, x, y) != colourAt(expected, x, y)) {
          return ::testing::AssertionFailure()
                 << "(" << x << ", " << y << ") is colour " << colourAt(actual, x, y) << ", expected "
                 << colourAt(expected, x, y);
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every pixel outside the excepted rectangles as it was in `before`; reports the first difference.
inline ::testing::AssertionResult sameOutside(const Pixels& actual, const Pixels& before,
                                              std::initializer_list<Rect> except) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool skip = false;
      for (const Rect& r : except) skip = skip || r.holds(x, y);
      if (skip || colourAt(actual, x, y) == colourAt(before, x, y)) continue;
      return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed from colour "
                                           << colourAt(before, x, y) << " to " << colourAt(actual, x, y);
    }
  }
  return ::testing::AssertionSuccess();
}

// The dotted length cursor stands in column x and nowhere else in the plot area.
inline ::testing::AssertionResult cursorOnlyAt(const Pixels& px, int x) {
  int dots = 0;
  for (int y = kPlotArea.y1; y <= kPlotArea.y2; ++y) {
    for (int cx = kPlotArea.x1; cx <= kPlotArea.x2; ++cx) {
      if (colourAt(px, cx, y) != 1) continue;
      if (cx != x || y < 222)
        return ::testing::AssertionFailure() << "cursor dot at (" << cx << ", " << y << ")";
      ++dots;
    }
  }
  // Dotted over 398 rows: clearly more than a few stray dots, clearly fewer than a solid line.
  if (dots < 150 || dots > 300) return ::testing::AssertionFailure() << dots << " cursor dots at x = " << x;
  return ::testing::AssertionSuccess();
}

// The anchor bar of an anchor d pixels thick: top edge at y 230 from x 102 to rightX, its left end
// slanted at 45 degrees, filled light grey, and nothing else light grey in the plot area. The cursor
// just right of the bar may cover the slant's last pixel when the bar is shorter than it is thick.
inline ::testing::AssertionResult barReaches(const Pixels& px, int d, int rightX) {
  const int bottom = 230 + d;
  auto inBar = [&](int x, int y) {
    if (y < 230 || y > bottom) return false;
    const int slant = 102 + (y - 230);
    if (y == bottom) return x >= std::min(slant, rightX) && x <= std::max(slant, rightX);
    return x >= slant && x <= std::max(rightX, slant);
  };
  for (int y = kPlotArea.y1; y <= kPlotArea.y2; ++y) {
    for (int x = kPlotArea.x1; x <= kPlotArea.x2; ++x) {
      const int c = colourAt(px, x, y);
      if (inBar(x, y) && c != 14 && !(x == rightX + 1 && c == 1)) {
        return ::testing::AssertionFailure() << "bar pixel (" << x << ", " << y << ") is colour " << c;
      }
      if (!inBar(x, y) && c == 14)
        return ::testing::AssertionFailure() << "grey outside the bar at (" << x << ", " << y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace toneria::mainscreen
