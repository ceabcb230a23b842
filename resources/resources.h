// Data stored inside the binary at build time. The program reads no files, so the formula picture and
// the glyph atlas are looked up here by their stored names.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace toneria {

inline constexpr std::string_view kFormulaImageName = "FORMULA";
inline constexpr std::string_view kGlyphAtlasName = "GLYPHS";

// Empty span when no resource has that name, or when one kept apart could not be had.
std::span<const std::uint8_t> findResource(std::string_view name);

// The browser build keeps the formula picture out of the program, which its page would otherwise
// inflate and compile before the first screen; the page hands it in on first use. The program's
// start names who asks the page; what it returns must stay valid for the rest of the run, and an
// empty span is a picture that could not be had. Elsewhere nothing is kept apart and this is unused.
using ResourceFetcher = std::span<const std::uint8_t> (*)(std::string_view name);
void setResourceFetcher(ResourceFetcher fetch);

}  // namespace toneria
