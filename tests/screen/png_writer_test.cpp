// The PNG writer without a library: its checksums against published values, and whole files read
// back through zlib, an inflater that shares nothing with the writer.
#include "screen/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/crc32.h"
#include "support/png_reader.h"

namespace toneria {
namespace {

const std::uint8_t* bytes(const char* text) {
  return reinterpret_cast<const std::uint8_t*>(text);
}

TEST(PngWriter, ChecksumsMatchTheirStandardCheckValues) {
  EXPECT_EQ(crc32(bytes("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(crc32(bytes(""), 0), 0u);
  EXPECT_EQ(crc32(bytes("IEND"), 4), 0xAE426082u);  // the CRC every PNG ends with
  EXPECT_EQ(adler32(bytes("Wikipedia"), 9), 0x11E60398u);
  EXPECT_EQ(adler32(bytes(""), 0), 1u);
  // Both continue across calls, as the writer may feed them piece by piece.
  EXPECT_EQ(crc32(bytes("6789"), 4, crc32(bytes("12345"), 5)), 0xCBF43926u);
  EXPECT_EQ(adler32(bytes("pedia"), 5, adler32(bytes("Wiki"), 4)), 0x11E60398u);
}

TEST(PngWriter, ImagesReadBackPixelForPixel) {
  // 1 x 1, one row that fills a stored block exactly (21845 * 3 + 1 = 65536), and a surface-sized
  // image that needs many blocks; the pixels differ in every channel so a swapped byte shows.
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1, 1}, Size{21845, 1}, Size{1000, 680}}) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFF);
    }
    const std::string path = ::testing::TempDir() + "/png-writer-" + std::to_string(size.width) + ".png";
    writePng(path, pixels.data(), size.width, size.height);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> back = readPng(path, width, height);
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height);
    EXPECT_EQ(back, pixels) << size.width << " x " << size.height;
  }
}

TEST(PngWriter, RefusesWhatItCannotWrite) {
  const std::uint32_t pixel = 0;
  EXPECT_THROW(writePng("/nonexistent-dir/x.png", &pixel, 1, 1), std::runtime_error);
  EXPECT_THROW(writePng(::testing::TempDir() + "/empty.png", &pixel, 0, 1), std::runtime_error);
}

}  // namespace
}  // namespace toneria
