// The resources the page keeps apart from the program (the formula picture): asked of the page on
// first use, unpacked by the browser while the program waits as it waits for an event, then held.
#include <emscripten.h>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"

// clang-format off
// The size of the unpacked bytes, which the page keeps until they are copied; 0 when it could not
// get them (the browser's reason goes to the console).
EM_ASYNC_JS(int, pageResourceSize, (const char* name, int length), {
  const key = UTF8ToString(name, length);
  try {
    Module.unpackedResource = new Uint8Array(await Module.resource(key));
    return Module.unpackedResource.length;
  } catch (e) {
    console.error(`toneria-anchor: resource ${key}:`, e);
    return 0;
  }
});

EM_JS(void, pageResourceCopy, (std::uint8_t* out), {
  HEAPU8.set(Module.unpackedResource, out);
  Module.unpackedResource = null;
});
// clang-format on

namespace toneria {

namespace {

std::span<const std::uint8_t> pageResource(std::string_view name) {
  // Held for the rest of the run, as the bytes of a stored resource are; one that could not be had
  // is asked for again the next time.
  static std::map<std::string, std::vector<std::uint8_t>, std::less<>> held;
  if (const auto it = held.find(name); it != held.end()) return it->second;
  const int size = pageResourceSize(name.data(), static_cast<int>(name.size()));
  if (size <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  pageResourceCopy(bytes.data());
  return held.emplace(std::string(name), std::move(bytes)).first->second;
}

}  // namespace

ResourceSource keptApartResources() {
  return &pageResource;
}

}  // namespace toneria
