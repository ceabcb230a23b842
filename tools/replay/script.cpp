#include "replay/script.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "common/checked_number.h"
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

// A whole number in [low, high]; anything else, a value past the type's range included, is an error
// rather than a value wrapped into range.
template <typename T>
T number(std::string_view w, T low, T high, int line, const char* what) {
  T v = 0;
  const NumberStatus status = parseNumber(w, low, high, v);
  if (status == NumberStatus::NotANumber) fail(line, std::string("not a number: ") + excerpt(w));
  if (status == NumberStatus::OutOfRange) {
    fail(line, std::string(what) + " out of range (" + std::to_string(low) + " to " + std::to_string(high) +
                   "): " + excerpt(w));
  }
  return v;
}

int coordinate(std::string_view w, int line) {
  return static_cast<int>(number<long>(w, -kMaxCoordinate, kMaxCoordinate, line, "coordinate"));
}

std::uint64_t count(std::string_view w, int line, const char* what) {
  return number<std::uint64_t>(w, 1, kMaxCount, line, what);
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
  fail(line, "unknown key: " + excerpt(name));
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::vector<ScriptCommand> parseScript(std::string_view text) {
  if (text.size() > kMaxScriptBytes) {
    throw ScriptError("the script has " + std::to_string(text.size()) + " bytes, more than the limit of " +
                      std::to_string(kMaxScriptBytes));
  }
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptCommand> out;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.size() > kMaxLineBytes) {
      fail(lineNo, "longer than the limit of " + std::to_string(kMaxLineBytes) + " bytes (" +
                       std::to_string(line.size()) + ")");
    }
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
      int x = coordinate(w[1], lineNo);
      int y = coordinate(w[2], lineNo);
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
      // As a C string the name would end at the NUL and name another file.
      if (w[1].find('\0') != std::string_view::npos) fail(lineNo, "shot: the file name holds a NUL byte");
      command(ScriptCommand::Kind::Shot, 0, std::string(w[1]));
    } else if (cmd == "after") {
      args(1);
      command(ScriptCommand::Kind::After, count(w[1], lineNo, "after count"));
    } else if (cmd == "fail") {
      if (w.size() == 2 && w[1] == "image") {
        command(ScriptCommand::Kind::FailImage);
      } else if (w.size() == 3 && w[1] == "checkpoint") {
        command(ScriptCommand::Kind::FailCheckpoint, count(w[2], lineNo, "fail checkpoint count"));
      } else {
        fail(lineNo, "fail takes 'image' or 'checkpoint N'");
      }
    } else if (cmd == "close") {
      args(0);
      event({EventType::Close});
    } else {
      fail(lineNo, "unknown command: " + excerpt(cmd));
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

std::string readScriptFile(const std::string& path) {
  auto failed = [](const char* what, int error) {
    return ScriptError(what + (error ? std::string(": ") + std::strerror(error) : ""));
  };
  if (path.find('\0') != std::string::npos) throw ScriptError("the script's name holds a NUL byte");
    // Without blocking: a FIFO with no writer would wait in open() for ever. What is open is then
    // looked at before any read, so that only a regular file is read.
#ifdef _WIN32
  const int fd = ::_open(path.c_str(), O_RDONLY | O_BINARY | O_NOINHERIT);
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
  if (fd < 0) throw failed("cannot open the script", errno);
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(::fdopen(fd, "rb"));
  if (!file) {
    const int error = errno;
    ::close(fd);
    throw failed("cannot open the script", error);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw failed("cannot read the script", errno);
  if (S_ISDIR(st.st_mode)) throw failed("cannot read the script", EISDIR);
  if (!S_ISREG(st.st_mode)) {
    throw ScriptError(std::string("the script is not a regular file but ") + (S_ISFIFO(st.st_mode) ? "a pipe"
                                                                              : S_ISCHR(st.st_mode)
                                                                                  ? "a device"
                                                                                  : "something else"));
  }
  // Read in pieces up to one byte past the limit, so that a file that grows while it is read, or a
  // huge one, is refused after 4 MiB, not read into memory whole.
  std::string text;
  char buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file.get());
    text.append(buf, n);
    if (text.size() > kMaxScriptBytes) {
      throw ScriptError("the script is larger than the limit of " + std::to_string(kMaxScriptBytes) +
                        " bytes");
    }
    if (n < sizeof buf) break;
  }
  if (std::ferror(file.get())) throw failed("cannot read the script", errno);
  return text;
}

}  // namespace toneria
