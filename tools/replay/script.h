// The replay script: one command per line, '#' starts a comment. Parsing is strict: a line that is
// not a command is an error naming its line number, never a silent skip. Scripts come from anywhere
// (generated, edited, hostile), so their size is bounded and every message quotes only a short,
// escaped excerpt of what was wrong.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excerpt.h"
#include "platform/window.h"

namespace toneria {

// Every byte of a script gives at most one command, so these bound the parsed script as well: about
// 300 MB at the very worst, a 250,000-input soak transcript in 4 MiB.
inline constexpr std::size_t kMaxScriptBytes = 4u << 20;
inline constexpr std::size_t kMaxLineBytes = 4096;
// Pointer positions are surface pixels; far outside the window is allowed, not past X11's 16 bits.
inline constexpr long kMaxCoordinate = 32767;
// Counts of "after" and "fail checkpoint": far above any screen's checkpoints, far below overflow.
inline constexpr std::uint64_t kMaxCount = 1'000'000'000;

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScriptCommand {
  enum class Kind { Event, Idle, Shot, After, FailImage, FailCheckpoint };
  Kind kind = Kind::Event;
  Event event;          // Kind::Event: one primitive event
  std::string path;     // Kind::Shot
  std::uint64_t n = 0;  // Kind::After, Kind::FailCheckpoint
  int line = 0;
};

// Expands click, dblclick and type into their primitive events, one command each. A leading UTF-8
// byte-order mark and CRLF line ends are accepted.
std::vector<ScriptCommand> parseScript(std::string_view text);

// The text of a script file; a directory, an unreadable file or one over kMaxScriptBytes is a
// ScriptError that says so (the caller names the file).
std::string readScriptFile(const std::string& path);

}  // namespace toneria
