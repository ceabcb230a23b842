// The F2 formula screen, driven through the headless window: its return box and keys, the stored
// picture on the surface, repeated visits, a picture that fails to load, and the main screen after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/screen_test_support.h"
#include "replay/replay_driver.h"
#include "resources/resources.h"

namespace toneria {
namespace {

using namespace screens;

// The stored picture as the screen must show it: 1000 x 690, 8 bits per pixel, bottom row first,
// behind a 40-byte header and a 256-entry colour table.
class StoredPicture {
 public:
  StoredPicture() : data_(findResource(kFormulaImageName)) {}
  bool wellFormed() const {
    return data_.size() == kPixelsAt + 1000u * 690u && u32(4) == 1000 && u32(8) == 690 && data_[14] == 8;
  }
  std::uint32_t colourAt(int x, int y) const {
    const std::uint8_t index = data_[kPixelsAt + static_cast<std::size_t>(689 - y) * 1000 + x];
    const std::size_t entry = 40 + 4u * index;
    return std::uint32_t{data_[entry + 2]} << 16 | std::uint32_t{data_[entry + 1]} << 8 | data_[entry];
  }

 private:
  static constexpr std::size_t kPixelsAt = 40 + 256 * 4;
  std::uint32_t u32(std::size_t at) const {
    return std::uint32_t{data_[at]} | std::uint32_t{data_[at + 1]} << 8 | std::uint32_t{data_[at + 2]} << 16 |
           std::uint32_t{data_[at + 3]} << 24;
  }
  std::span<const std::uint8_t> data_;
};

bool dark(std::uint32_t p) {
  return (p & 0xFF) < 0x40 && (p >> 8 & 0xFF) < 0x40 && (p >> 16) < 0x40;
}

TEST(FormulaScreen, ReturnBoxReactsOnlyStrictlyInsideItsFrame) {
  std::vector<BoxProbe> probes = probesAround(kFormulaReturnBox);
  probes.push_back({100, 300, false});
  probes.push_back({880, 105, false});
  for (const BoxProbe& c : probes) {
    SCOPED_TRACE("click at " + std::to_string(c.x) + "," + std::to_string(c.y));
    ReplayResult r = replay("key f2\nclick " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nidle\n");
    ASSERT_EQ(r.idles.size(), 1u);
    EXPECT_EQ(r.idles[0].screen, c.leaves ? "main" : "formula");
    EXPECT_EQ(r.idles[0].state.Fc, 25) << "a click on the picture reached the FC buttons";
  }
}

TEST(FormulaScreen, HeldButtonLeavesAsSoonAsThePointerIsInsideTheBox) {
  ReplayResult r = replay(
      "key f2\nmove 500 30\nidle\n"  // inside, but the button is up
      "move 500 300\ndown\nidle\n"   // held on the picture
      "move 500 45\nidle\n"          // held on the frame line
      "move 500 44\nidle\n");        // held just inside
  ASSERT_EQ(r.idles.size(), 4u);
  EXPECT_EQ(r.idles[0].screen, "formula");
  EXPECT_EQ(r.idles[1].screen, "formula");
  EXPECT_EQ(r.idles[2].screen, "formula");
  expectFreshMainScreen(r.idles[3], 25);
}

TEST(FormulaScreen, EveryKeyWithACodeLeavesWithoutActingOnTheMainScreen) {
  const char* keys[] = {"x",      "1",     "enter",     "right",  "left",       "up",
                        "down",   "clear", "kp5",       "home",   "shift+home", "ctrl+l",
                        "escape", "tab",   "backspace", "delete", "pageup"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    ReplayResult r = replay(std::string("key f2\nkey ") + key + "\nidle\n");
    ASSERT_EQ(r.idles.size(), 1u);
    expectFreshMainScreen(r.idles[0], 25);
  }
}

TEST(FormulaScreen, FunctionKeysDoNothingWhileShownAndWorkAfterwards) {
  ReplayResult r = replay(
      "key f2\nkey f1\nkey f2\nidle\n"
      "key x\nidle\n"
      "key f1\nidle\nkey x\n"
      "key f2\nidle\n");
  ASSERT_EQ(r.idles.size(), 4u);
  EXPECT_EQ(r.idles[0].screen, "formula");
  EXPECT_FALSE(r.idles[0].hookF1);
  EXPECT_FALSE(r.idles[0].hookF2);
  expectFreshMainScreen(r.idles[1], 25);  // the lost presses open nothing on their own
  EXPECT_EQ(r.idles[2].screen, "help");
  EXPECT_EQ(r.idles[3].screen, "formula");
}

TEST(FormulaScreen, KeyTypedBeforeF2EndsTheScreenAtItsFirstPass) {
  // The right arrow lands inside the cycle started by the up arrow, F2 right after it.
  ReplayResult r = replay("key up\nafter 200\nkey right\nafter 30\nkey f2\nidle\n");
  ASSERT_EQ(r.idles.size(), 1u);
  expectFreshMainScreen(r.idles[0], 25);
}

TEST(FormulaScreen, ClosingTheWindowEndsTheProgram) {
  ReplayResult r = replay("key f2\nclose\nkey x\nidle\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.idles.empty());
}

TEST(FormulaScreen, KeepsFcAndPutsDBackTo19) {
  ReplayResult r = replay(
      "click 880 105\nclick 880 105\n"
      "key up\nkey up\nkey up\nkey up\nkey up\nkey up\nidle\n"
      "key f2\nidle\nkey x\nidle\n");
  ASSERT_EQ(r.idles.size(), 3u);
  EXPECT_EQ(r.idles[0].state.D, 25);
  EXPECT_EQ(r.idles[1].screen, "formula");
  expectFreshMainScreen(r.idles[2], 27);
}

TEST(FormulaScreen, ShowsTheStoredPictureUnscaledAtTheOrigin) {
  StoredPicture picture;
  ASSERT_TRUE(picture.wellFormed());
  ReplayResult r = replay("key f2\nidle\n");
  ASSERT_EQ(r.idles.size(), 1u);
  const IdleSnapshot& s = r.idles[0];
  ASSERT_EQ(s.screen, "formula");
  int differing = 0, boxForeign = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t p = pixelAt(s, x, y);
      if (!kFormulaReturnBox.holds(x, y)) {
        differing += p != picture.colourAt(x, y) ? 1 : 0;
      } else if (p != picture.colourAt(x, y) && p != kDarkRedRgb) {
        ++boxForeign;  // the box and its label draw only in dark red over the picture
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(boxForeign, 0);
}

TEST(FormulaScreen, ReturnBoxIsADarkRedFrameWithItsLabel) {
  ReplayResult r = replay("key f2\nidle\n");
  ASSERT_EQ(r.idles.size(), 1u);
  const IdleSnapshot& s = r.idles[0];
  const Rect& b = kFormulaReturnBox;
  EXPECT_EQ(framePixels(s, b, kDarkRedRgb), 2 * b.width() + 2 * (b.height() - 2));
  int label = 0;
  for (int y = 20; y <= 39; ++y) {
    for (int x = 450; x <= 569; ++x) label += pixelAt(s, x, y) == kDarkRedRgb;  // six full-width cells
  }
  EXPECT_GT(label, 150);
}

TEST(FormulaScreen, PictureFramesStandAtTheirRectangles) {
  StoredPicture picture;
  ASSERT_TRUE(picture.wellFormed());
  if (!dark(picture.colourAt(56, 59))) GTEST_SKIP() << "the stored picture is still the blank placeholder";
  ReplayResult r = replay("key f2\nidle\n");
  ASSERT_EQ(r.idles.size(), 1u);
  const IdleSnapshot& s = r.idles[0];
  const Rect frames[] = {{56, 59, 932, 239}, {56, 266, 932, 463}, {58, 489, 934, 612}};
  for (const Rect& f : frames) {
    SCOPED_TRACE("frame at " + std::to_string(f.x1) + "," + std::to_string(f.y1));
    int offLine = 0;
    for (int x = f.x1; x <= f.x2; ++x) offLine += !dark(pixelAt(s, x, f.y1)) + !dark(pixelAt(s, x, f.y2));
    for (int y = f.y1 + 1; y < f.y2; ++y) offLine += !dark(pixelAt(s, f.x1, y)) + !dark(pixelAt(s, f.x2, y));
    EXPECT_EQ(offLine, 0);
    // One pixel wide: the rows and columns just outside are blank.
    const int mx = (f.x1 + f.x2) / 2, my = (f.y1 + f.y2) / 2;
    EXPECT_EQ(pixelAt(s, mx, f.y1 - 1), kWhiteRgb);
    EXPECT_EQ(pixelAt(s, mx, f.y2 + 1), kWhiteRgb);
    EXPECT_EQ(pixelAt(s, f.x1 - 1, my), kWhiteRgb);
    EXPECT_EQ(pixelAt(s, f.x2 + 1, my), kWhiteRgb);
  }
  // The band above the first frame is blank apart from the return box.
  int foreign = 0;
  for (int y = 0; y < 59; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t p = pixelAt(s, x, y);
      foreign += p != kWhiteRgb && !(kFormulaReturnBox.holds(x, y) && p == kDarkRedRgb);
    }
  }
  EXPECT_EQ(foreign, 0);
}

TEST(FormulaScreen, EveryVisitShowsTheSamePicture) {
  std::string script;
  for (int visit = 0; visit < 5; ++visit) script += "key f2\nidle\nkey x\n";
  ReplayResult r = replay(script + "idle\n");
  ASSERT_EQ(r.idles.size(), 6u);
  ASSERT_EQ(r.idles[0].screen, "formula");
  for (int visit = 1; visit < 5; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit + 1));
    EXPECT_EQ(r.idles[visit].screen, "formula");
    EXPECT_TRUE(r.idles[visit].pixels == r.idles[0].pixels);
  }
  expectFreshMainScreen(r.idles[5], 25);
}

TEST(FormulaScreen, FailingLoadRestartsTheMainScreenAndTheKeysStillWork) {
  ReplayResult fresh = replay("idle\n");
  ReplayResult r = replay(
      "key up\nfail image\nkey f2\nidle\n"
      "key f1\nidle\nkey x\n"
      "key f2\nidle\n");
  ASSERT_EQ(fresh.idles.size(), 1u);
  ASSERT_EQ(r.idles.size(), 3u);
  expectFreshMainScreen(r.idles[0], 25);
  // Cleared and rebuilt: nothing of the formula screen or of the raised D is left on the surface.
  EXPECT_TRUE(r.idles[0].pixels == fresh.idles[0].pixels);
  EXPECT_EQ(r.idles[1].screen, "help");
  EXPECT_EQ(r.idles[2].screen, "formula");  // the next visit loads the picture again
}

}  // namespace
}  // namespace toneria
