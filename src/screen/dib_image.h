// Decoding of the palettized pictures stored with the program: a device-independent bitmap without
// its file header (information header, colour table, rows), 8 bits per pixel, uncompressed.
// Holding the picture in a handle and putting it on the surface is the surface's business.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace toneria {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, top row first
};

// Throws std::runtime_error naming what is wrong when the data is not such a bitmap or is cut short.
RgbImage decodeDib(std::span<const std::uint8_t> data);

}  // namespace toneria
