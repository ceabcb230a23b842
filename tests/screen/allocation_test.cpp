// Counts heap allocations in this test binary, to hold the per-frame drawing path to none after
// warm-up.
#include <gtest/gtest.h>

#include "support/alloc_counter.h"

#include "screen/cp932.h"
#include "screen/surface.h"
#include "surface_test_support.h"

namespace toneria {
namespace {

// Roughly one screen cycle: erase, texts at every scale in use, the cursor, curves, the filled bar.
void drawCycle(Surface& surface, Cp932Texts& texts, ImageHandle image) {
  surface.fillBox(100, 100, 520, 440, 15);
  surface.drawLine(300, 100, 300, 440, 5, LineStyle::Dotted);
  surface.drawLine(300, 100, 300, 440, 15, LineStyle::Dotted);
  surface.drawBox(90, 90, 530, 450, 0);
  surface.drawText(310, 110, 1, 1, 0, texts(" 20cm"));
  surface.drawText(600, 50, 2, 1, 2, texts("トネリアアンカーの引張強度"));
  surface.drawText(600, 100, 2, 2, 4, texts("M16"));
  surface.drawText(600, 200, 3, 3, 4, texts(" 74.24"));
  for (int x = 101; x <= 420; ++x) surface.plotPoint(static_cast<float>(x), 440.0f - x * 0.5f, 3);
  surface.drawLine(102, 230, 118, 246, 14);
  surface.drawLine(102, 230, 229, 230, 14);
  surface.drawLine(118, 246, 229, 246, 14);
  surface.drawLine(229, 230, 229, 246, 14);
  surface.floodFill(106, 232, 14, 14);
  surface.showImage(image, 700, 500);
  surface.clearWindow();
}

TEST(Allocation, DrawingAllocatesNothingAfterWarmUp) {
  Surface surface;
  surface.setGlyphSource(&testing::sharedGlyphs());
  Cp932Texts texts;
  const ImageHandle image = surface.createImage();
  surface.loadImageData(image, testing::makeDib(50, 40, [](int x, int y) { return x ^ y; }));
  drawCycle(surface, texts, image);

  const std::uint64_t before = allocationCount();
  ASSERT_GT(before, 0) << "the counting operator new is not in use";
  for (int i = 0; i < 3; ++i) drawCycle(surface, texts, image);
  EXPECT_EQ(allocationCount() - before, 0u);
}

}  // namespace
}  // namespace toneria
