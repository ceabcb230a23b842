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
  Event e;
  if (!eventFromKeyMapping(mapKeyName(name), e)) fail(line, "unknown key: " + excerpt(name));
  return e;
}

// One line of a script as its command's parser sees it: the words, the raw text (type takes the rest
// of the line as it is) and where its commands go.
struct ScriptLine {
  int number;
  std::string_view text;
  const std::vector<std::string_view>& words;
  std::vector<ScriptCommand>& out;

  void event(const Event& e) const {
    ScriptCommand c;
    c.event = e;
    c.line = number;
    out.push_back(c);
  }
  void command(ScriptCommand::Kind k, std::uint64_t n = 0, std::string path = {}) const {
    ScriptCommand c;
    c.kind = k;
    c.n = n;
    c.path = std::move(path);
    c.line = number;
    out.push_back(c);
  }
};

// move, click and dblclick X Y: the pointer there, then one or two presses and releases.
void pointerCommand(const ScriptLine& l) {
  const std::string_view cmd = l.words[0];
  const int x = coordinate(l.words[1], l.number);
  const int y = coordinate(l.words[2], l.number);
  l.event({EventType::MouseMove, x, y});
  if (cmd == "move") return;
  l.event({EventType::ButtonDown, x, y, 1});
  l.event({EventType::ButtonUp, x, y});
  if (cmd == "dblclick") {
    l.event({EventType::ButtonDown, x, y, 2});
    l.event({EventType::ButtonUp, x, y});
  }
}

// down and up: the button where the pointer is.
void buttonCommand(const ScriptLine& l) {
  l.event({l.words[0] == "down" ? EventType::ButtonDown : EventType::ButtonUp, -1, -1, 1});
}

void keyCommand(const ScriptLine& l) {
  l.event(keyEvent(l.words[1], l.number));
}

// type TEXT: the rest of the line after one blank, each character a key.
void typeCommand(const ScriptLine& l) {
  std::size_t start = l.text.find("type") + 4;
  if (start < l.text.size() && (l.text[start] == ' ' || l.text[start] == '\t')) ++start;
  const std::string_view typed = l.text.substr(start);
  if (typed.empty()) fail(l.number, "type needs text");
  for (char ch : typed) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F) fail(l.number, "type takes printable ASCII only");
    l.event({EventType::Key, 0, 0, 1, c});
  }
}

void idleCommand(const ScriptLine& l) {
  l.command(ScriptCommand::Kind::Idle);
}

void shotCommand(const ScriptLine& l) {
  // As a C string the name would end at the NUL and name another file.
  if (l.words[1].find('\0') != std::string_view::npos) fail(l.number, "shot: the file name holds a NUL byte");
  l.command(ScriptCommand::Kind::Shot, 0, std::string(l.words[1]));
}

void afterCommand(const ScriptLine& l) {
  l.command(ScriptCommand::Kind::After, count(l.words[1], l.number, "after count"));
}

void failCommand(const ScriptLine& l) {
  const auto& w = l.words;
  if (w.size() == 2 && w[1] == "image") {
    l.command(ScriptCommand::Kind::FailImage);
  } else if (w.size() == 3 && w[1] == "checkpoint") {
    l.command(ScriptCommand::Kind::FailCheckpoint, count(w[2], l.number, "fail checkpoint count"));
  } else {
    fail(l.number, "fail takes 'image' or 'checkpoint N'");
  }
}

void closeCommand(const ScriptLine& l) {
  l.event({EventType::Close});
}

// Every command of the script language: its name, how many words follow it (kAnyArguments: its
// parser checks them), and its parser.
constexpr int kAnyArguments = -1;
struct CommandRow {
  std::string_view name;
  int arguments;
  void (*parse)(const ScriptLine&);
};
// clang-format off
constexpr CommandRow kCommands[] = {
    {"move",     2,             pointerCommand},
    {"click",    2,             pointerCommand},
    {"dblclick", 2,             pointerCommand},
    {"down",     0,             buttonCommand},
    {"up",       0,             buttonCommand},
    {"key",      1,             keyCommand},
    {"type",     kAnyArguments, typeCommand},
    {"idle",     0,             idleCommand},
    {"shot",     1,             shotCommand},
    {"after",    1,             afterCommand},
    {"fail",     kAnyArguments, failCommand},
    {"close",    0,             closeCommand},
};
// clang-format on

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
    const CommandRow* row = nullptr;
    for (const CommandRow& r : kCommands) {
      if (r.name == w[0]) row = &r;
    }
    if (!row) fail(lineNo, "unknown command: " + excerpt(w[0]));
    if (row->arguments != kAnyArguments && w.size() != static_cast<std::size_t>(row->arguments) + 1) {
      fail(lineNo, std::string(w[0]) + " takes " + std::to_string(row->arguments) + " argument(s)");
    }
    row->parse({lineNo, line, w, out});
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
