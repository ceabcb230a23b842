/*
 * Turns an in-memory 8-bit palettized bitmap into 0xRRGGBB pixels. decodeDib checks the header
 * fields, derives from them where the palette and rows lie, confirms the data reaches that far,
 * and only then looks up pixels. The little-endian readers check no bounds themselves, so the size
 * checks must stay ahead of the reads they cover.
 */
#include "screen/dib_image.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace toneria {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int64_t kMaxSide = 16384;  // far above any picture of ours; stops absurd allocations

std::uint32_t u16At(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at] | d[at + 1] << 8);
}
std::uint32_t u32At(std::span<const std::uint8_t> d, std::size_t at) {
  // Widened to unsigned before shifting: a top byte of 0x80 or more, shifted by 24, would not fit
  // a signed int.
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

[[noreturn]] void malformed(const std::string& why) {
  throw std::runtime_error("bitmap: " + why);
}

}  // namespace

RgbImage decodeDib(std::span<const std::uint8_t> data) {
  // The fields read below end within the first 36 bytes, so this covers them for the longer
  // headers too.
  if (data.size() < kInfoHeaderSize) malformed("shorter than its information header");
  // The later header versions (V4, V5) only add fields after the first 40 bytes.
  const std::uint32_t headerSize = u32At(data, 0);
  if (headerSize != 40 && headerSize != 108 && headerSize != 124) {
    malformed("unknown information header size " + std::to_string(headerSize));
  }
  const auto width = static_cast<std::int32_t>(u32At(data, 4));
  const auto height = static_cast<std::int32_t>(u32At(data, 8));
  if (u16At(data, 12) != 1) malformed("plane count is not 1");
  if (u16At(data, 14) != 8) malformed("not 8 bits per pixel");
  if (u32At(data, 16) != 0) malformed("compressed");
  const std::uint32_t coloursUsed = u32At(data, 32);
  if (coloursUsed > 256) malformed("more than 256 palette entries");
  // Widened first, because the magnitude of the lowest 32-bit height does not fit 32 bits.
  const std::int64_t absHeight = std::llabs(static_cast<std::int64_t>(height));
  if (width <= 0 || absHeight == 0 || width > kMaxSide || absHeight > kMaxSide) {
    malformed("size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
  }

  const std::size_t paletteEntries = coloursUsed == 0 ? 256 : coloursUsed;
  const std::size_t paletteAt = headerSize;
  const std::size_t rowsAt = paletteAt + 4 * paletteEntries;
  // Rows are padded to four bytes: width 5 gives 8, width 8 stays 8.
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  const std::size_t rowBytes = stride * static_cast<std::size_t>(absHeight);
  const std::uint32_t sizeImage = u32At(data, 20);
  if (sizeImage != 0 && sizeImage < rowBytes) malformed("image size field smaller than its rows");
  // The first test keeps the unsigned subtraction in the second from wrapping.
  if (rowsAt > data.size() || data.size() - rowsAt < rowBytes) {
    malformed("truncated: " + std::to_string(data.size()) + " bytes, needs " +
              std::to_string(rowsAt + rowBytes));
  }

  // Indices past a short colour table show black rather than reading beyond it.
  std::uint32_t palette[256] = {};
  for (std::size_t i = 0; i < paletteEntries; ++i) {
    const std::size_t at = paletteAt + 4 * i;
    // Entries are stored blue, green, red; the fourth byte is ignored.
    palette[i] = static_cast<std::uint32_t>(data[at + 2]) << 16 |
                 static_cast<std::uint32_t>(data[at + 1]) << 8 | data[at];
  }

  RgbImage image;
  image.width = width;
  image.height = static_cast<int>(absHeight);
  image.pixels.resize(static_cast<std::size_t>(width) * image.height);
  const bool bottomUp = height > 0;
  for (int row = 0; row < image.height; ++row) {
    // A positive height means the bottom row is stored first: with height 3, output row 0 reads
    // stored row 2.
    const int stored = bottomUp ? image.height - 1 - row : row;
    const std::uint8_t* src = data.data() + rowsAt + static_cast<std::size_t>(stored) * stride;
    std::uint32_t* dst = image.pixels.data() + static_cast<std::size_t>(row) * width;
    for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
  }
  return image;
}

}  // namespace toneria
