// The stored form of the formula picture: a bottom-up 8-bit device-independent bitmap without a file
// header — 40-byte information header, a 256-entry grey colour table, then the rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "grey_canvas.h"

namespace toneria::formula {

inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kPaletteSize = 256 * 4;

// Rows are padded to 4 bytes as the format requires (a no-op for the 1000-pixel-wide sheet).
std::vector<std::uint8_t> encodeDib(const GreyCanvas& canvas);

// Throws std::runtime_error naming the path when it cannot be written completely.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace toneria::formula
