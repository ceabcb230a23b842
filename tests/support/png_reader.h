// Reads the PNG files the tests compare against (goldens, shots) back into 0xRRGGBB pixels: 8-bit RGB
// or RGBA, not interlaced, any filter. Only tests need to read images, so only they link zlib.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace toneria {

// Empty when the file cannot be read or is not such a PNG.
std::vector<std::uint32_t> readPng(const std::string& path, int& width, int& height);

}  // namespace toneria
