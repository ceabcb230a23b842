/*
 * Checks that drawing beyond a surface's edges neither changes what is seen inside nor leaves
 * stray pixels. Each case is a function that adds a given offset to its coordinates, so it can run
 * twice: at offset 0 on a 12 x 9 surface, and well inside a 600 x 600 one where nothing is cut.
 * The small surface must then match the same window cropped from the large one. A second test
 * draws only where nothing can show and expects the surface to stay white.
 */
#include <gtest/gtest.h>

#include <functional>

#include "resources/resources.h"
#include "screen/surface.h"
#include "surface_test_support.h"

namespace toneria {
namespace {

using testing::crop;
using testing::PixelSet;
using testing::pixelsNot;
using testing::snapshot;

// A drawing past the edges of a small surface must give exactly the pixels that the same drawing,
// moved by (kShift, kShift), gives on a surface large enough to hold it whole.
constexpr int kShift = 200;
constexpr int kSmallW = 12;
constexpr int kSmallH = 9;

using Drawing = std::function<void(Surface&, float dx, float dy)>;

void expectClippedLikeUncut(const char* name, const Drawing& draw) {
  SCOPED_TRACE(name);
  // The small surface's area is x 200 to 211 and y 200 to 208 on the large one, which leaves at
  // least 200 pixels on every side; a new case must not reach further out than that.
  Surface small(kSmallW, kSmallH), big(3 * kShift, 3 * kShift);
  small.setGlyphSource(&testing::sharedGlyphs());
  big.setGlyphSource(&testing::sharedGlyphs());
  for (Surface* s : {&small, &big}) {
    s->setColours(15, 0, 0);
    s->clearWindow();
    // The image is the first made on each surface, and the cases below show it as handle 0. Its
    // values step by 7 across and 13 down, modulo 256, so neighbouring pixels hold different
    // values in both directions.
    const ImageHandle image = s->createImage();
    s->loadImageData(image, testing::makeDib(40, 30, [](int x, int y) { return (x * 7 + y * 13) % 256; }));
  }
  draw(small, 0, 0);
  draw(big, kShift, kShift);
  EXPECT_EQ(snapshot(small), crop(big, kShift, kShift, kSmallW, kSmallH));
  EXPECT_NE(pixelsNot(small, 0xFFFFFF), PixelSet{}) << "the case should leave something on the small surface";
}

TEST(Clipping, EveryPrimitivePastEveryEdge) {
  const struct {
    const char* name;
    Drawing draw;
  } cases[] = {
      {"fill past all edges",
       [](Surface& s, float dx, float dy) { s.fillBox(-30 + dx, -30 + dy, 50 + dx, 40 + dy, 4); }},
      {"fill past left and top",
       [](Surface& s, float dx, float dy) { s.fillBox(-5 + dx, -5 + dy, 3 + dx, 2 + dy, 4); }},
      {"fill past right and bottom",
       [](Surface& s, float dx, float dy) { s.fillBox(8 + dx, 6 + dy, 40 + dx, 40 + dy, 4); }},
      {"box past left",
       [](Surface& s, float dx, float dy) { s.drawBox(-4 + dx, 2 + dy, 5 + dx, 6 + dy, 4); }},
      {"box past right",
       [](Surface& s, float dx, float dy) { s.drawBox(5 + dx, 2 + dy, 20 + dx, 6 + dy, 4); }},
      {"box past top", [](Surface& s, float dx, float dy) { s.drawBox(2 + dx, -7 + dy, 9 + dx, 4 + dy, 4); }},
      {"box past bottom",
       [](Surface& s, float dx, float dy) { s.drawBox(2 + dx, 4 + dy, 9 + dx, 17 + dy, 4); }},
      {"box around everything",
       [](Surface& s, float dx, float dy) {
         // The outline runs one pixel outside each edge and leaves nothing on the small surface;
         // the point is there to satisfy the check that something was drawn.
         s.drawBox(-1 + dx, -1 + dy, 12 + dx, 9 + dy, 4);
         s.plotPoint(5 + dx, 5 + dy, 3);
       }},
      {"steep line through top and bottom",
       [](Surface& s, float dx, float dy) { s.drawLine(3 + dx, -20 + dy, 8 + dx, 30 + dy, 4); }},
      {"flat line through left and right",
       [](Surface& s, float dx, float dy) { s.drawLine(-25 + dx, 1 + dy, 37 + dx, 7 + dy, 4); }},
      {"line from far outside to inside",
       [](Surface& s, float dx, float dy) { s.drawLine(150 + dx, -120 + dy, 4 + dx, 4 + dy, 4); }},
      {"dotted line across",
       [](Surface& s, float dx, float dy) {
         // The line starts outside, so the dots inside must keep the phase counted from (40, 30),
         // not restart where the line enters.
         s.drawLine(40 + dx, 30 + dy, -31 + dx, -20 + dy, 4, LineStyle::Dotted);
       }},
      {"points at the edges",
       [](Surface& s, float dx, float dy) {
         for (int i = -1; i <= 12; ++i) {
           s.plotPoint(i + dx, -1 + dy, 4);
           s.plotPoint(i + dx, 0 + dy, 5);
           s.plotPoint(i + dx, 8 + dy, 6);
           s.plotPoint(i + dx, 9 + dy, 7);
         }
         s.plotPoint(-1 + dx, 4 + dy, 4);
         s.plotPoint(11 + dx, 4 + dy, 4);
       }},
      {"text past left and top",
       [](Surface& s, float dx, float dy) { s.drawText(-6 + dx, -9 + dy, 1, 1, 0, "NM"); }},
      {"text past right and bottom",
       [](Surface& s, float dx, float dy) { s.drawText(4 + dx, -2 + dy, 2, 2, 0, "\x87\x40\x87\x41"); }},
      {"image past left and top", [](Surface& s, float dx, float dy) { s.showImage(0, -35 + dx, -25 + dy); }},
      {"image past right and bottom", [](Surface& s, float dx, float dy) { s.showImage(0, 5 + dx, 4 + dy); }},
      {"image past every edge", [](Surface& s, float dx, float dy) { s.showImage(0, -10 + dx, -3 + dy); }},
  };
  for (const auto& c : cases) expectClippedLikeUncut(c.name, c.draw);
}

TEST(Clipping, DrawingWhollyOutsideChangesNothing) {
  Surface surface(kSmallW, kSmallH);
  surface.setGlyphSource(&testing::sharedGlyphs());
  const ImageHandle image = surface.createImage();
  surface.loadImage(image, kFormulaImageName);
  surface.fillBox(-10, -10, -1, 20, 0);
  surface.drawBox(-5, -5, 20, 20, 0);
  surface.drawLine(-3, -1, 30, -1, 0);
  surface.drawLine(12, -50, 12, 50, 0);
  surface.drawText(-20, 0, 1, 1, 0, "KN");
  surface.drawText(0, 9, 1, 1, 0, "KN");
  surface.drawText(0, -20, 1, 1, 0, "KN");
  surface.floodFill(-1, 3, 0, 4);
  surface.showImage(image, 12, 0);
  // Wholly outside only while the image is at most 690 rows high.
  surface.showImage(image, 0, -690);
  // These x coordinates exceed what an int can hold, and converting such a float to int is
  // undefined in C++, so the line has to be cut or dropped before any conversion.
  surface.drawLine(-1e30f, 3, -1e29f, 4, 0);
  EXPECT_EQ(pixelsNot(surface, 0xFFFFFF), PixelSet{});
}

}  // namespace
}  // namespace toneria
