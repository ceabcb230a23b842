// Data stored inside the binary at build time. The program reads no files, so the formula picture and
// the glyph atlas are looked up here by their stored names.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace toneria {

inline constexpr std::string_view kFormulaImageName = "FORMULA";
inline constexpr std::string_view kGlyphAtlasName = "GLYPHS";

// Empty span when no resource has that name.
std::span<const std::uint8_t> findResource(std::string_view name);

}  // namespace toneria
