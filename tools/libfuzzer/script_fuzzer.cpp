// The replay script parser on any text: it may refuse, never crash, hang or read past its input; what
// it refuses it must describe in a message safe for a terminal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "replay/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto script = toneria::parseScript(text);
    for (const toneria::ScriptCommand& c : script) {
      if (c.line < 1) std::abort();
      if (c.kind == toneria::ScriptCommand::Kind::Shot && c.path.find('\0') != std::string_view::npos)
        std::abort();
    }
  } catch (const toneria::ScriptError& e) {
    for (const char* p = e.what(); *p; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c >= 0x7F) std::abort();  // an unescaped byte would reach the terminal
    }
  }
  return 0;
}
