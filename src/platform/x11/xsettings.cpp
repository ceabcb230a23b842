/*
 * Finds one integer setting in the raw bytes of a property by walking its records from the front.
 * A bounds-checked cursor reads numbers in the byte order named by the property's first byte.
 * Records vary in length, so each must be read through to find where the next begins. The walk
 * stops at the first record with the wanted name.
 */
#include "platform/x11/xsettings.h"

#include <cstddef>

namespace toneria {
namespace {

class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, bool msbFirst) : bytes_(bytes), msbFirst_(msbFirst) {}
  // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + n could for a huge n.
  bool has(std::size_t n) const { return n <= bytes_.size() - at_; }
  bool skip(std::size_t n) {
    if (!has(n)) return false;
    at_ += n;
    return true;
  }
  // Rounds up to a multiple of four: a 5-byte name takes 8 bytes.
  bool skipPadded(std::size_t n) { return skip((n + 3) & ~std::size_t{3}); }
  std::optional<std::uint32_t> card(std::size_t width) {
    if (!has(width)) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i) {
      // Bytes 01 02 give 0x0102 with msbFirst_, otherwise 0x0201.
      const std::uint32_t b = bytes_[at_ + (msbFirst_ ? i : width - 1 - i)];
      v = (v << 8) | b;
    }
    at_ += width;
    return v;
  }
  // Neither checks the length nor moves the cursor: call has(n) first.
  std::string_view text(std::size_t n) const {
    return {reinterpret_cast<const char*>(bytes_.data() + at_), n};
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool msbFirst_;
  std::size_t at_ = 0;
};

enum : std::uint32_t { kInteger = 0, kString = 1, kColour = 2 };

}  // namespace

std::optional<std::int32_t> xsettingsInteger(std::span<const std::uint8_t> property, std::string_view name) {
  if (property.size() < 12) return std::nullopt;
  Reader r(property, property[0] != 0);
  r.skip(4);  // byte order and padding
  r.skip(4);  // serial
  const std::optional<std::uint32_t> count = r.card(4);
  if (!count) return std::nullopt;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto type = r.card(1);
    if (!type || !r.skip(1)) return std::nullopt;
    const auto nameLength = r.card(2);
    if (!nameLength || !r.has(*nameLength)) return std::nullopt;
    const bool match = r.text(*nameLength) == name;
    if (!r.skipPadded(*nameLength) || !r.skip(4)) return std::nullopt;  // name, last-change serial
    switch (*type) {
      case kInteger: {
        const auto value = r.card(4);
        if (!value) return std::nullopt;
        // The cast keeps the bits, so 0xFFFFFFFF comes back as -1.
        if (match) return static_cast<std::int32_t>(*value);
        break;
      }
      case kString: {
        const auto length = r.card(4);
        if (!length || !r.skipPadded(*length)) return std::nullopt;
        if (match) return std::nullopt;
        break;
      }
      case kColour:
        if (!r.skip(8)) return std::nullopt;
        if (match) return std::nullopt;
        break;
      default:
        return std::nullopt;  // an unknown type has an unknown size: nothing after it can be read
    }
  }
  return std::nullopt;
}

}  // namespace toneria
