// Serialises the grey canvas as a header-less bottom-up DIB. Everything is written field by field in
// little-endian order, so the bytes do not depend on the host's struct layout or byte order.
#include "dib_writer.h"

#include <stdexcept>
#include <string_view>

#include "screen/output_file.h"

namespace toneria::formula {
namespace {

constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::uint8_t> encodeDib(const GreyCanvas& canvas) {
  const auto width = static_cast<std::uint32_t>(canvas.width());
  const auto height = static_cast<std::uint32_t>(canvas.height());
  const std::uint32_t stride = (width + 3) & ~3u;
  const std::uint32_t imageSize = stride * height;

  std::vector<std::uint8_t> out;
  out.reserve(kInfoHeaderSize + kPaletteSize + imageSize);
  put32(out, kInfoHeaderSize);
  put32(out, width);
  put32(out, height);  // positive: bottom row first
  put16(out, 1);       // planes
  put16(out, 8);       // bits per pixel
  put32(out, 0);       // uncompressed
  put32(out, imageSize);
  put32(out, kPixelsPerMetre);
  put32(out, kPixelsPerMetre);
  put32(out, 0);  // colours used: all 256
  put32(out, 0);  // colours important: all
  for (int i = 0; i < 256; ++i) {
    const auto grey = static_cast<std::uint8_t>(i);
    out.insert(out.end(), {grey, grey, grey, 0});
  }
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) out.push_back(canvas.at(x, y));
    out.resize(out.size() + (stride - width), 0);
  }
  return out;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  try {
    writeFileWhole(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const OutputFileError& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace toneria::formula
