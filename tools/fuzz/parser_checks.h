// What must hold of the replay script's parser for any text at all: it returns commands or throws
// ScriptError, nothing else; its message names a line of the text and is short, printable ASCII; what
// it accepts holds the numbers the lines say (none wrapped into range) within the script's stated
// limits; a byte-order mark and CRLF line ends change nothing. The parser fuzzer checks every hostile script
// with these.
#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz/invariants.h"
#include "replay/script.h"

namespace toneria::fuzz {

// Messages quote at most a short excerpt; anything longer is echoing its input.
inline constexpr std::size_t kMaxMessageBytes = 200;

using ScriptParser = std::function<std::vector<ScriptCommand>(std::string_view)>;

// The parser is a parameter so that the checks themselves can be shown a faulty one.
std::optional<Violation> checkParser(std::string_view text, const ScriptParser& parse = parseScript);

}  // namespace toneria::fuzz
