// A main screen for layout tests: a 1000 x 680 surface with the program's stored glyphs, the state the
// screen cycle reads, the cycle's steps in their order, and pixel queries by colour number.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "calc/strength.h"
#include "screen/cp932.h"
#include "screen/cycle_panels.h"
#include "screen/glyph_atlas.h"
#include "screen/rect.h"
#include "screen/regions.h"
#include "screen/static_layout.h"
#include "screen/surface.h"

namespace toneria::testing {

struct ScreenState {
  float Fc = 25, D = 19, d = 16, L = 130;
  std::string_view materialName = "M16";
  bool lengthChanged = false;
  float cursorOffset = 0;  // the cycle's prevCursorOffset
  float erasedOffset = 0;  // the cycle's erasedCursorOffset
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest();

  // What the restart point draws: a cleared surface and the static layout.
  void drawRestart();
  // One screen cycle from its first step to the allowable loads.
  void runCycle();
  // A length change as the scale or the arrow keys make it, followed by its cycle.
  void changeLength(float L);

  // The colour number of a pixel, or -1 for a colour outside the sixteen.
  int colourAt(int x, int y) const;
  int count(Rect r, int colour) const;
  int countNot(Rect r, int colour) const;
  int ink(Rect r) const { return countNot(r, 15); }

  using Pixels = std::vector<std::uint32_t>;
  Pixels snapshot() const;
  // Every pixel outside the excepted rectangles as it was in `before`; reports the first difference.
  ::testing::AssertionResult sameAs(const Pixels& before, std::initializer_list<Rect> except = {}) const;

  static const GlyphSource& glyphs();

  Surface surface;
  Cp932Texts texts;
  ScreenState state;
  SweepResults results;
};

}  // namespace toneria::testing
