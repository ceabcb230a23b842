/*
 * Tests the way of a picture from packed 8-bit DIB bytes to pixels on a surface. The first half
 * builds small DIBs in memory, decodes them and compares each pixel with the function that
 * generated it, then damages header fields or cuts the data and expects an exception. The second
 * half goes through a surface's image handles: create a handle, load a stored resource or raw
 * bytes into it, then show it at a position. A handle that is created but not loaded, or released,
 * cannot be shown until a load succeeds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "resources/resources.h"
#include "screen/dib_image.h"
#include "screen/surface.h"
#include "surface_test_support.h"

namespace toneria {
namespace {

using testing::grey;
using testing::makeDib;
using testing::PixelSet;
using testing::pixelsNot;
using testing::snapshot;

// Neighbours differ by 31 across and 17 down, modulo 256, so shifted columns or flipped rows
// change the values. For example (5, 3) gives 155 + 51 = 206.
int pattern(int x, int y) {
  return (x * 31 + y * 17) % 256;
}

TEST(Dib, DecodesRowsTopFirstFromBottomUpOrTopDownStorage) {
  for (const bool topDown : {false, true}) {
    // DIB rows are padded to a multiple of four bytes: widths 1 and 5 need three padding bytes, 8
    // and 1000 none. A decoder that forgot the padding would go wrong from the second stored row.
    for (const int width : {1, 5, 8, 1000}) {
      SCOPED_TRACE(::testing::Message() << "width " << width << (topDown ? " top-down" : " bottom-up"));
      const RgbImage image = decodeDib(makeDib(width, 7, pattern, topDown));
      ASSERT_EQ(image.width, width);
      ASSERT_EQ(image.height, 7);
      for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(image.pixels[y * width + x], grey(pattern(x, y))) << x << "," << y;
      }
    }
  }
}

// The colour table stores blue, green, red: a non-grey entry shows the order is read right.
TEST(Dib, ColourTableIsBlueGreenRed) {
  auto dib = makeDib(2, 1, [](int x, int) { return x; });
  // The table follows the 40-byte header with four bytes per colour, so entry 1 starts at byte 44.
  // The index function returns x, which makes the second pixel use this entry while the first
  // keeps entry 0.
  dib[40 + 4 * 1 + 0] = 0x11;
  dib[40 + 4 * 1 + 1] = 0x22;
  dib[40 + 4 * 1 + 2] = 0x33;
  const RgbImage image = decodeDib(dib);
  EXPECT_EQ(image.pixels[0], 0x000000u);
  EXPECT_EQ(image.pixels[1], 0x332211u);
}

TEST(Dib, RejectsMalformedAndTruncatedData) {
  const auto valid = makeDib(6, 4, pattern);  // rows padded to 8 bytes
  // Changes one byte in a fresh copy, so that each case has a single fault. Fields are
  // little-endian: 1 at byte 34 is the third byte of the colour count and adds 65,536, and an
  // image size of 8 is short of the 4 rows of 8 bytes.
  auto patched = [&](std::size_t at, std::uint8_t value) {
    auto copy = valid;
    copy[at] = value;
    return copy;
  };
  const struct {
    const char* what;
    std::vector<std::uint8_t> data;
  } cases[] = {
      {"empty", {}},
      {"header only", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40)},
      {"colour table cut", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40 + 1000)},
      {"last row cut by one byte", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1)},
      {"header size 12", patched(0, 12)},
      {"width 0", patched(4, 0)},
      {"height 0", patched(8, 0)},
      {"two planes", patched(12, 2)},
      {"24 bits per pixel", patched(14, 24)},
      {"run-length compressed", patched(16, 1)},
      {"image size too small", patched(20, 8)},
      {"more than 256 colours", patched(34, 1)},
  };
  for (const auto& c : cases) EXPECT_THROW(decodeDib(c.data), std::runtime_error) << c.what;
  EXPECT_NO_THROW(decodeDib(valid));
}

TEST(Dib, StoredFormulaPictureIsTheAgreedForm) {
  const auto data = findResource(kFormulaImageName);
  // 40 bytes of header, 256 colours of 4 bytes and 1000 x 690 pixels make 691,064; rows of 1000
  // need no padding.
  ASSERT_EQ(data.size(), 691064u);
  const RgbImage image = decodeDib(data);
  EXPECT_EQ(image.width, 1000);
  EXPECT_EQ(image.height, 690);
  for (std::uint32_t rgb : image.pixels) {
    ASSERT_EQ(rgb >> 16, rgb & 0xFF);
    ASSERT_EQ((rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  std::vector<std::uint8_t> cut(data.begin(), data.end() - 1);
  EXPECT_THROW(decodeDib(cut), std::runtime_error);
}

// The picture is ten rows higher than the surface: shown at the origin it loses exactly its bottom
// rows and is copied unscaled.
TEST(Images, FormulaPictureFillsTheSurfaceLosingItsBottomRows) {
  Surface surface;
  // Painted beforehand so that pixels the picture fails to cover do not simply keep the surface's
  // initial colour.
  surface.fillBox(0, 0, 999, 679, 5);
  const ImageHandle handle = surface.createImage();
  surface.loadImage(handle, kFormulaImageName);
  surface.showImage(handle, 0, 0);
  const RgbImage image = decodeDib(findResource(kFormulaImageName));
  // Both buffers have rows of 1000 pixels from the top down, so comparing the first 680,000 pixels
  // compares the first 680 rows.
  EXPECT_TRUE(std::equal(surface.pixels(), surface.pixels() + 1000 * 680, image.pixels.begin()));
}

TEST(Images, ShownUnscaledAtTheGivenCorner) {
  Surface surface(30, 20);
  const ImageHandle handle = surface.createImage();
  surface.loadImageData(handle, makeDib(6, 4, pattern));
  // The half goes up to column 11; truncating, or rounding to the even neighbour, would give 10.
  surface.showImage(handle, 10.5f, 3);
  PixelSet expected;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(surface.pixel(11 + x, 3 + y), grey(pattern(x, y)));
      // White pixels cannot be told from the background and would have to stay out of the set.
      // This pattern peaks at 206, so all 24 pixels are expected.
      if (grey(pattern(x, y)) != 0xFFFFFF) expected.insert({11 + x, 3 + y});
    }
  }
  EXPECT_EQ(pixelsNot(surface, 0xFFFFFF), expected);
}

TEST(Images, FailuresThrowAndLeaveTheHandleAsItWas) {
  struct FailingHost : SurfaceHost {
    bool fail = true;
    void checkpoint() override {}
    bool imageLoadShouldFail() override { return fail; }
  };
  Surface surface(10, 10);
  const ImageHandle handle = surface.createImage();
  EXPECT_THROW(surface.showImage(handle, 0, 0), std::runtime_error);  // created empty
  EXPECT_THROW(surface.loadImage(handle, "NOSUCH"), std::runtime_error);
  auto truncated = makeDib(6, 4, pattern);
  truncated.pop_back();
  EXPECT_THROW(surface.loadImageData(handle, truncated), std::runtime_error);
  FailingHost host;
  surface.setHost(&host);
  try {
    surface.loadImage(handle, kFormulaImageName);
    FAIL() << "injected failure ignored";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("FORMULA"), std::string::npos) << error.what();
  }
  // The handle was empty before the three failed loads and must still be empty, with no partly
  // loaded picture in it.
  EXPECT_THROW(surface.showImage(handle, 0, 0), std::runtime_error);
  host.fail = false;
  surface.loadImage(handle, kFormulaImageName);
  EXPECT_NO_THROW(surface.showImage(handle, 0, 0));
}

TEST(Images, ReleasedHandleIsEmptyAndCanBeLoadedAgain) {
  Surface surface(10, 10);
  const ImageHandle handle = surface.createImage();
  surface.loadImageData(handle, makeDib(3, 3, pattern));
  surface.releaseImage(handle);
  // Expecting runtime_error also shows that the handle itself is still known: a bad handle gives
  // out_of_range, which is a logic_error and would not match.
  EXPECT_THROW(surface.showImage(handle, 0, 0), std::runtime_error);
  surface.loadImageData(handle, makeDib(3, 3, [](int, int) { return 7; }));
  surface.showImage(handle, 0, 0);
  EXPECT_EQ(surface.pixel(2, 2), grey(7));
  EXPECT_EQ(surface.pixel(3, 3), 0xFFFFFFu);
}

TEST(Images, HandlesAreDistinctAndBadOnesThrow) {
  Surface surface(10, 10);
  const ImageHandle a = surface.createImage();
  const ImageHandle b = surface.createImage();
  EXPECT_NE(a, b);
  surface.loadImageData(a, makeDib(2, 2, [](int, int) { return 1; }));
  surface.loadImageData(b, makeDib(2, 2, [](int, int) { return 2; }));
  surface.showImage(a, 0, 0);
  surface.showImage(b, 1, 1);
  EXPECT_EQ(surface.pixel(0, 0), grey(1));
  EXPECT_EQ(surface.pixel(1, 1), grey(2));
  // b is the newest handle, so the next number has not been handed out yet.
  EXPECT_THROW(surface.showImage(b + 1, 0, 0), std::out_of_range);
  EXPECT_THROW(surface.loadImage(-1, kFormulaImageName), std::out_of_range);
  EXPECT_THROW(surface.releaseImage(99), std::out_of_range);
  // The number of handles is limited: with two already created, the limit must be hit before 100
  // more succeed.
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) surface.createImage();
      },
      std::runtime_error);
}

}  // namespace
}  // namespace toneria
