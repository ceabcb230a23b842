// The CRC-32 of PNG, zlib and the glyph atlas's body (reflected polynomial 0xEDB88320). One table
// for everything in the program that checks or writes one.
#pragma once
#include <cstddef>
#include <cstdint>

namespace toneria {

// crc continues an earlier sum, so a message can be summed in pieces.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace toneria
