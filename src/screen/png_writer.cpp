/*
 * Builds a complete PNG in memory and hands it to writeFileWhole() in one piece. writePng() lays
 * the pixels out as rows of bytes, zlibStored() wraps them in a zlib stream without compressing,
 * and putChunk() frames the header, image data and end marker with length and CRC. Multi-byte
 * numbers are big-endian except the stored blocks' lengths.
 */
#include "screen/png_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "screen/crc32.h"
#include "screen/output_file.h"

namespace toneria {

namespace {

// A stored deflate block holds at most this many bytes.
constexpr std::size_t kStoredBlockMax = 65535;

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts the data alone, while the CRC covers type and data. type has five elements
// because of the literal's closing NUL, which is not written.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  putBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBig32(out, crc32(out.data() + typeAt, 4 + data.size()));
}

// The zlib stream of the rows, each led by filter type 0 (none), in stored blocks.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> z;
  // Each block costs 5 bytes of header; the 16 extra bytes cover the last block's 5, the 2 that
  // open the stream and the 4 of the checksum.
  z.reserve(raw.size() + raw.size() / kStoredBlockMax * 5 + 16);
  z.push_back(0x78);  // deflate, 32 KiB window
  z.push_back(0x01);  // no preset dictionary, fastest; 0x7801 is a multiple of 31
  std::size_t at = 0;
  // 70000 bytes become a block of 65535 and a final one of 4465. The body runs once even for empty
  // input, because the stream needs a block marked last.
  do {
    const std::size_t n = std::min(kStoredBlockMax, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  putBig32(z, adler32(raw.data(), raw.size()));
  return z;
}

}  // namespace

std::uint32_t adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler) {
  constexpr std::uint32_t kMod = 65521;
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  for (std::size_t i = 0; i < size; ++i) {
    // Reducing at every step keeps both sums far from 32-bit overflow. From the default start of
    // 1, the single byte 97 gives a = 98 and b = 98, so 0x00620062.
    a = (a + data[i]) % kMod;
    b = (b + a) % kMod;
  }
  return b << 16 | a;
}

void writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("png: empty image");
  // One filter byte leads each row: a width of 2 takes 7 bytes.
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = raw.data() + rowBytes * static_cast<std::size_t>(y);
    const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    row[0] = 0;
    for (int x = 0; x < width; ++x) {
      // Pixel 0x112233 is stored as the bytes 11 22 33; its top byte is dropped.
      row[1 + 3 * x] = static_cast<std::uint8_t>(src[x] >> 16);
      row[2 + 3 * x] = static_cast<std::uint8_t>(src[x] >> 8);
      row[3 + 3 * x] = static_cast<std::uint8_t>(src[x]);
    }
  }
  std::vector<std::uint8_t> header;
  putBig32(header, static_cast<std::uint32_t>(width));
  putBig32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", zlibStored(raw));
  putChunk(png, "IEND", {});

  try {
    writeFileWhole(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  } catch (const OutputFileError& e) {
    throw std::runtime_error(std::string("png: ") + e.what());
  }
}

}  // namespace toneria
