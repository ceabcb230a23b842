// The picture decoder on any bytes: a picture it accepts has exactly its width times height pixels,
// anything else is a std::runtime_error, never a crash or a read past the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "screen/dib_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const toneria::RgbImage image = toneria::decodeDib(std::span<const std::uint8_t>(data, size));
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
      std::abort();
    }
    for (const std::uint32_t p : image.pixels) {
      if (p > 0xFFFFFF) std::abort();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
