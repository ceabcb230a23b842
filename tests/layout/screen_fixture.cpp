/*
 * Runs the screen's drawing calls on a surface in memory and reads the result back as palette
 * numbers. A restart paints the static layout, and a cycle then draws cursor, panels and curves
 * over it from the shared state, keeping the sweep's numbers in results for the tests. A length
 * change goes through the same cycle but takes its partial path, which relies on the cursor offset
 * left by the cycle before.
 */
#include "layout/screen_fixture.h"

#include <memory>

namespace toneria::testing {

const GlyphSource& ScreenTest::glyphs() {
  return GlyphAtlas::embedded();
}

ScreenTest::ScreenTest() {
  surface.setGlyphSource(&glyphs());
  surface.setColours(kWhite, kBlack, kBlack);
  surface.clearWindow();
}

void ScreenTest::drawRestart() {
  surface.setColours(kWhite, kBlack, kBlack);
  surface.clearWindow();
  drawStaticLayout(surface, texts, state.Fc);
}

void ScreenTest::runCycle() {
  // A length-only change keeps the curves, so just the old cursor is erased instead of the whole
  // plot.
  if (!state.lengthChanged) clearPlotArea(surface);
  clearCursorStrip(surface);
  if (state.lengthChanged) {
    // Must come before cursorOffset is set below, while it still holds the old cursor's place.
    state.erasedOffset = state.cursorOffset;
    eraseOldCursor(surface, state.erasedOffset);
  }
  state.lengthChanged = false;
  state.cursorOffset = state.L == 420 ? 419 : state.L;
  drawLengthCursor(surface, state.L, state.d, state.cursorOffset, state.erasedOffset);
  drawMaterialPanel(surface, texts, state.materialName, state.D, state.L, state.d);

  results = sweepFor({state.Fc, state.D, state.d, state.L});
  drawBondValue(surface, results.bondText.view());
  drawConeValue(surface, results.coneText.view());
  for (int i = 0; i < results.coneCount; ++i) {
    // The first cone value belongs to x = 101, one pixel right of the origin.
    plotConePoint(surface, static_cast<float>(kGraph.x1 + i + 1), results.coneY[i]);
  }
  // Drawn after the cone points, so the bond line covers them where the two meet.
  drawBondLine(surface, results.bondLineEndY);
  drawAllowableLoads(surface, texts, results);
}

void ScreenTest::changeLength(float L) {
  state.L = L;
  state.lengthChanged = true;
  runCycle();
}

int ScreenTest::colourAt(int x, int y) const {
  const std::uint32_t rgb = surface.pixel(x, y);
  for (int c = 0; c < 16; ++c) {
    if (colourRgb(c) == rgb) return c;
  }
  // A colour outside the palette gives -1, which matches none of the sixteen numbers.
  return -1;
}

int ScreenTest::count(Rect r, int colour) const {
  int n = 0;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) n += colourAt(x, y) == colour;
  }
  return n;
}

int ScreenTest::countNot(Rect r, int colour) const {
  return (r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1) - count(r, colour);
}

ScreenTest::Pixels ScreenTest::snapshot() const {
  return Pixels(surface.pixels(), surface.pixels() + surface.width() * surface.height());
}

::testing::AssertionResult ScreenTest::sameAs(const Pixels& before,
                                              std::initializer_list<Rect> except) const {
  const auto excepted = [&](int x, int y) {
    for (const Rect& r : except) {
      if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return true;
    }
    return false;
  };
  int differences = 0;
  ::testing::Message where;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.pixel(x, y) == before[static_cast<std::size_t>(y) * surface.width() + x]) continue;
      if (excepted(x, y)) continue;
      // Lists the first five differences but counts them all.
      if (differences++ < 5) where << " (" << x << ", " << y << ") is colour " << colourAt(x, y);
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differences << " pixels differ:" << where << (differences > 5 ? " ..." : "");
}

}  // namespace toneria::testing
