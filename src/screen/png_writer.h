// Writes a 0xRRGGBB pixel buffer as an 8-bit RGB PNG file, for screenshots from tools and tests.
// The program itself writes no files. No library: the image data goes into stored (uncompressed)
// deflate blocks, so the same few lines serve every platform the program is built for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace toneria {

// Written whole (screen/output_file.h). Throws std::runtime_error saying why when the file cannot be
// written; the caller names the file.
void writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

// The zlib checksum, exposed for its tests (the CRC is screen/crc32.h).
std::uint32_t adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler = 1);

}  // namespace toneria
