#include "replay/script.h"

#include <charconv>

#include "platform/keys.h"

namespace toneria {
namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

[[noreturn]] void fail(int line, const std::string& what) {
  throw ScriptError("line " + std::to_string(line) + ": " + what);
}

long number(std::string_view w, int line) {
  long v = 0;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || p != w.data() + w.size()) fail(line, "not a number: " + std::string(w));
  return v;
}

Event keyEvent(std::string_view name, int line) {
  KeyMapping m = mapKeyName(name);
  switch (m.kind) {
    case KeyMapping::Kind::Code:
      return Event{EventType::Key, 0, 0, 1, m.value};
    case KeyMapping::Kind::Function:
      return Event{EventType::FunctionKey, 0, 0, 1, m.value};
    case KeyMapping::Kind::CtrlC:
      return Event{EventType::CtrlC};
    case KeyMapping::Kind::None:
      break;
  }
  fail(line, "unknown key: " + std::string(name));
}

}  // namespace

std::vector<ScriptCommand> parseScript(std::string_view text) {
  std::vector<ScriptCommand> out;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto w = words(line);
    if (w.empty()) continue;
    auto args = [&](std::size_t n) {
      if (w.size() != n + 1) fail(lineNo, std::string(w[0]) + " takes " + std::to_string(n) + " argument(s)");
    };
    auto event = [&](Event e) {
      ScriptCommand c;
      c.event = e;
      c.line = lineNo;
      out.push_back(c);
    };
    auto command = [&](ScriptCommand::Kind k, std::uint64_t n = 0, std::string path = {}) {
      ScriptCommand c;
      c.kind = k;
      c.n = n;
      c.path = std::move(path);
      c.line = lineNo;
      out.push_back(c);
    };
    std::string_view cmd = w[0];
    if (cmd == "move" || cmd == "click" || cmd == "dblclick") {
      args(2);
      int x = static_cast<int>(number(w[1], lineNo));
      int y = static_cast<int>(number(w[2], lineNo));
      event({EventType::MouseMove, x, y});
      if (cmd == "move") continue;
      event({EventType::ButtonDown, x, y, 1});
      event({EventType::ButtonUp, x, y});
      if (cmd == "dblclick") {
        event({EventType::ButtonDown, x, y, 2});
        event({EventType::ButtonUp, x, y});
      }
    } else if (cmd == "down" || cmd == "up") {
      args(0);
      event({cmd == "down" ? EventType::ButtonDown : EventType::ButtonUp, -1, -1, 1});
    } else if (cmd == "key") {
      args(1);
      event(keyEvent(w[1], lineNo));
    } else if (cmd == "type") {
      std::size_t start = line.find("type") + 4;
      if (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
      std::string_view typed = line.substr(start);
      if (typed.empty()) fail(lineNo, "type needs text");
      for (char ch : typed) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F) fail(lineNo, "type takes printable ASCII only");
        event({EventType::Key, 0, 0, 1, c});
      }
    } else if (cmd == "idle") {
      args(0);
      command(ScriptCommand::Kind::Idle);
    } else if (cmd == "shot") {
      args(1);
      command(ScriptCommand::Kind::Shot, 0, std::string(w[1]));
    } else if (cmd == "after") {
      args(1);
      long n = number(w[1], lineNo);
      if (n < 1) fail(lineNo, "after needs a count of at least 1");
      command(ScriptCommand::Kind::After, static_cast<std::uint64_t>(n));
    } else if (cmd == "fail") {
      if (w.size() == 2 && w[1] == "image") {
        command(ScriptCommand::Kind::FailImage);
      } else if (w.size() == 3 && w[1] == "checkpoint") {
        long n = number(w[2], lineNo);
        if (n < 1) fail(lineNo, "fail checkpoint needs a count of at least 1");
        command(ScriptCommand::Kind::FailCheckpoint, static_cast<std::uint64_t>(n));
      } else {
        fail(lineNo, "fail takes 'image' or 'checkpoint N'");
      }
    } else if (cmd == "close") {
      args(0);
      event({EventType::Close});
    } else {
      fail(lineNo, "unknown command: " + std::string(cmd));
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i].kind != ScriptCommand::Kind::After) continue;
    if (i + 1 == out.size() || out[i + 1].kind != ScriptCommand::Kind::Event) {
      fail(out[i].line, "after must be followed by an event command");
    }
  }
  return out;
}

}  // namespace toneria
