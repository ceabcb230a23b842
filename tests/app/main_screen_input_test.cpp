// The main screen's mouse handlers and arrow keys run by the real program: the hole-length scale's
// cells and the diameter rule, the material grid's cells and gaps, the FC buttons at their limits,
// double-clicks, drags, and the arrow keys' limits.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "app/main_screen_fixture.h"

namespace toneria::mainscreen {
namespace {

// Replays short input scripts and compares the state and pixels that the idle lines record. An
// idle before and after an input lets cycleRan tell a press that reached a gate from one that was
// ignored, even where the values stay the same. The erased cursor offset shows in addition whether
// a cycle saw a length change. A new replay starts from M16 with D 19, L 130 and Fc 25, and the
// tables count on these values; steps within one script build on each other. The number of idles
// must be confirmed with played before they are indexed.
std::string clickAt(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Panel 2 shows the material name, the hole diameter and the hole length at scale 2.
::testing::AssertionResult panelShows(const Pixels& px, const char* name, const char* diameter,
                                      const char* length) {
  // Each slot pairs the text's starting x with the cells to compare. Numbers are right-aligned, so
  // expected texts carry leading spaces: the diameter's four characters fill the 80 columns from
  // 250 to 329, and 9 is written as three spaces and a 9. The name's cells run on to 249, so
  // remains of other text after a short name fail too.
  const struct {
    const char* text;
    int x;
    Rect cells;
  } kSlots[] = {{name, 130, {125, 150, 249, 187}},
                {diameter, 250, {250, 150, 329, 187}},
                {length, 400, {400, 150, 459, 187}}};
  for (const auto& slot : kSlots) {
    auto result = sameIn(px, textOnWhite(slot.x, 150, 2, 2, 0, slot.text), {slot.cells});
    // Streaming into the result adds the slot to the pixel message already in it, which is why it
    // is not const.
    if (!result) return result << " in the panel's \"" << slot.text << "\"";
  }
  return ::testing::AssertionSuccess();
}

TEST(MainScreenScale, CellBoundariesSetTheHoleLength) {
  struct Case {
    int x;
    float L;
    bool inGate;
    bool lengthChange;
  };
  // From M16 (D 19, L 130); 10 mm is raised above D to 20.
  const Case kCases[] = {
      {95, 130, false, false}, {96, 20, true, true},    {100, 20, true, true},   {115, 20, true, true},
      {116, 20, true, true},   {125, 20, true, true},   {126, 30, true, true},   {230, 130, true, true},
      {505, 400, true, true},  {506, 410, true, true},  {515, 410, true, true},  {516, 420, true, true},
      {529, 420, true, true},  {530, 130, true, false}, {534, 130, true, false}, {535, 130, false, false},
  };
  // Both 506 and 515 give 410, the ends of a ten-pixel cell, while 516 to 529 give 420. From 530
  // to 534 the press is in the gate but on no cell, so a cycle runs and L stays. At 230 the scale
  // sets the 130 mm that L already has, and that still counts as a length change.
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "x = " << c.x);
    ReplayResult r = runReplay("idle\n" + clickAt(c.x, 630) + "idle\n");
    ASSERT_TRUE(played(r, 2));
    const AppState& s = r.idles[1].state;
    EXPECT_EQ(cycleRan(r.idles[0], r.idles[1]), c.inGate);
    EXPECT_EQ(s.L, c.L);
    // A length change records the offset of the cursor it erases, here the starting 130. Without
    // one the field keeps its initial 0.
    EXPECT_EQ(s.erasedCursorOffset, c.lengthChange ? 130 : 0) << "whether the cycle saw a length change";
    // The cursor stands L pixels right of x 100, except that 420 is drawn at 519 to stay inside
    // the frame.
    const int cursorX = 100 + (c.L == 420 ? 419 : static_cast<int>(c.L));
    EXPECT_TRUE(cursorOnlyAt(r.idles[1].pixels, cursorX));
  }
}

TEST(MainScreenScale, GateReachesIntoThePlotAreaButNotPastTheStrip) {
  struct Case {
    int y;
    bool inGate;
  };
  const Case kCases[] = {{600, false}, {601, true}, {619, true}, {620, true}, {644, true}, {645, false}};
  // The press at x 300 falls on the 200 mm cell, so L shows whether the handler acted: 200 inside
  // the gate, the starting 130 outside.
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "y = " << c.y);
    ReplayResult r = runReplay("idle\n" + clickAt(300, c.y) + "idle\n");
    ASSERT_TRUE(played(r, 2));
    EXPECT_EQ(cycleRan(r.idles[0], r.idles[1]), c.inGate);
    EXPECT_EQ(r.idles[1].state.L, c.inGate ? 200 : 130);
  }
}

TEST(MainScreenScale, ShortHolesAreRaisedToTheNextTenAboveTheDiameter) {
  struct Step {
    const char* input;
    float D, L, erased;
  };
  const Step kSteps[] = {
      {"click 120 630", 19, 20, 130},  // 20 mm is above D 19: kept
      {"key up", 20, 20, 130},         // the arrows leave L alone, even at D = L
      {"key up", 21, 20, 130},         // and with D above L
      {"click 532 630", 21, 30, 130},  // no cell, yet the rule applies; no length change
      {"click 100 630", 21, 30, 30},   // 10 mm raised to 30, a length change
      {"click 140 630", 21, 40, 30},   // a cell above D
  };
  // The steps share one run, so idle i shows the sum of steps 0 to i. The fourth step raises L
  // from 20 to 30 without a length change and leaves the erased offset at 130; the fifth sets 30
  // again as a length change and erases the cursor at 30.
  std::string script;
  for (const Step& s : kSteps) script += std::string(s.input) + "\nidle\n";
  ReplayResult r = runReplay(script);
  ASSERT_TRUE(played(r, std::size(kSteps)));
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    SCOPED_TRACE(::testing::Message() << "step " << i << ": " << kSteps[i].input);
    EXPECT_EQ(r.idles[i].state.D, kSteps[i].D);
    EXPECT_EQ(r.idles[i].state.L, kSteps[i].L);
    EXPECT_EQ(r.idles[i].state.erasedCursorOffset, kSteps[i].erased);
  }

  struct Material {
    const char* cell;
    float L;
  };
  const Material kMaterialsAt10[] = {{"click 580 400", 20},   // M12, D 14.5
                                     {"click 740 440", 30},   // D16, D 20: equal is raised too
                                     {"click 580 320", 10}};  // M8, D 9: 10 mm stays
  // These get a run of their own so that D comes straight from the catalogue. The result is the
  // first multiple of ten strictly above D: 14.5 gives 20, 20 gives 30, and 9 leaves 10 as it is.
  for (const Material& m : kMaterialsAt10) {
    SCOPED_TRACE(m.cell);
    ReplayResult one = runReplay(std::string(m.cell) + "\nclick 100 630\nidle\n");
    ASSERT_TRUE(played(one, 1));
    EXPECT_EQ(one.idles[0].state.L, m.L);
  }
}

// A press point in screen pixels and the name of the entry it must select.
struct GridCell {
  int x, y;
  const char* material;
};

// The centre of every cell (the last row's within the gate), in catalogue order.
constexpr GridCell kCellCentres[] = {
    {580, 320, "M8"},  {580, 360, "M10"}, {580, 400, "M12"}, {580, 440, "M16"}, {580, 480, "M20"},
    {580, 520, "M22"}, {580, 560, "M24"}, {580, 600, "M30"}, {580, 640, "M36"}, {745, 320, "D6"},
    {745, 360, "D10"}, {745, 400, "D13"}, {745, 440, "D16"}, {745, 480, "D19"}, {745, 520, "D22"},
    {745, 560, "D25"}, {717, 600, "D29"}, {773, 600, "D32"}, {717, 640, "D35"}, {773, 640, "D38"},
};

TEST(MainScreenGrid, EveryCellSelectsItsEntryAndHighlightsOnlyItsLabel) {
  // Backwards, so that every press moves the highlight away from another label.
  std::string script = "idle\n";
  for (auto it = std::rbegin(kCellCentres); it != std::rend(kCellCentres); ++it) {
    script += clickAt(it->x, it->y) + "idle\n";
  }
  ReplayResult r = runReplay(script);
  ASSERT_TRUE(played(r, std::size(kCellCentres) + 1));
  for (std::size_t i = 0; i < std::size(kCellCentres); ++i) {
    // Idle 0 precedes the presses, and the script ran the table backwards. So i = 0 pairs idle 1
    // with element 19, D38, and the last pass pairs idle 20 with element 0, M8.
    const GridCell& cell = kCellCentres[std::size(kCellCentres) - 1 - i];
    SCOPED_TRACE(cell.material);
    const IdleSnapshot& s = r.idles[i + 1];
    const MaterialEntry& e = entryNamed(cell.material);
    EXPECT_EQ(s.state.materialName, e.materialName);
    EXPECT_EQ(s.state.D, e.D);
    EXPECT_EQ(s.state.d, e.d);
    EXPECT_EQ(s.state.L, e.L);
    EXPECT_TRUE(highlighted(s.pixels, cell.material));
    EXPECT_TRUE(cycleRan(r.idles[i], s));
  }
}

TEST(MainScreenGrid, SelectionShowsInThePanel) {
  struct Case {
    const char* cell;
    const char *name, *diameter, *length;
  };
  const Case kCases[] = {{"click 580 320", "M8", "   9", " 70"},
                         {"click 580 400", "M12", "14.5", "100"},
                         {"click 773 640", "D38", "  50", "400"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cell);
    ReplayResult r = runReplay(std::string(c.cell) + "\nidle\n");
    ASSERT_TRUE(played(r, 1));
    EXPECT_TRUE(panelShows(r.idles[0].pixels, c.name, c.diameter, c.length));
  }
}

TEST(MainScreenGrid, EdgesGapsAndTheCapsuleColumn) {
  // What a press does: Outside runs no cycle; Gap runs one and leaves no label red; Capsule runs
  // one and keeps the highlight; Selects takes the named entry. The first three keep the selected
  // material.
  enum class Outcome { Outside, Gap, Capsule, Selects };
  struct Case {
    int x, y;
    Outcome outcome;
    // The starting material, so rows that select nothing can leave it out.
    const char* material = "M16";
  };
  using O = Outcome;
  const Case kCases[] = {
      {550, 320, O::Outside},
      {551, 320, O::Selects, "M8"},
      {609, 320, O::Selects, "M8"},
      {610, 320, O::Capsule},
      {611, 320, O::Capsule},
      {650, 480, O::Capsule},
      {689, 320, O::Capsule},
      {690, 320, O::Capsule},
      {691, 320, O::Selects, "D6"},
      {799, 320, O::Selects, "D6"},
      {800, 320, O::Outside},
      {580, 300, O::Outside},
      {580, 301, O::Selects, "M8"},
      {580, 338, O::Selects, "M8"},
      {580, 339, O::Gap},
      {580, 340, O::Gap},
      {580, 341, O::Selects, "M10"},
      {580, 379, O::Gap},
      {580, 380, O::Gap},
      {580, 381, O::Selects, "M12"},
      {580, 619, O::Gap},
      {580, 620, O::Gap},
      {580, 621, O::Selects, "M36"},
      {580, 659, O::Selects, "M36"},
      {580, 660, O::Outside},
      {580, 665, O::Outside},
      {580, 689, O::Outside},
      {745, 560, O::Selects, "D25"},
      {720, 579, O::Gap},
      {720, 580, O::Gap},
      {720, 581, O::Selects, "D29"},
      {744, 600, O::Selects, "D29"},
      {745, 600, O::Gap},
      {746, 600, O::Gap},
      {747, 600, O::Selects, "D32"},
      {720, 619, O::Gap},
      {720, 620, O::Gap},
      {720, 621, O::Selects, "D35"},
      {744, 659, O::Selects, "D35"},
      {745, 640, O::Gap},
      {746, 640, O::Gap},
      {747, 640, O::Selects, "D38"},
      {799, 659, O::Selects, "D38"},
  };
  // The gate covers x 551 to 799 and y 301 to 659. Rows repeat every 40 pixels with a gap of two
  // between them: 301 to 338 is M8, 339 and 340 are gap, 341 starts M10. Only the last two rows of
  // the right column are split at x 745 and 746, so (745, 560) still selects D25 while (745, 600)
  // is a gap.
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    ReplayResult r = runReplay("idle\n" + clickAt(c.x, c.y) + "idle\n");
    ASSERT_TRUE(played(r, 2));
    const IdleSnapshot& s = r.idles[1];
    EXPECT_EQ(s.state.materialName, c.material);
    EXPECT_EQ(cycleRan(r.idles[0], s), c.outcome != O::Outside);
    EXPECT_TRUE(highlighted(s.pixels, c.outcome == O::Gap ? "" : c.material));
  }
}

TEST(MainScreenGrid, GapPressRemovesTheHighlightUntilTheNextSelection) {
  ReplayResult r = runReplay(
      "click 580 480\nclick 580 499\nidle\nclick 650 400\nidle\nkey right\nidle\nclick 745 360\nidle\n");
  ASSERT_TRUE(played(r, 4));
  const char* const kHighlight[] = {"", "", "", "D10"};
  const char* const kSelected[] = {"M20", "M20", "M20", "D10"};
  // The selection and its highlight are separate: after the gap press M20 stays selected with no
  // red label. Neither the capsule press nor the right arrow brings the highlight back, though
  // both run a cycle; choosing D10 does.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.idles[i].state.materialName, kSelected[i]);
    EXPECT_TRUE(highlighted(r.idles[i].pixels, kHighlight[i]));
  }
  EXPECT_EQ(r.idles[0].state.L, 200) << "the gap keeps the selection's length";
  EXPECT_EQ(r.idles[2].state.L, 210);
}

TEST(MainScreenGrid, DraggingOverOtherCellsSelectsOnlyTheFirst) {
  // The drag crosses other cells and the capsule column and ends on a gap. Acting again on a cell
  // would change the material, and acting on the gap would remove the highlight.
  ReplayResult r = runReplay("move 580 480\ndown\n" + whileHeld("move 580 520") + whileHeld("move 580 600") +
                             whileHeld("move 650 500") + whileHeld("move 740 400") +
                             whileHeld("move 580 339") + whileHeld("up") + "idle\n");
  ASSERT_TRUE(played(r, 1));
  EXPECT_EQ(r.idles[0].state.materialName, "M20");
  EXPECT_TRUE(highlighted(r.idles[0].pixels, "M20"));
}

TEST(MainScreenFcButtons, ButtonBoundaries) {
  struct Case {
    int x, y;
    float Fc;
    bool inGate;
  };
  const Case kCases[] = {
      {790, 105, 25, false}, {791, 105, 24, true}, {839, 105, 24, true}, {840, 105, 25, true},
      {850, 105, 25, true},  {860, 105, 25, true}, {861, 105, 26, true}, {909, 105, 26, true},
      {910, 105, 25, false}, {880, 85, 25, false}, {880, 86, 26, true},  {880, 119, 26, true},
      {880, 120, 25, false},
  };
  // From 25, the columns 791 to 839 lower Fc and 861 to 909 raise it. The strip between them
  // belongs to the gate, so a press there runs a cycle without changing the value.
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    ReplayResult r = runReplay("idle\n" + clickAt(c.x, c.y) + "idle\n");
    ASSERT_TRUE(played(r, 2));
    EXPECT_EQ(r.idles[1].state.Fc, c.Fc);
    EXPECT_EQ(cycleRan(r.idles[0], r.idles[1]), c.inGate);
  }
}

TEST(MainScreenFcButtons, StopAt15And35AndStillRedrawTheValue) {
  // Ten presses take Fc from 25 to 35 and twenty take it down to 15, so the single press after
  // each idle meets the limit.
  ReplayResult r = runReplay(repeated("click 880 105", 10) + "idle\nclick 880 105\nidle\n" +
                             repeated("click 815 105", 20) + "idle\nclick 815 105\nidle\n");
  ASSERT_TRUE(played(r, 4));
  const float kFc[] = {35, 35, 15, 15};
  const char* const kShown[] = {" 35", " 35", " 15", " 15"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.idles[i].state.Fc, kFc[i]);
    EXPECT_TRUE(sameIn(r.idles[i].pixels, textOnWhite(830, 95, 1, 1, 0, kShown[i]), {{835, 90, 860, 119}}));
  }
  EXPECT_TRUE(cycleRan(r.idles[0], r.idles[1])) << "[+] at 35";
  EXPECT_TRUE(cycleRan(r.idles[2], r.idles[3])) << "[-] at 15";
}

TEST(MainScreenFcButtons, SecondPressOfADoubleClickDoesNothing) {
  // Each double-click counts once: 25 goes to 26, then two on the other button give 24. Counting
  // both presses would give 27 and then 23.
  ReplayResult r = runReplay("dblclick 880 105\nidle\ndblclick 815 105\ndblclick 815 105\nidle\n");
  ASSERT_TRUE(played(r, 2));
  EXPECT_EQ(r.idles[0].state.Fc, 26);
  EXPECT_EQ(r.idles[1].state.Fc, 24);
}

TEST(MainScreenArrowKeys, LeftArrowStopsAtTheWholeDiameterAndTheScaleRaisesAboveIt) {
  struct Case {
    const char* what;
    const char* setup;
    float stopL;
    float scaleAt20;  // after a press on the 20 mm cell
  };
  const Case kCases[] = {
      {"D16, D 20", "click 745 440\n", 20, 30},
      {"M16, D 19", "", 20, 20},
      {"M16 raised to D 21", "key up\nkey up\n", 30, 30},
      {"M10 lowered to D 11", "click 580 360\nkey down\n", 20, 20},
  };
  // The two rules differ when L equals D: the left arrow may stop there, but the scale must end
  // above D. With D 20 the arrow stops at 20 and the 20 mm cell gives 30. From M16's 130, eleven
  // steps reach 20 and the twelfth already meets the limit.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ReplayResult r = runReplay(std::string(c.setup) + repeated("key left", 12) +
                               "idle\nkey left\nidle\nclick 120 630\nidle\n");
    ASSERT_TRUE(played(r, 3));
    EXPECT_EQ(r.idles[0].state.L, c.stopL);
    EXPECT_EQ(r.idles[1].state.L, c.stopL);
    // Unlike an FC button at its limit, an arrow key at its limit starts no cycle.
    EXPECT_FALSE(cycleRan(r.idles[0], r.idles[1])) << "the left arrow at its limit";
    EXPECT_EQ(r.idles[2].state.L, c.scaleAt20);
  }
}

TEST(MainScreenArrowKeys, UpAndDownChangeOnlyTheDiameterWithinItsLimits) {
  struct Case {
    const char* what;
    std::string script;  // then one more key of the same kind
    const char* key;
    float D;  // where it stops
  };
  const Case kCases[] = {
      {"D6 down", "click 745 320\nkey down\n", "key down", 8},
      {"M8 down", "click 580 320\n", "key down", 9},
      {"M12 down", "click 580 400\nkey down\n", "key down", 13.5f},
      {"M12 up", "click 580 400\n" + repeated("key up", 41), "key up", 55.5f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The script brings D to its limit and one more key must leave it there. Steps are whole
    // millimetres and keep the fraction: 41 presses take M12 from 14.5 to 55.5.
    ReplayResult r = runReplay(c.script + "idle\n" + c.key + "\nidle\n");
    ASSERT_TRUE(played(r, 2));
    EXPECT_EQ(r.idles[0].state.D, c.D);
    EXPECT_EQ(r.idles[1].state.D, c.D);
    EXPECT_FALSE(cycleRan(r.idles[0], r.idles[1])) << "at the limit nothing runs";
    const MaterialEntry& e = entryNamed(r.idles[1].state.materialName.view());
    EXPECT_EQ(r.idles[1].state.L, e.L) << "the diameter keys leave the length alone";
    // Still the initial 0, since selecting a material sets L without a length change as well.
    EXPECT_EQ(r.idles[1].state.erasedCursorOffset, 0) << "and make no length change";
  }
}

TEST(MainScreenArrowKeys, OtherKeysChangeNothing) {
  ReplayResult r = runReplay("idle\nkey x\nkey enter\nkey home\nkey clear\nkey delete\ntype 5a\nidle\n");
  ASSERT_TRUE(played(r, 2));
  // Unchanged values alone would not rule out a needless redraw, so the checkpoint count is
  // compared too.
  EXPECT_FALSE(cycleRan(r.idles[0], r.idles[1]));
  EXPECT_EQ(r.idles[1].state.L, 130);
  EXPECT_EQ(r.idles[1].state.D, 19);
  EXPECT_EQ(r.idles[1].screen, "main");
}

}  // namespace
}  // namespace toneria::mainscreen
