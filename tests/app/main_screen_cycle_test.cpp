// The main screen's cycle run by the real program: the length cursor, its label and the anchor bar,
// the curves where the sweep puts them, what a cycle clears and what it leaves, the cursor bookkeeping,
// and the wait loop between cycles (which key and which press it sees).
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "app/main_screen_fixture.h"

namespace toneria::mainscreen {
namespace {

constexpr Rect kCursorStrip{100, 183, 540, 216};
// The strip below the material panel's frames, which the cycle draws over the strip's top rows.
constexpr Rect kLabelRows{100, 191, 540, 216};
// Left of the strip, where only the blank cells of a short length's label fall.
constexpr Rect kLeftOfStrip{80, 183, 99, 209};

// The cone curve is exactly the sweep's points (the bond line may cover a few of them), and nothing
// else in the plot area is navy.
::testing::AssertionResult coneCurveIs(const Pixels& px, const SweepResults& results) {
  std::set<std::pair<int, int>> points;
  int underBondLine = 0;
  for (int i = 0; i < results.coneCount; ++i) {
    const int x = 101 + i;
    const int y = pixelRow(results.coneY[i]);
    points.insert({x, y});
    const int c = colourAt(px, x, y);
    if (c == 5) {
      ++underBondLine;
    } else if (c != 2) {
      return ::testing::AssertionFailure() << "cone point (" << x << ", " << y << ") is colour " << c;
    }
  }
  if (underBondLine > 10) return ::testing::AssertionFailure() << underBondLine << " cone points are red";
  for (int y = kPlotArea.y1; y <= kPlotArea.y2; ++y) {
    for (int x = kPlotArea.x1; x <= kPlotArea.x2; ++x) {
      if (colourAt(px, x, y) == 2 && points.count({x, y}) == 0) {
        return ::testing::AssertionFailure() << "navy pixel (" << x << ", " << y << ") is no cone point";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The bond line runs from (100, 620) to (520, endY): every column has red within a pixel of it, and no
// red pixel of the plot area lies farther away.
::testing::AssertionResult bondLineIs(const Pixels& px, float endY) {
  auto lineY = [&](int x) { return 620.0f + (endY - 620.0f) * static_cast<float>(x - 100) / 420.0f; };
  for (int x = 100; x <= 520; ++x) {
    const int row = pixelRow(lineY(x));
    bool red = false;
    for (int y = row - 1; y <= row + 1; ++y) red = red || colourAt(px, x, y) == 5;
    if (!red) return ::testing::AssertionFailure() << "no bond line near (" << x << ", " << row << ")";
  }
  for (int y = kPlotArea.y1; y <= kPlotArea.y2; ++y) {
    for (int x = kPlotArea.x1; x <= kPlotArea.x2; ++x) {
      if (colourAt(px, x, y) == 5 && std::abs(static_cast<float>(y) - lineY(x)) > 1.5f) {
        return ::testing::AssertionFailure() << "red pixel (" << x << ", " << y << ") off the bond line";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(MainScreenCycle, FirstCycleDrawsTheDefaultCursorLabelAndBar) {
  ReplayResult r = runReplay("idle\n");
  ASSERT_TRUE(played(r, 1));
  const IdleSnapshot& s = r.idles[0];
  EXPECT_EQ(s.state.prevCursorOffset, 130);
  EXPECT_EQ(s.state.erasedCursorOffset, 0);
  EXPECT_EQ(s.state.lengthChanged, 0);
  EXPECT_TRUE(cursorOnlyAt(s.pixels, 230));
  EXPECT_TRUE(sameIn(s.pixels, textOnWhite(200, 195, 1, 1, 0, " 13cm"), {kLabelRows, kLeftOfStrip}));
  EXPECT_TRUE(barReaches(s.pixels, 16, 229));
  EXPECT_EQ(colourAt(s.pixels, 118, 246), 14) << "lower end of the slant";
  EXPECT_EQ(colourAt(s.pixels, 117, 246), 15);
  EXPECT_EQ(colourAt(s.pixels, 230, 220), 6) << "the plot frame stays over the cursor's top";
}

TEST(MainScreenCycle, CursorLabelAndBarFollowTheLength) {
  struct Case {
    const char* what;
    std::string script;
    float L;
    int cursorX;
    const char* label;
    int labelX;
    int d;
  };
  const Case kCases[] = {
      {"one step down", "key left\n", 120, 220, " 12cm", 190, 16},
      {"longest hole", repeated("key right", 29), 420, 519, " 42cm", 489, 16},
      {"back from the longest", repeated("key right", 29) + "key left\n", 410, 510, " 41cm", 480, 16},
      {"M8 at the shortest hole", "click 580 320\nclick 100 630\n", 10, 110, "  1cm", 80, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ReplayResult r = runReplay(c.script + "idle\n");
    ASSERT_TRUE(played(r, 1));
    const IdleSnapshot& s = r.idles[0];
    EXPECT_EQ(s.state.L, c.L);
    EXPECT_EQ(s.state.prevCursorOffset, c.cursorX - 100);
    EXPECT_TRUE(cursorOnlyAt(s.pixels, c.cursorX));
    EXPECT_TRUE(sameIn(s.pixels, textOnWhite(c.labelX, 195, 1, 1, 0, c.label), {kLabelRows, kLeftOfStrip}));
    EXPECT_TRUE(barReaches(s.pixels, c.d, c.cursorX - 1));
  }
}

TEST(MainScreenCycle, ConeCurveAndBondLineStandWhereTheSweepPutsThem) {
  ReplayResult r = runReplay("idle\n");
  ASSERT_TRUE(played(r, 1));
  const IdleSnapshot& s = r.idles[0];
  ASSERT_EQ(s.state.results.coneCount, 419);
  EXPECT_TRUE(coneCurveIs(s.pixels, s.state.results));
  EXPECT_EQ(pixelRow(s.state.results.bondLineEndY), 488);
  EXPECT_EQ(colourAt(s.pixels, 520, 488), 5);
  EXPECT_TRUE(bondLineIs(s.pixels, s.state.results.bondLineEndY));
}

TEST(MainScreenCycle, LengthChangeMovesOnlyTheCursorAndTheBar) {
  ReplayResult r = runReplay("idle\nkey left\nidle\n");
  ASSERT_TRUE(played(r, 2));
  const IdleSnapshot& after = r.idles[1];
  EXPECT_EQ(after.state.erasedCursorOffset, 130);
  EXPECT_EQ(after.state.prevCursorOffset, 120);
  EXPECT_TRUE(cursorOnlyAt(after.pixels, 220));
  EXPECT_TRUE(barReaches(after.pixels, 16, 219));
  EXPECT_TRUE(coneCurveIs(after.pixels, after.state.results));
  EXPECT_TRUE(sameOutside(after.pixels, r.idles[0].pixels,
                          {{230, 222, 230, 619},
                           {220, 222, 220, 619},
                           {101, 230, 519, 246},
                           kCursorStrip,
                           {100, 125, 520, 190},
                           {370, 90, 550, 122},
                           {550, 125, 970, 265},
                           {815, 340, 965, 453},
                           {815, 540, 965, 653}}));
}

// Closing the window a hundred checkpoints after the input ends the program inside the new cycle:
// the plot area has been cleared or not by then, but the sweep has not yet reached the right half
// of the graph. So whatever curve stands there is the previous cycle's.
TEST(MainScreenCycle, OnlyAChangeOfMaterialFcOrDClearsThePlotArea) {
  struct Case {
    const char* input;
    bool clears;
  };
  const Case kCases[] = {
      {"key left", false},
      {"key right", false},
      {"move 300 630\ndown", false},  // scale cell of 200 mm
      {"move 100 630\ndown", false},  // 10 mm, raised above D to 20
      {"key up", true},
      {"key down", true},
      {"move 880 105\ndown", true},  // [+]
      {"move 850 105\ndown", true},  // between the buttons: nothing changes, the cycle still runs
      {"move 580 480\ndown", true},  // M20
      {"move 580 339\ndown", true},  // gap between two bolt rows
      {"move 650 480\ndown", true},  // capsule column
      {"move 532 630\ndown", true},  // scale gate right of the last cell
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    ReplayResult r = runReplay(std::string("idle\n") + c.input + "\nafter 100\nclose\n");
    ASSERT_TRUE(played(r, 1));
    const int oldCurve = countColour(r.finalPixels, {300, 221, 519, 619}, 2);
    if (c.clears) {
      EXPECT_EQ(oldCurve, 0);
    } else {
      EXPECT_GE(oldCurve, 200);
    }
  }
}

TEST(MainScreenCycle, NewMaterialFcOrDRedrawsBothCurvesOnACleanPlot) {
  const char* const kInputs[] = {"key up",        "key down",      "click 880 105",
                                 "click 800 105", "click 580 480", "click 740 600"};
  for (const char* input : kInputs) {
    SCOPED_TRACE(input);
    ReplayResult r = runReplay(std::string("idle\n") + input + "\nidle\n");
    ASSERT_TRUE(played(r, 2));
    const SweepResults& before = r.idles[0].state.results;
    const SweepResults& after = r.idles[1].state.results;
    int moved = 0;
    for (int i = 0; i < after.coneCount; ++i) moved += pixelRow(before.coneY[i]) != pixelRow(after.coneY[i]);
    ASSERT_GT(moved, 50) << "the input must move the curve for this test to see a stale one";
    EXPECT_TRUE(coneCurveIs(r.idles[1].pixels, after));
    EXPECT_TRUE(bondLineIs(r.idles[1].pixels, after.bondLineEndY));
    EXPECT_TRUE(cursorOnlyAt(r.idles[1].pixels, 100 + static_cast<int>(r.idles[1].state.prevCursorOffset)));
  }
}

TEST(MainScreenCycle, CyclesLeaveTheStaticLayoutAlone) {
  ReplayResult r = runReplay(
      "idle\nclick 580 480\nkey right\nclick 880 105\nkey up\nclick 300 630\nclick 740 340\n"
      "click 580 640\nidle\n");
  ASSERT_TRUE(played(r, 2));
  ASSERT_EQ(r.idles[1].state.materialName, "M36");
  const MaterialEntry& m16 = entryNamed("M16");
  const MaterialEntry& m36 = entryNamed("M36");
  EXPECT_TRUE(sameOutside(r.idles[1].pixels, r.idles[0].pixels,
                          {kPlotFrame,  // plot area and frame: the curves touch the frame's bottom
                           kCursorStrip,
                           {100, 125, 520, 190},
                           {370, 90, 550, 122},
                           {550, 125, 970, 265},
                           {815, 340, 965, 453},
                           {815, 540, 965, 653},
                           {835, 90, 860, 119},  // the Fc value
                           labelCells(m16),
                           labelCells(m36)}));
}

TEST(MainScreenCycle, CursorBookkeepingFollowsOnlyLengthChanges) {
  struct Step {
    const char* input;
    float L, prev, erased;
  };
  const Step kSteps[] = {
      {"key right", 140, 140, 130},     {"key up", 140, 140, 130},  // D: the cursor stays, nothing is erased
      {"click 580 480", 200, 200, 130},                             // M20 sets L without a length change
      {"click 300 630", 200, 200, 200},  // the same length from the scale is a length change
      {"click 880 105", 200, 200, 200},  // Fc
      {"click 525 630", 420, 419, 200},  // the longest hole stands one pixel inside the frame
      {"key right", 420, 419, 200},      // at the limit: nothing
      {"key left", 410, 410, 419},
  };
  std::string script;
  for (const Step& s : kSteps) script += std::string(s.input) + "\nidle\n";
  ReplayResult r = runReplay(script);
  ASSERT_TRUE(played(r, std::size(kSteps)));
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    const AppState& s = r.idles[i].state;
    SCOPED_TRACE(kSteps[i].input);
    EXPECT_EQ(s.L, kSteps[i].L);
    EXPECT_EQ(s.prevCursorOffset, kSteps[i].prev);
    EXPECT_EQ(s.erasedCursorOffset, kSteps[i].erased);
    EXPECT_EQ(s.lengthChanged, 0);
    EXPECT_TRUE(cursorOnlyAt(r.idles[i].pixels, 100 + static_cast<int>(kSteps[i].prev)));
  }
}

TEST(MainScreenWaitLoop, PressOutsideEveryGateLeavesTheArrowKeysWorking) {
  // Each event is delivered only when the program waits, so the button is down when the key is read.
  const std::pair<int, int> kPlaces[] = {{300, 50},  {95, 630},  {535, 630}, {540, 620},
                                         {580, 665}, {920, 105}, {800, 121}, {550, 480}};
  for (auto [x, y] : kPlaces) {
    SCOPED_TRACE(::testing::Message() << "button down at (" << x << ", " << y << ")");
    ReplayResult r = runReplay("idle\nmove " + std::to_string(x) + " " + std::to_string(y) +
                               "\ndown\nidle\nkey right\nidle\nkey up\nidle\n");
    ASSERT_TRUE(played(r, 4));
    EXPECT_FALSE(cycleRan(r.idles[0], r.idles[1])) << "the press alone acts nowhere";
    EXPECT_EQ(r.idles[2].state.L, 140);
    EXPECT_EQ(r.idles[3].state.D, 20);
  }
}

TEST(MainScreenWaitLoop, KeyReadWhileTheButtonIsHeldOnAGateIsDropped) {
  struct Case {
    const char* what;
    const char* press;  // leaves the button held on the gate
    float heldL, Fc;
  };
  const Case kCases[] = {
      {"FC [+]", "move 880 105\ndown\n", 130, 26},
      {"scale", "move 300 630\ndown\n", 200, 25},
      {"grid", "move 580 480\ndown\n", 200, 25},
      {"capsule", "move 650 480\ndown\n", 130, 25},
      // This key arrives with the press that acts; the first pass after that cycle drops it.
      {"between the FC buttons", "move 850 105\ndown\nafter 1\nkey right\n", 130, 25},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The first right arrow comes while the button is held, the second after the release.
    ReplayResult r =
        runReplay(std::string(c.press) + whileHeld("key right") + whileHeld("up") + "key right\nidle\n");
    ASSERT_TRUE(played(r, 1));
    EXPECT_EQ(r.idles[0].state.L, c.heldL + 10);
    EXPECT_EQ(r.idles[0].state.Fc, c.Fc);
  }
}

TEST(MainScreenWaitLoop, HoldingTheButtonActsOncePerPress) {
  ReplayResult r = runReplay("move 880 105\ndown\n" + whileHeld("move 882 106") + whileHeld("move 900 115") +
                             whileHeld("move 870 100") + whileHeld("up") + "idle\nmove 880 105\ndown\n" +
                             whileHeld("up") + "idle\n" + "move 300 630\ndown\n" + whileHeld("move 350 630") +
                             whileHeld("move 410 630") + whileHeld("up") + "idle\n");
  ASSERT_TRUE(played(r, 3));
  EXPECT_EQ(r.idles[0].state.Fc, 26);
  EXPECT_EQ(r.idles[1].state.Fc, 27) << "released and pressed again";
  EXPECT_EQ(r.idles[2].state.L, 200) << "dragging along the scale keeps the first cell";
}

TEST(MainScreenWaitLoop, PressDuringACycleIsNotSeenAndMergesWithTheNextOne) {
  // A press on M20 that begins and ends a hundred checkpoints into the cycle of the up arrow.
  ReplayResult r = runReplay(
      "idle\nkey up\nafter 100\nmove 580 480\nafter 1\ndown\nafter 1\nup\nidle\n"
      "click 880 105\nidle\n");
  ASSERT_TRUE(played(r, 3));
  const IdleSnapshot& afterCycle = r.idles[1];
  EXPECT_EQ(afterCycle.state.D, 20);
  EXPECT_EQ(afterCycle.state.materialName, "M16");
  EXPECT_TRUE(highlighted(afterCycle.pixels, "M16"));
  const IdleSnapshot& afterClick = r.idles[2];
  EXPECT_EQ(afterClick.state.Fc, 26) << "the counted press merges with this one";
  EXPECT_EQ(afterClick.state.materialName, "M16");
  EXPECT_TRUE(cycleRan(afterCycle, afterClick));
}

}  // namespace
}  // namespace toneria::mainscreen
