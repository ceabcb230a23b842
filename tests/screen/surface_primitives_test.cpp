#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "screen/surface.h"
#include "surface_test_support.h"

namespace toneria {
namespace {

using testing::PixelSet;
using testing::pixelsNot;
using testing::snapshot;

constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;

TEST(Colours, TableOfSixteenAndNothingElse) {
  const std::uint32_t expected[16] = {0x000000, 0x808080, 0x000080, 0x0000FF, 0x800000, 0xFF0000,
                                      0x800080, 0xFF00FF, 0x008000, 0x00FF00, 0x008080, 0x00FFFF,
                                      0x808000, 0xFFFF00, 0xC0C0C0, 0xFFFFFF};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(colourRgb(c), expected[c]) << c;
  EXPECT_THROW(colourRgb(-1), std::out_of_range);
  EXPECT_THROW(colourRgb(16), std::out_of_range);
}

TEST(Colours, OutOfRangeColourThrowsFromEveryCallAndDrawsNothing) {
  Surface surface(20, 20);
  // drawText without a glyph source throws std::logic_error, which EXPECT_THROW does not accept in
  // place of the derived std::out_of_range.
  surface.setGlyphSource(&testing::sharedGlyphs());
  // Each entry puts the bad value into one colour argument and keeps the others valid, so calls
  // with several colours appear once for each of them.
  const std::function<void(int)> calls[] = {
      [&](int c) { surface.drawText(0, 0, 1, 1, c, "M"); },
      [&](int c) { surface.drawLine(0, 0, 10, 10, c); },
      [&](int c) { surface.drawLine(0, 0, 10, 10, c, LineStyle::Dotted); },
      [&](int c) { surface.drawBox(1, 1, 8, 8, c); },
      [&](int c) { surface.fillBox(1, 1, 8, 8, c); },
      [&](int c) { surface.floodFill(5, 5, c, 0); },
      [&](int c) { surface.floodFill(5, 5, 0, c); },
      [&](int c) { surface.plotPoint(3, 3, c); },
      [&](int c) { surface.setColours(c, 0, 0); },
      [&](int c) { surface.setColours(15, c, 0); },
      [&](int c) { surface.setColours(15, 0, c); },
  };
  const auto before = snapshot(surface);
  for (int bad : {-1, 16, 255}) {
    for (const auto& call : calls) EXPECT_THROW(call(bad), std::out_of_range) << bad;
  }
  EXPECT_EQ(snapshot(surface), before);
  // A colour stored by setColours would not show in the pixels. Only the call with the bad value
  // in the middle could leave the foreground different from 0.
  EXPECT_EQ(surface.foreground(), 0);
}

TEST(Colours, DefaultsAndSetColours) {
  Surface surface(4, 3);
  EXPECT_EQ(pixelsNot(surface, kWhiteRgb), PixelSet{});
  surface.drawLine(0, 0, 3, 0);
  EXPECT_EQ(surface.pixel(2, 0), 0x000000u);
  // Background 2, foreground 5: clearing gives entry 2 of the table, 0x000080, and the box drawn
  // without a colour gives entry 5, 0xFF0000. The point at (1, 1) lies inside the outline and
  // names its own colour 9.
  surface.setColours(2, 5, 9);
  surface.clearWindow();
  EXPECT_EQ(pixelsNot(surface, 0x000080), PixelSet{});
  surface.drawBox(0, 0, 3, 2);
  surface.plotPoint(1, 1, 9);
  EXPECT_EQ(surface.pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(surface.pixel(1, 1), 0x00FF00u);
}

// The nearest pixel, halves going up, for every primitive alike.
TEST(Rounding, FractionsGoToTheNearestPixelHalvesUp) {
  struct Case {
    float x, y;
    int px, py;
  };
  // Adding 0.5 and taking the floor gives these results: 2.49 becomes 2, and -0.5 becomes 0.
  // Rounding halves away from zero would send -0.5 to -1 and lose the pixel at the edge.
  const Case cases[] = {{2.5f, 3.49f, 3, 3},
                        {2.49f, 3.5f, 2, 4},
                        {-0.5f, 0.0f, 0, 0},
                        {0.0f, -0.5f, 0, 0},
                        {1.51f, 1.2f, 2, 1}};
  for (const Case& c : cases) {
    // One surface per primitive, since on a shared one a pixel set by one call would hide that
    // another missed it.
    Surface points(6, 6), boxes(6, 6), lines(6, 6);
    points.plotPoint(c.x, c.y, 0);
    boxes.fillBox(c.x, c.y, c.x, c.y, 0);
    lines.drawLine(c.x, c.y, c.x, c.y, 0);
    const PixelSet expected{{c.px, c.py}};
    EXPECT_EQ(pixelsNot(points, kWhiteRgb), expected) << c.x << "," << c.y;
    EXPECT_EQ(pixelsNot(boxes, kWhiteRgb), expected) << c.x << "," << c.y;
    EXPECT_EQ(pixelsNot(lines, kWhiteRgb), expected) << c.x << "," << c.y;
  }
  Surface surface(6, 6);
  surface.plotPoint(-0.51f, 2, 0);  // rounds to -1: off the surface
  EXPECT_EQ(pixelsNot(surface, kWhiteRgb), PixelSet{});
  // NaN and infinity have no nearest pixel, and converting them to an int is undefined in C++, so
  // an exception is required here.
  EXPECT_THROW(surface.plotPoint(NAN, 1, 0), std::domain_error);
  EXPECT_THROW(surface.drawLine(0, 0, INFINITY, 1), std::domain_error);
}

TEST(Boxes, OutlineAndFillIncludeBothCornersInEitherOrder) {
  // The same rectangle named by each of its four corners first. It is 6 by 4 pixels: 24 filled, 16
  // in the outline.
  const int corners[][4] = {{2, 1, 7, 4}, {7, 4, 2, 1}, {7, 1, 2, 4}, {2, 4, 7, 1}};
  for (const auto& c : corners) {
    Surface outline(10, 6), filled(10, 6);
    outline.drawBox(c[0], c[1], c[2], c[3], 0);
    filled.fillBox(c[0], c[1], c[2], c[3], 0);
    PixelSet expectedOutline, expectedFill;
    for (int y = 1; y <= 4; ++y) {
      for (int x = 2; x <= 7; ++x) {
        expectedFill.insert({x, y});
        if (x == 2 || x == 7 || y == 1 || y == 4) expectedOutline.insert({x, y});
      }
    }
    EXPECT_EQ(pixelsNot(outline, kWhiteRgb), expectedOutline);
    EXPECT_EQ(pixelsNot(filled, kWhiteRgb), expectedFill);
  }
  Surface thin(10, 6);
  thin.drawBox(3, 2, 3, 2, 0);  // a degenerate box is its one pixel
  EXPECT_EQ(pixelsNot(thin, kWhiteRgb), (PixelSet{{3, 2}}));
}

// The surface is 41 pixels wide and high so that (20, 20) is its exact middle. The returned set
// does not show the order of drawing or a pixel drawn twice.
PixelSet linePixels(int x1, int y1, int x2, int y2, LineStyle style = LineStyle::Solid) {
  Surface surface(41, 41);
  surface.drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                   static_cast<float>(y2), 0, style);
  return pixelsNot(surface, kWhiteRgb);
}

// Every octant and both axes and diagonals, from the middle of the surface.
TEST(Lines, EveryOctantIsAThinConnectedBestFitInBothOrders) {
  const int ends[][2] = {{38, 25}, {25, 38}, {15, 38}, {2, 25},  {2, 15}, {15, 2},  {25, 2},
                         {38, 15}, {38, 20}, {20, 38}, {2, 20},  {20, 2}, {35, 35}, {5, 35},
                         {5, 5},   {35, 5},  {21, 40}, {40, 21}, {20, 20}};
  const int x0 = 20, y0 = 20;
  for (const auto& end : ends) {
    const int x1 = end[0], y1 = end[1];
    SCOPED_TRACE(::testing::Message() << "to " << x1 << "," << y1);
    const PixelSet forward = linePixels(x0, y0, x1, y1);
    // The half-pixel check below cannot settle ties: towards (21, 40) the ideal x at y = 30 is
    // 20.5, so 20 and 21 both pass. Comparing both directions requires the same choice from either
    // end.
    EXPECT_EQ(linePixels(x1, y1, x0, y0), forward);
    const int dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    ASSERT_EQ(forward.size(), static_cast<std::size_t>(steps + 1));
    EXPECT_TRUE(forward.count({x0, y0}) && forward.count({x1, y1}));
    std::set<int> majors;
    for (const auto& [x, y] : forward) majors.insert(xMajor ? x : y);
    // As many different major coordinates as pixels means no column, or row for a steep line,
    // holds two of them.
    EXPECT_EQ(majors.size(), forward.size());
    for (const auto& [x, y] : forward) {
      // One pixel per step of the major axis, within half a pixel of the ideal line.
      if (steps == 0) continue;
      // The divisor is the longer of the two distances, so it is not zero once steps is not.
      // Towards (38, 25), the pixel at x = 29 has t = 9 / 18 = 0.5 and an ideal y of 22.5.
      const double t = xMajor ? static_cast<double>(x - x0) / dx : static_cast<double>(y - y0) / dy;
      const double ideal = xMajor ? y0 + t * dy : x0 + t * dx;
      EXPECT_LE(std::abs((xMajor ? y : x) - ideal), 0.5) << x << "," << y;
    }
  }
}

// Two steps on, two off, so step n is drawn when n % 4 is below 2. From 10 down to 0, steps 0 and
// 1 are x = 10 and 9, and step 10 at x = 0 is off. Unlike a solid line, a dotted one therefore
// depends on which end comes first.
TEST(Lines, DottedPatternCountsFromTheFirstPointGiven) {
  auto row = [](int x1, int x2) {
    std::set<int> xs;
    for (const auto& [x, y] : linePixels(x1, 5, x2, 5, LineStyle::Dotted)) xs.insert(x);
    return xs;
  };
  EXPECT_EQ(row(10, 0), (std::set<int>{10, 9, 6, 5, 2, 1}));
  EXPECT_EQ(row(0, 10), (std::set<int>{0, 1, 4, 5, 8, 9}));
  // Steps cut off at the left edge still count: -3 and -2 are on, -1 and 0 off.
  Surface surface(12, 3);
  surface.drawLine(-3, 1, 11, 1, 0, LineStyle::Dotted);
  PixelSet expected;
  for (int x : {1, 2, 5, 6, 9, 10}) expected.insert({x, 1});
  EXPECT_EQ(pixelsNot(surface, kWhiteRgb), expected);
}

// Drawn again in white, a dotted line takes away its dots and nothing else, also where other
// drawings cross it: gaps are never touched.
TEST(Lines, DottedLineErasedInWhiteRemovesExactlyItsDots) {
  // The first two are one segment in both directions, and the last begins and ends outside the
  // surface, so the pattern must keep its phase through clipping at both sides.
  const float lines[][4] = {
      {3, 3, 37, 30}, {37, 30, 3, 3}, {20, 1, 22, 39}, {1, 20, 39, 20}, {-5, 10, 50, 14}};
  for (const auto& l : lines) {
    Surface surface(41, 41);
    surface.drawLine(l[0], l[1], l[2], l[3], 4, LineStyle::Dotted);
    surface.drawLine(l[0], l[1], l[2], l[3], 15, LineStyle::Dotted);
    EXPECT_EQ(pixelsNot(surface, kWhiteRgb), PixelSet{});

    Surface busy(41, 41);
    busy.setColours(10, 0, 0);
    busy.clearWindow();
    busy.drawLine(0, 40, 40, 0, 5);
    busy.fillBox(15, 15, 25, 25, 13);
    const auto before = snapshot(busy);
    busy.drawLine(l[0], l[1], l[2], l[3], 4, LineStyle::Dotted);
    const auto dotted = snapshot(busy);
    busy.drawLine(l[0], l[1], l[2], l[3], 15, LineStyle::Dotted);
    for (std::size_t i = 0; i < before.size(); ++i) {
      const bool dot = dotted[i] == colourRgb(4);
      EXPECT_EQ(busy.pixels()[i], dot ? kWhiteRgb : before[i]) << "pixel " << i;
    }
  }
}

TEST(Checkpoint, PassedBeforeEveryDrawingCall) {
  // A host whose checkpoint throws: if the call drew before its checkpoint, the surface would change.
  struct RefusingHost : SurfaceHost {
    int count = 0;
    void checkpoint() override {
      ++count;
      throw std::runtime_error("checkpoint");
    }
  };
  Surface surface(30, 30);
  surface.setGlyphSource(&testing::sharedGlyphs());
  const ImageHandle image = surface.createImage();
  surface.loadImage(image, "FORMULA");
  // The host comes after loadImage because that call passes a checkpoint too, and would throw
  // during the preparation.
  RefusingHost host;
  surface.setHost(&host);
  // Clears what the preparation may have marked, so the last check speaks only for the refused
  // calls.
  surface.takeDirty();
  const std::function<void()> calls[] = {
      [&] { surface.drawText(0, 0, 1, 1, 0, "KN"); },
      [&] { surface.drawText(0, 0, 1, 1, "KN"); },
      [&] { surface.drawLine(0, 0, 9, 9, 0); },
      [&] { surface.drawLine(0, 0, 9, 9); },
      [&] { surface.drawBox(0, 0, 9, 9, 0); },
      [&] { surface.drawBox(0, 0, 9, 9); },
      [&] { surface.fillBox(0, 0, 9, 9, 0); },
      [&] { surface.floodFill(5, 5, 0, 4); },
      [&] { surface.plotPoint(1, 1, 0); },
      [&] { surface.clearWindow(); },
      [&] { surface.showImage(image, -500, -300); },
      [&] { surface.loadImage(image, "nothing"); },
  };
  surface.setColours(2, 0, 0);  // clearWindow would show
  const auto before = snapshot(surface);
  int expected = 0;
  for (const auto& call : calls) {
    EXPECT_THROW(call(), std::runtime_error);
    // The count shows that the exception came from the checkpoint, reached once, and not from a
    // runtime_error the call raised for a reason of its own.
    EXPECT_EQ(host.count, ++expected);
  }
  EXPECT_EQ(snapshot(surface), before);
  EXPECT_FALSE(surface.takeDirty());
}

TEST(Checkpoint, EachCallPassesExactlyOneAndMarksTheSurfaceDirty) {
  struct CountingHost : SurfaceHost {
    int count = 0;
    void checkpoint() override { ++count; }
  };
  Surface surface(30, 30);
  CountingHost host;
  surface.setHost(&host);
  surface.fillBox(0, 0, 3, 3, 0);
  EXPECT_EQ(host.count, 1);
  EXPECT_TRUE(surface.takeDirty());
  // Asking resets the mark, so a second question without drawing in between gets false.
  EXPECT_FALSE(surface.takeDirty());
  surface.drawLine(0, 0, 20, 5, 3, LineStyle::Dotted);
  surface.floodFill(20, 20, 5, 0);
  EXPECT_EQ(host.count, 3);
  EXPECT_TRUE(surface.takeDirty());
  // Changing colours touches no pixel: it passes no checkpoint and leaves the surface unmarked.
  surface.setColours(15, 0, 0);
  EXPECT_EQ(host.count, 3);
  EXPECT_FALSE(surface.takeDirty());
}

bool tileMarked(const Surface& surface, int x, int y) {
  return surface.modifiedTiles()[static_cast<std::size_t>(y / Surface::kTileSize) * surface.tileColumns() +
                                 x / Surface::kTileSize] != 0;
}

bool tileRowMarked(const Surface& surface, int x, int y) {
  const std::uint16_t rows =
      surface.modifiedRows()[static_cast<std::size_t>(y / Surface::kTileSize) * surface.tileColumns() +
                             x / Surface::kTileSize];
  return (rows >> (y % Surface::kTileSize) & 1) != 0;
}

int markedTiles(const Surface& surface) {
  const std::uint8_t* tiles = surface.modifiedTiles();
  return static_cast<int>(std::count_if(tiles, tiles + surface.tileColumns() * surface.tileRows(),
                                        [](std::uint8_t t) { return t != 0; }));
}

// The window presents only what the surface reports as drawn, so a pixel changed outside the reported
// rows and columns, or outside the tiles and tile rows marked as modified, would stay wrong on the
// screen until something else covered it.
TEST(Dirty, EveryChangedPixelLiesInTheReportedRowsAndColumns) {
  Surface surface(120, 90);
  surface.setGlyphSource(&testing::sharedGlyphs());
  const ImageHandle image = surface.createImage();
  surface.loadImage(image, "FORMULA");
  const std::function<void(int)> calls[] = {
      [&](int c) { surface.drawText(-7, 30, 2, 1, c, "A\x82\xa0Z"); },
      [&](int c) { surface.drawText(100, 80, 3, 3, c, "88"); },
      [&](int c) { surface.drawText(9, 50, 1, 1, c, "KN"); },
      [&](int c) { surface.drawLine(-20, 5, 150, 60, c, LineStyle::Dotted); },
      [&](int c) { surface.drawLine(60, 100, 61, -40, c); },
      [&](int c) { surface.drawBox(110, 85, 10, 3, c); },
      [&](int c) { surface.fillBox(30, 40, 35, 200, c); },
      [&](int c) { surface.plotPoint(119, 0, c); },
      [&](int c) { surface.floodFill(50, 20, c, c == 4 ? 2 : 4); },
      [&](int) { surface.showImage(image, -900, -500); },
      [&](int c) {
        surface.setColours(c, 0, 0);
        surface.clearWindow();
      },
  };
  int colour = 1;
  for (const auto& call : calls) {
    surface.takeDirty();
    const auto before = snapshot(surface);
    call(colour);
    colour = colour % 14 + 1;
    int outside = 0, outsideTiles = 0, outsideTileRows = 0;
    const auto after = snapshot(surface);
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * surface.width() + x;
        if (after[i] == before[i]) continue;
        if (x < surface.dirtyFirst()[y] || x > surface.dirtyLast()[y]) ++outside;
        if (!tileMarked(surface, x, y)) ++outsideTiles;
        if (!tileRowMarked(surface, x, y)) ++outsideTileRows;
      }
    }
    EXPECT_EQ(outside, 0) << "call " << (&call - calls);
    EXPECT_EQ(outsideTiles, 0) << "call " << (&call - calls);
    EXPECT_EQ(outsideTileRows, 0) << "call " << (&call - calls);
    EXPECT_TRUE(surface.dirty());
  }
  surface.takeDirty();
  EXPECT_FALSE(surface.dirty());
  for (int y = 0; y < surface.height(); ++y) EXPECT_GT(surface.dirtyFirst()[y], surface.dirtyLast()[y]);
  EXPECT_EQ(markedTiles(surface), 0);
  const std::uint16_t* rows = surface.modifiedRows();
  EXPECT_TRUE(std::all_of(rows, rows + surface.tileColumns() * surface.tileRows(),
                          [](std::uint16_t r) { return r == 0; }));
}

// A screen redraws whole panels of which few pixels change; the window compares only the tiles marked,
// so a call that marks the tiles it merely drew over would make every present compare the whole panel.
TEST(Dirty, DrawingWhatIsThereMarksNoTile) {
  Surface surface(120, 90);
  surface.setGlyphSource(&testing::sharedGlyphs());
  const ImageHandle image = surface.createImage();
  surface.loadImageData(image, testing::makeDib(50, 40, [](int x, int y) { return (x * 7 + y * 13) % 256; }));
  const std::function<void()> calls[] = {
      [&] { surface.drawText(-7, 30, 2, 1, 4, "A\x82\xa0Z"); },
      [&] { surface.drawText(100, 80, 3, 3, 2, "88"); },
      [&] { surface.drawText(9, 50, 1, 1, 1, "KN"); },
      [&] { surface.drawLine(-20, 5, 150, 60, 3, LineStyle::Dotted); },
      [&] { surface.drawLine(60, 100, 61, -40, 5); },
      [&] { surface.drawBox(110, 85, 10, 3, 6); },
      [&] { surface.fillBox(30, 40, 35, 200, 7); },
      [&] { surface.plotPoint(119, 0, 8); },
      [&] { surface.floodFill(50, 20, 9, 4); },
      [&] { surface.showImage(image, 17, -5); },
      [&] { surface.clearWindow(); },
  };
  for (const auto& call : calls) {
    call();
    surface.takeDirty();
    call();
    EXPECT_EQ(markedTiles(surface), 0) << "call " << (&call - calls);
    // A change of one pixel marks its tile alone.
    surface.plotPoint(47, 33, surface.pixel(47, 33) == 0 ? 15 : 0);
    EXPECT_EQ(markedTiles(surface), 1) << "call " << (&call - calls);
    EXPECT_TRUE(tileMarked(surface, 47, 33));
  }
}

// A window compares a tile's marked rows with the tile's copy to find what it must send, so a copy
// that is not what the tile held at the last present would leave the screen wrong. Surfaces whose
// edges cut tiles, over a picture so that most tiles are of several colours, and calls made twice so
// that rows already marked change again.
TEST(Copies, EachHoldsWhatItsTileWasAtTheLastPresent) {
  for (const auto& [width, height] : {std::pair{120, 90}, std::pair{33, 17}}) {
    Surface surface(width, height);
    surface.setGlyphSource(&testing::sharedGlyphs());
    const ImageHandle image = surface.createImage();
    surface.loadImageData(image,
                          testing::makeDib(50, 40, [](int x, int y) { return (x / 3 + y) % 2 * 200; }));
    const std::function<void(int)> calls[] = {
        [&](int c) { surface.drawText(-7, 3, 2, 1, c, "A\x82\xa0Z"); },
        [&](int c) { surface.drawLine(-20, 5, 150, 60, c, LineStyle::Dotted); },
        [&](int c) { surface.drawBox(110, 85, 10, 3, c); },
        [&](int c) { surface.fillBox(5, 4, 35, 200, c); },
        [&](int c) { surface.plotPoint(width - 1, height - 1, c); },
        [&](int c) { surface.floodFill(20, 10, c, c == 4 ? 2 : 4); },
        [&](int) { surface.showImage(image, 9, 2); },
        [&](int c) {
          surface.setColours(c, 0, 0);
          surface.clearWindow();
        },
    };
    int colour = 1;
    for (int round = 0; round < 2; ++round) {
      for (const auto& call : calls) {
        surface.showImage(image, -20, -15);
        surface.showImage(image, 30, 25);
        surface.takeDirty();
        const auto before = snapshot(surface);
        call(colour);
        call(colour % 14 + 1);
        colour = colour % 14 + 1;
        int wrong = 0, unmarkedCopies = 0;
        for (int t = 0; t < surface.tileColumns() * surface.tileRows(); ++t) {
          const std::uint32_t* copy = surface.tileCopies()[t];
          if (!copy) continue;
          if (!surface.modifiedTiles()[t]) ++unmarkedCopies;
          const int tx = t % surface.tileColumns() * Surface::kTileSize;
          const int ty = t / surface.tileColumns() * Surface::kTileSize;
          for (int y = ty; y < std::min(ty + Surface::kTileSize, height); ++y)
            for (int x = tx; x < std::min(tx + Surface::kTileSize, width); ++x)
              wrong += copy[(y - ty) * Surface::kTileSize + (x - tx)] !=
                       before[static_cast<std::size_t>(y) * width + x];
        }
        EXPECT_EQ(wrong, 0) << width << " x " << height << ", call " << (&call - calls);
        EXPECT_EQ(unmarkedCopies, 0) << width << " x " << height << ", call " << (&call - calls);
      }
    }
  }
}

// Past the copies a marked tile has none and the window compares it with what it shows; a tile that
// was all one colour needs no copy of its own, however many are taken.
TEST(Copies, PastTheLimitTilesHaveNoneAndOneColourTilesShare) {
  Surface surface(1000, 680);
  const int tiles = surface.tileColumns() * surface.tileRows();
  // Every tile but those of the last tile row gets a black pixel in its row 5.
  for (int y = 5; y < surface.height() - Surface::kTileSize; y += Surface::kTileSize)
    for (int x = 3; x < surface.width(); x += Surface::kTileSize) surface.plotPoint(x, y, 0);
  surface.takeDirty();
  const auto before = snapshot(surface);
  surface.fillBox(0, 0, 999, 679, 4);
  int own = 0, none = 0, shared = 0, wrong = 0;
  const std::uint32_t* sharedTile = nullptr;
  for (int t = 0; t < tiles; ++t) {
    ASSERT_TRUE(surface.modifiedTiles()[t]);
    ASSERT_EQ(surface.modifiedRows()[t],
              t / surface.tileColumns() == surface.tileRows() - 1 ? 0x00FF : 0xFFFF);
    const std::uint32_t* copy = surface.tileCopies()[t];
    const bool lastRow = t / surface.tileColumns() == surface.tileRows() - 1;
    if (lastRow) {
      ++shared;
      if (sharedTile && copy != sharedTile) ++wrong;
      sharedTile = copy;
    } else if (copy) {
      ++own;
    } else {
      ++none;
    }
    if (!copy) continue;
    const int tx = t % surface.tileColumns() * Surface::kTileSize;
    const int ty = t / surface.tileColumns() * Surface::kTileSize;
    for (int y = ty; y < std::min(ty + Surface::kTileSize, surface.height()); ++y)
      for (int x = tx; x < std::min(tx + Surface::kTileSize, surface.width()); ++x)
        wrong +=
            copy[(y - ty) * Surface::kTileSize + (x - tx)] != before[static_cast<std::size_t>(y) * 1000 + x];
  }
  EXPECT_EQ(own, Surface::kTileCopies);
  EXPECT_EQ(none, tiles - surface.tileColumns() - Surface::kTileCopies);
  EXPECT_EQ(shared, surface.tileColumns());
  EXPECT_NE(sharedTile, nullptr);
  EXPECT_EQ(wrong, 0);
  // The next present's copies start again from none.
  surface.takeDirty();
  surface.plotPoint(500, 300, 0);
  own = 0;
  for (int t = 0; t < tiles; ++t) own += surface.tileCopies()[t] != nullptr;
  EXPECT_EQ(own, 1);
}

}  // namespace
}  // namespace toneria
