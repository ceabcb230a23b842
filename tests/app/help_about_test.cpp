// The F1 help overlay and the about screen behind it, driven through the headless window: how they
// are left, what they ignore, what they draw and what the main screen looks like after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/screen_test_support.h"
#include "replay/replay_driver.h"

namespace toneria {
namespace {

using namespace screens;

// Boxes may reach below the surface, as the covers do; only the surface's part is counted.
template <typename Pred>
int countPixels(const IdleSnapshot& s, const Rect& b, Pred pred) {
  int n = 0;
  for (int y = std::max(b.y1, 0); y <= std::min(b.y2, kHeight - 1); ++y) {
    for (int x = std::max(b.x1, 0); x <= std::min(b.x2, kWidth - 1); ++x) n += pred(pixelAt(s, x, y)) ? 1 : 0;
  }
  return n;
}

int inkIn(const IdleSnapshot& s, const Rect& b) {
  return countPixels(s, b, [](std::uint32_t p) { return p != kWhiteRgb; });
}

int differingPixels(const IdleSnapshot& a, const IdleSnapshot& b, const Rect& box) {
  int n = 0;
  for (int y = std::max(box.y1, 0); y <= std::min(box.y2, kHeight - 1); ++y) {
    for (int x = std::max(box.x1, 0); x <= std::min(box.x2, kWidth - 1); ++x) {
      n += pixelAt(a, x, y) != pixelAt(b, x, y) ? 1 : 0;
    }
  }
  return n;
}

TEST(HelpOverlay, ReturnBoxReactsOnlyStrictlyInsideItsFrame) {
  std::vector<BoxProbe> probes = probesAround(kHelpReturnBox);
  probes.push_back({100, 300, false});
  for (const BoxProbe& c : probes) {
    SCOPED_TRACE("click at " + std::to_string(c.x) + "," + std::to_string(c.y));
    ReplayResult r = replay("key f1\nclick " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nidle\n");
    ASSERT_EQ(r.idles.size(), 1u);
    EXPECT_EQ(r.idles[0].screen, c.leaves ? "main" : "help");
  }
}

TEST(HelpOverlay, MainScreenControlsUnderItDoNothing) {
  // The grid, the FC buttons and the hole-length scale stay visible but must not act.
  ReplayResult r = replay(
      "key f1\nclick 580 480\nclick 880 105\nclick 300 630\nidle\n"
      "key x\nidle\n");
  ASSERT_EQ(r.idles.size(), 2u);
  EXPECT_EQ(r.idles[0].screen, "help");
  EXPECT_EQ(r.idles[0].state.Fc, 25);
  expectFreshMainScreen(r.idles[1], 25);
}

TEST(HelpOverlay, HeldButtonLeavesAsSoonAsThePointerIsInsideTheBox) {
  ReplayResult r = replay(
      "key f1\nmove 300 50\nidle\n"  // inside, but the button is up
      "move 100 300\ndown\nidle\n"   // held outside
      "move 230 50\nidle\n"          // held on the frame line
      "move 231 50\nidle\n");        // held just inside
  ASSERT_EQ(r.idles.size(), 4u);
  EXPECT_EQ(r.idles[0].screen, "help");
  EXPECT_EQ(r.idles[1].screen, "help");
  EXPECT_EQ(r.idles[2].screen, "help");
  expectFreshMainScreen(r.idles[3], 25);
}

TEST(HelpOverlay, KeyCode12OpensTheAboutScreen) {
  for (const char* key : {"clear", "kp5", "shift+home", "ctrl+l"}) {
    SCOPED_TRACE(key);
    ReplayResult r = replay(std::string("key f1\nkey ") + key + "\nidle\n");
    ASSERT_EQ(r.idles.size(), 1u);
    const IdleSnapshot& s = r.idles[0];
    EXPECT_EQ(s.screen, "about");
    EXPECT_FALSE(s.hookF1);
    EXPECT_FALSE(s.hookF2);
  }
}

TEST(HelpOverlay, AnyOtherKeyLeavesWithoutActingOnTheMainScreen) {
  // Home alone is code 11, not the about key; the arrows must not also move L or D afterwards.
  for (const char* key : {"x", "enter", "right", "left", "up", "down", "home", "escape", "delete", "1"}) {
    SCOPED_TRACE(key);
    ReplayResult r = replay(std::string("key f1\nkey ") + key + "\nidle\n");
    ASSERT_EQ(r.idles.size(), 1u);
    expectFreshMainScreen(r.idles[0], 25);
  }
}

TEST(HelpOverlay, FunctionKeysPressedInsideAreLost) {
  ReplayResult r = replay(
      "key f1\nkey f2\nkey f1\nidle\n"
      "key x\nidle\n");
  ASSERT_EQ(r.idles.size(), 2u);
  EXPECT_EQ(r.idles[0].screen, "help");
  EXPECT_FALSE(r.idles[0].hookF1);
  EXPECT_FALSE(r.idles[0].hookF2);
  // Neither press may survive the overlay and open a screen on its own.
  expectFreshMainScreen(r.idles[1], 25);
}

TEST(HelpOverlay, ArrowTypedBeforeF1IsTheFirstKeyTheOverlayReads) {
  // The up arrow starts a cycle (D 20); the right arrow and F1 land inside it, before the wait loop
  // can read the arrow. The overlay must take the arrow at its first pass and close without waiting.
  for (int at : {50, 500}) {
    SCOPED_TRACE("arrow at checkpoint +" + std::to_string(at));
    const std::string lead = "key up\nafter " + std::to_string(at) + "\nkey right\n";
    ReplayResult control = replay(lead + "idle\n");
    ASSERT_EQ(control.idles.size(), 1u);
    EXPECT_EQ(control.idles[0].state.D, 20);
    EXPECT_EQ(control.idles[0].state.L, 140);

    ReplayResult r = replay(lead + "after 30\nkey f1\nidle\n");
    ASSERT_EQ(r.idles.size(), 1u);
    expectFreshMainScreen(r.idles[0], 25);
  }
}

TEST(HelpOverlay, F1InTheMiddleOfACycleEndsInACompleteFreshMainScreen) {
  // F1 lands while the cycle of a right-arrow press is drawing; after the overlay nothing of the
  // half-drawn screen or of the moved cursor may be left.
  ReplayResult fresh = replay("idle\n");
  ASSERT_EQ(fresh.idles.size(), 1u);
  for (int at : {30, 300, 800}) {
    SCOPED_TRACE("F1 at checkpoint +" + std::to_string(at));
    ReplayResult r = replay("key right\nafter " + std::to_string(at) + "\nkey f1\nidle\nkey x\nidle\n");
    ASSERT_EQ(r.idles.size(), 2u);
    EXPECT_EQ(r.idles[0].screen, "help");
    expectFreshMainScreen(r.idles[1], 25);
    EXPECT_TRUE(r.idles[1].pixels == fresh.idles[0].pixels);
  }
}

TEST(HelpOverlay, ClosingTheWindowEndsTheProgramFromEitherScreen) {
  for (const char* screen : {"key f1\n", "key f1\nkey clear\n"}) {
    SCOPED_TRACE(screen);
    ReplayResult r = replay(std::string(screen) + "close\nkey x\nidle\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.idles.empty());
  }
}

TEST(HelpOverlay, KeepsFcAndPutsTheMaterialBackToM16) {
  ReplayResult r = replay(
      "click 880 105\nclick 880 105\nclick 880 105\nclick 880 105\nclick 880 105\n"
      "click 740 560\nidle\n"
      "key f1\nidle\nkey x\nidle\n");
  ASSERT_EQ(r.idles.size(), 3u);
  EXPECT_EQ(r.idles[0].state.Fc, 30);
  EXPECT_EQ(r.idles[0].state.materialName, "D25");
  EXPECT_EQ(r.idles[1].screen, "help");
  expectFreshMainScreen(r.idles[2], 30);
}

TEST(HelpOverlay, FunctionKeysWorkAgainAfterEveryWayOut) {
  const char* exits[] = {"key x\n", "click 440 50\n", "key clear\nkey clear\n"};
  for (const char* exit : exits) {
    SCOPED_TRACE(exit);
    ReplayResult r = replay(std::string("key f1\n") + exit +
                            "idle\n"
                            "key f1\nidle\nkey x\n"
                            "key f2\nidle\n");
    ASSERT_EQ(r.idles.size(), 3u);
    expectFreshMainScreen(r.idles[0], 25);
    EXPECT_EQ(r.idles[1].screen, "help");
    EXPECT_EQ(r.idles[2].screen, "formula");
  }
}

class HelpOverlayPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    result = replay("idle\nkey f1\nidle\n");
    ASSERT_EQ(result.idles.size(), 2u);
    ASSERT_EQ(result.idles[1].screen, "help");
  }
  const IdleSnapshot& main() const { return result.idles[0]; }
  const IdleSnapshot& help() const { return result.idles[1]; }
  ReplayResult result;
};

TEST_F(HelpOverlayPixels, EachCoverWhitensWhatItCovers) {
  // One probe per cover, inside it, where nothing of the overlay is drawn later and no other cover
  // reaches, so a missing or misplaced cover shows as ink left over from the main screen.
  struct Probe {
    int cover;
    Rect box;
  };
  const Probe probes[] = {
      {1, {510, 196, 530, 619}},   // right of the legend: the curves' ends, both frames
      {1, {101, 221, 240, 238}},   // the anchor bar under the heading
      {2, {0, 620, 105, 639}},     // the baseline tick and the frames' corner
      {3, {131, 660, 547, 700}},   // the rule under the graph
      {4, {106, 640, 130, 659}},   // the end of the axis caption
      {5, {114, 128, 299, 187}},   // material name and panel header
      {6, {735, 129, 859, 259}},   // both strength values, the tops of the bond value's digits too
      {6, {735, 129, 965, 138}},   // no fringe of the bond value above the cover's old edge
      {7, {910, 350, 965, 453}},   // long-term values and their legend lines
      {8, {910, 550, 965, 653}},   // short-term values and their legend lines
      {9, {0, 0, 229, 122}},       // the F1 and F2 hints, the start of the title
      {9, {651, 0, 750, 122}},     // the end of the title
      {10, {612, 320, 688, 338}},  // the first capsule row
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE("cover " + std::to_string(p.cover));
    EXPECT_GT(inkIn(main(), p.box), 0) << "probe shows nothing on the main screen";
    EXPECT_EQ(inkIn(help(), p.box), 0);
  }
}

TEST_F(HelpOverlayPixels, UncoveredPartsStayAsTheyWere) {
  const Rect kept[] = {
      {550, 339, 800, 662},  // the material grid below the covered capsule row
      {760, 90, 999, 120},   // the FC control
      {131, 620, 547, 659},  // the hole-length scale and its labels
      {810, 270, 970, 349},  // the long-term frame and heading
  };
  for (const Rect& b : kept) {
    SCOPED_TRACE(std::to_string(b.x1) + "," + std::to_string(b.y1));
    EXPECT_EQ(differingPixels(main(), help(), b), 0);
  }
}

TEST_F(HelpOverlayPixels, ReturnBoxIsADarkRedFrame) {
  auto darkRed = [](std::uint32_t p) { return p == kDarkRedRgb; };
  const Rect& b = kHelpReturnBox;
  const int frame = 2 * b.width() + 2 * (b.height() - 2);
  EXPECT_EQ(framePixels(help(), b, kDarkRedRgb), frame);
  // Left of the result boxes (whose headings are dark red too) nothing else is: the box is an
  // outline, and the texts are black.
  EXPECT_EQ(countPixels(help(), {0, 0, 805, 679}, darkRed), frame);
}

TEST_F(HelpOverlayPixels, MarkersHeadingAndLegendAreInkedInBlack) {
  auto black = [](std::uint32_t p) { return p == kBlackRgb; };
  const Rect markers[] = {
      {630, 280, 669, 319}, {300, 140, 339, 179}, {860, 170, 899, 209},
      {870, 360, 909, 399}, {870, 560, 909, 599}, {440, 90, 479, 122},
  };
  for (const Rect& m : markers) {
    SCOPED_TRACE("marker at " + std::to_string(m.x1) + "," + std::to_string(m.y1));
    EXPECT_GT(countPixels(help(), m, black), 40);
  }
  EXPECT_GT(countPixels(help(), {80, 200, 179, 219}, black), 40);  // the heading
  EXPECT_GT(countPixels(help(), {250, 40, 629, 59}, black), 200);  // the return hint
  for (int y : {240, 270, 310, 340, 380, 410, 450, 490, 530, 560}) {
    SCOPED_TRACE("legend row " + std::to_string(y));
    EXPECT_GT(countPixels(help(), {100, y, 519, y + 19}, black), 100);
  }
  // Between the legend rows the covered graph stays blank.
  EXPECT_EQ(inkIn(help(), {100, 260, 519, 269}), 0);
  EXPECT_EQ(inkIn(help(), {100, 580, 519, 619}), 0);
}

TEST(AboutScreen, OnlyKeyCode12Returns) {
  // Fc 27 and D25 before F1: the about screen returns to Fc 27 with M16.
  const std::string ignored =
      "click 300 50\nclick 200 370\nkey right\nkey up\nkey enter\nkey x\nkey escape\nkey home\n"
      "key f1\nkey f2\n";
  for (const char* back : {"clear", "kp5", "shift+home", "ctrl+l"}) {
    SCOPED_TRACE(back);
    ReplayResult r = replay("click 880 105\nclick 880 105\nclick 740 560\nidle\nkey f1\nkey clear\n" +
                            ignored + "idle\nkey " + back + "\nidle\n");
    ASSERT_EQ(r.idles.size(), 3u);
    EXPECT_EQ(r.idles[0].state.materialName, "D25");
    EXPECT_EQ(r.idles[1].screen, "about");
    EXPECT_FALSE(r.idles[1].hookF1);
    EXPECT_FALSE(r.idles[1].hookF2);
    expectFreshMainScreen(r.idles[2], 27);
  }
}

TEST(AboutScreen, ShowsOnlyTheVersionAndMakerLines) {
  ReplayResult r = replay("key f1\nkey clear\nidle\n");
  ASSERT_EQ(r.idles.size(), 1u);
  const IdleSnapshot& s = r.idles[0];
  ASSERT_EQ(s.screen, "about");
  const Rect version{200, 370, 409, 389};  // 21 half-width cells at 1 x 1
  const Rect maker{200, 470, 439, 489};    // 6 full-width cells at 2 x 1
  EXPECT_GT(inkIn(s, version), 200);
  EXPECT_GT(inkIn(s, maker), 200);
  EXPECT_GT(inkIn(s, {330, 470, 439, 489}), 50) << "the maker line is not stretched to twice the width";
  int stray = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inLine = (x >= version.x1 && x <= version.x2 && y >= version.y1 && y <= version.y2) ||
                          (x >= maker.x1 && x <= maker.x2 && y >= maker.y1 && y <= maker.y2);
      const std::uint32_t p = pixelAt(s, x, y);
      if (inLine ? (p != kWhiteRgb && p != kBlackRgb) : p != kWhiteRgb) ++stray;
    }
  }
  EXPECT_EQ(stray, 0);
}

}  // namespace
}  // namespace toneria
