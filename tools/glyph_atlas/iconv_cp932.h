// CP932 through glibc's iconv, as the program converted its texts before they came from the atlas:
// the generator's reference for the codes and code points it stores.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace toneria::atlas {

// Both throw std::runtime_error on input that has no counterpart in the other encoding.
std::string iconvUtf8ToCp932(std::string_view utf8);
std::string iconvCp932ToUtf8(std::string_view cp932);

// code: a single-byte code (< 0x100) or lead << 8 | trail. 0 when the code has no character.
char32_t iconvCp932ToUnicode(std::uint16_t code);

}  // namespace toneria::atlas
