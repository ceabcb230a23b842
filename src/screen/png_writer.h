// Writes a 0xRRGGBB pixel buffer as an 8-bit RGB PNG file, for screenshots from tools and tests.
// The program itself writes no files.
#pragma once
#include <cstdint>
#include <string>

namespace toneria {

// Throws std::runtime_error saying why when the file cannot be written; the caller names the file.
void writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace toneria
