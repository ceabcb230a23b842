/*
 * Loads the whole file, walks its chunks to collect the dimensions and compressed data, inflates
 * that into scanlines, then undoes each line's filter and packs its pixels. Chunk checksums are
 * stepped over and alpha is dropped. A failure at any step returns an empty vector, though width
 * and height may already have been written by then.
 */
#include "support/png_reader.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace toneria {
namespace {

// PNG integers are big-endian. Widening each byte before its shift keeps a high first byte out of
// the sign bit of int.
std::uint32_t big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  std::uint8_t buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

// Picks the neighbour closest to a + b - c; ties favour a, then b, an order the format fixes. For
// 10, 20, 15 the estimate is 15, so c wins.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::vector<std::uint32_t> readPng(const std::string& path, int& width, int& height) {
  const std::vector<std::uint8_t> file = readFile(path);
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return {};
  std::vector<std::uint8_t> idat;
  int channels = 0;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = big32(&file[at]);
    if (at + 12 + length > file.size()) return {};
    const std::uint8_t* type = &file[at + 4];
    const std::uint8_t* data = &file[at + 8];
    if (std::memcmp(type, "IHDR", 4) == 0) {
      width = static_cast<int>(big32(data));
      height = static_cast<int>(big32(data + 4));
      // 8 bits per channel, RGB or RGBA, no interlace.
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) return {};
      channels = data[9] == 2 ? 3 : 4;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The compressed stream may be split between chunks at any byte, so it is joined before
      // inflating.
      idat.insert(idat.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + length;
  }
  // channels is still 0 when no IHDR was seen.
  if (channels == 0 || width <= 0 || height <= 0) return {};
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  // Each row carries a leading filter byte: a 2x2 RGB image needs (6 + 1) * 2 = 14 bytes.
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
      rawSize != raw.size()) {
    return {};
  }
  // The row above the first counts as zeros.
  std::vector<std::uint8_t> prev(stride, 0), cur(stride);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* line = &raw[(stride + 1) * static_cast<std::size_t>(y)];
    const std::uint8_t filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
      const int b = prev[i];
      const int c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = paeth(a, b, c);
          break;
        default:
          return {};
      }
      // The sum wraps modulo 256, as the filters require: 200 + 100 gives 44.
      cur[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
    }
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &cur[static_cast<std::size_t>(x) * channels];
      out[static_cast<std::size_t>(y) * width + x] =
          std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    prev.swap(cur);
  }
  return out;
}

}  // namespace toneria
