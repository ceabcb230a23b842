// The replay script: one command per line, '#' starts a comment. Parsing is strict: a line that is
// not a command is an error naming its line number, never a silent skip.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace toneria {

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

// Expands click, dblclick and type into their primitive events, one command each.
std::vector<ScriptCommand> parseScript(std::string_view text);

}  // namespace toneria
