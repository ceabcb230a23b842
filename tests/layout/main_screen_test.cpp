// The whole main screen as the restart point and the screen cycle build it together.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "layout/screen_fixture.h"
#include "screen/png_writer.h"

namespace toneria::testing {
namespace {

class MainScreenTest : public ScreenTest {
 protected:
  MainScreenTest() {
    drawRestart();
    runCycle();
  }
};

// The picture to look at after a change of the layout.
TEST_F(MainScreenTest, DefaultScreenIsWrittenAsPng) {
  const std::string path = ::testing::TempDir() + "toneria_main_screen.png";
  writePng(path, surface.pixels(), surface.width(), surface.height());
  std::printf("main screen: %s\n", path.c_str());
}

TEST_F(MainScreenTest, CurvesOfTheDefaultState) {
  EXPECT_EQ(colourAt(520, 488), 5) << "the bond line ends at (520, 488.45)";
  EXPECT_EQ(colourAt(100, 620), 5) << "and starts at the origin, over the frame";
  EXPECT_EQ(colourAt(519, 329), 2) << "the last cone point, (519, 328.54)";
  EXPECT_EQ(count({102, 620, 116, 620}, 2), 15) << "cone points below d lie on the baseline";
  int navy = 0;
  for (int i = 0; i < results.coneCount; ++i) {
    const int colour = colourAt(101 + i, static_cast<int>(std::floor(results.coneY[i] + 0.5f)));
    EXPECT_TRUE(colour == 2 || colour == 5) << "Lx " << i + 1 << ": only the bond line may cover it";
    navy += colour == 2;
  }
  EXPECT_GT(navy, 410);
}

TEST_F(MainScreenTest, RepeatingTheCycleChangesNothing) {
  const Pixels first = snapshot();
  runCycle();
  EXPECT_TRUE(sameAs(first));
}

// Moving the cursor with the scale or the arrows never clears the plot, so what it leaves behind
// stays on the screen until the next full clear.
TEST_F(MainScreenTest, LengthChangesAwayAndBackRestoreTheScreen) {
  const Pixels first = snapshot();
  const std::vector<std::vector<float>> kPaths = {{120},        {140},      {420, 410},     {20},
                                                  {20, 30, 40}, {400, 420}, {200, 100, 300}};
  for (const std::vector<float>& path : kPaths) {
    for (const float L : path) changeLength(L);
    changeLength(130);
    EXPECT_TRUE(sameAs(first)) << "via " << path.front() << " .. " << path.back();
  }
}

TEST_F(MainScreenTest, LengthStepAtTheTopEndMovesTheCursorInsideTheFrame) {
  changeLength(420);
  EXPECT_GT(count({519, 222, 519, 619}, 1), 150) << "offset 419, one pixel inside the frame";
  EXPECT_EQ(colourAt(518, 230), 14) << "the bar ends at 518";
  EXPECT_EQ(count({520, 220, 520, 620}, 1), 0);
  changeLength(410);
  EXPECT_EQ(count({519, 221, 519, 619}, 1), 0) << "the line at 519 is erased";
  EXPECT_GT(count({510, 222, 510, 619}, 1), 150);
  EXPECT_EQ(colourAt(509, 230), 14);
  EXPECT_EQ(count({510, 230, 518, 246}, 14), 0);
}

// A new material, Fc or D clears the plot, so the screen is the one a restart would show for it.
TEST_F(MainScreenTest, OtherChangesLeaveNothingOfThePreviousCurves) {
  const ScreenState kDefault{};
  const ScreenState kM36{25, 46, 36, 400, "M36"};
  const ScreenState kFc35{35, 19, 16, 130, "M16"};
  const ScreenState kD20{25, 20, 16, 130, "M16"};
  const ScreenState kStrongest{35, 55, 6, 420, "D6"};  // the bond line ends above the plot frame
  struct Case {
    const char* what;
    ScreenState from, to;
  };
  const Case kCases[] = {
      {"M16 to M36", kDefault, kM36},          {"Fc 25 to 35", kDefault, kFc35},
      {"D 19 to 20", kDefault, kD20},          {"M36 to M16", kM36, kDefault},
      {"to the strongest", kFc35, kStrongest}, {"from the strongest", kStrongest, kFc35},
  };
  for (const Case& c : kCases) {
    state = c.to;
    drawRestart();
    runCycle();
    const Pixels fresh = snapshot();

    state = c.from;
    drawRestart();
    runCycle();
    changeLength(250);  // leaves a cursor offset to wipe up to
    const float cursorOffset = state.cursorOffset, erasedOffset = state.erasedOffset;
    state = c.to;
    state.cursorOffset = cursorOffset;
    state.erasedOffset = erasedOffset;
    drawFcValue(surface, state.Fc);
    runCycle();
    EXPECT_TRUE(sameAs(fresh)) << c.what;
  }
}

}  // namespace
}  // namespace toneria::testing
