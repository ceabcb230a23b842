// The mutations of hostile_script.h. Most keep the text close to a real script, so that a mutation
// lands in an argument the parser actually reads rather than in a line it refuses at the first word.
#include "fuzz/hostile_script.h"

#include <string_view>
#include <vector>

#include "fuzz/input_stream.h"
#include "replay/script.h"

namespace toneria::fuzz {
namespace {

// Numbers at the edges of every range the parser has or a careless one would have: the coordinate and
// count limits, 32 and 64 bits, wrapping to a real cell (580 + 2^32 is the x of M20), signs, and
// forms strtol or a float parser would take.
const char* const kNumbers[] = {"0",
                                "-0",
                                "1",
                                "-1",
                                "32767",
                                "32768",
                                "-32767",
                                "-32768",
                                "1000000000",
                                "1000000001",
                                "2147483647",
                                "2147483648",
                                "-2147483649",
                                "4294967295",
                                "4294967876",
                                "9223372036854775807",
                                "9223372036854775808",
                                "18446744073709551617",
                                "99999999999999999999999",
                                "+1",
                                "1e3",
                                "0x10",
                                "010",
                                "1.5",
                                " 1",
                                "-",
                                ""};

const char* const kCommands[] = {"move", "click", "dblclick",       "down", "up",
                                 "key",  "type",  "idle",           "shot", "after",
                                 "fail", "close", "fail checkpoint"};

const char* const kWords[] = {"move",  "click",  "dblclick", "down",       "up",    "key",        "type",
                              "idle",  "shot",   "after",    "fail",       "image", "checkpoint", "close",
                              "ctrl+", "shift+", "ctrl+c",   "shift+home", "f1",    "f2",         "kp5",
                              "#",     "\t",     " ",        "\r",         "\r\n",  "\n",         "\n\n"};

// Bytes a terminal or a naive parser chokes on.
constexpr std::string_view kBytes[] = {"\x1b[2J",
                                       "\x1b]0;title\x07",
                                       "\x9b"
                                       "31m",
                                       std::string_view("\0", 1),
                                       "\xEF\xBB\xBF",
                                       "\xC3\xA9",
                                       "\xFF",
                                       "\x80",
                                       "\x7F",
                                       "\b",
                                       "\x0c",
                                       "\\",
                                       "'",
                                       "\""};

std::string randomBytes(Rng& rng, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const int kind = rng.between(0, 9);
    if (kind < 4) {
      out += static_cast<char>(rng.between(0x20, 0x7E));
    } else if (kind < 6) {
      out += rng.chance(70) ? '\n' : ' ';
    } else {
      out += static_cast<char>(rng.between(0, 255));
    }
  }
  return out;
}

std::size_t positionIn(Rng& rng, const std::string& text) {
  return static_cast<std::size_t>(rng.between(0, static_cast<int>(text.size())));
}

// Half the time the end of a word, so that an insertion there is a word or an argument of its own.
std::size_t insertionPoint(Rng& rng, const std::string& text) {
  std::size_t at = positionIn(rng, text);
  if (rng.chance(50)) {
    while (at < text.size() && text[at] != ' ' && text[at] != '\n') ++at;
  }
  return at;
}

// The start of a random line, so that an insertion there makes a new first word.
std::size_t lineStart(Rng& rng, const std::string& text) {
  const std::size_t at = positionIn(rng, text);
  const std::size_t nl = text.rfind('\n', at == 0 ? 0 : at - 1);
  return at == 0 || nl == std::string::npos ? 0 : nl + 1;
}

void mutate(Rng& rng, std::string& text) {
  if (rng.chance(25)) {
    // What a script may hold and still be right: a comment of any bytes at the end of a line, blanks
    // between words.
    std::size_t at = insertionPoint(rng, text);
    if (rng.chance(50)) {
      while (at < text.size() && text[at] != '\n') ++at;
      std::string comment = randomBytes(rng, rng.between(0, 20));
      for (char& c : comment) c = c == '\n' ? ' ' : c;
      text.insert(at, " #" + comment);
    } else {
      text.insert(at, rng.chance(50) ? "\t" : "  ");
    }
    return;
  }
  const int kind = rng.between(0, 99);
  if (kind < 12 && !text.empty()) {
    text[positionIn(rng, text) % text.size()] = static_cast<char>(rng.between(0, 255));
  } else if (kind < 30) {
    // Replace a number with one from the edges.
    std::size_t at = positionIn(rng, text);
    while (at < text.size() && !(text[at] >= '0' && text[at] <= '9')) ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    text.replace(at, end - at, rng.pick(kNumbers));
  } else if (kind < 42) {
    text.insert(insertionPoint(rng, text), rng.pick(kWords));
  } else if (kind < 52) {
    text.insert(insertionPoint(rng, text), rng.pick(kBytes));
  } else if (kind < 56) {
    // A whole line of a command with hostile arguments.
    std::string line = std::string(rng.pick(kCommands)) + " " + rng.pick(kNumbers) + " " + rng.pick(kNumbers);
    text.insert(lineStart(rng, text), line + "\n");
  } else if (kind < 60) {
    text.insert(lineStart(rng, text), "type " + randomBytes(rng, rng.between(1, 12)) + "\n");
  } else if (kind < 66) {
    // A word around the line limit: the line one byte short of it, at it, one past it.
    const std::string prefix = rng.chance(50) ? "key " : "type ";
    const int over = rng.between(-2, 2);
    const std::string word(static_cast<std::size_t>(static_cast<int>(kMaxLineBytes - prefix.size()) + over),
                           'A');
    text.insert(lineStart(rng, text), prefix + word + "\n");
  } else if (kind < 74 && !text.empty()) {
    const std::size_t at = positionIn(rng, text);
    text.erase(at, static_cast<std::size_t>(rng.between(1, 40)));
  } else if (kind < 80) {
    // Duplicate a line: an "after" twice, a second ending.
    const std::size_t at = lineStart(rng, text);
    const std::size_t nl = text.find('\n', at);
    text.insert(at, text.substr(at, nl == std::string::npos ? std::string::npos : nl - at + 1));
  } else if (kind < 86) {
    // Cut short, mostly at a line's end as a script written half way would be.
    text.resize(rng.chance(70) ? lineStart(rng, text) : positionIn(rng, text));
  } else if (kind < 92) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    text = std::move(crlf);
  } else if (kind < 96) {
    text.insert(0, "\xEF\xBB\xBF");
  } else {
    text.insert(positionIn(rng, text), randomBytes(rng, rng.between(1, 30)));
  }
}

}  // namespace

std::string hostileScript(std::uint64_t seed) {
  Rng rng(seed);
  if (rng.chance(5)) return randomBytes(rng, rng.between(0, 400));
  std::string text = scriptText(InputStream(rng.next()).script(rng.between(1, 30)));
  // Mostly one mutation: each further one makes a refusal at some earlier line likelier.
  const int kind = rng.between(0, 9);
  for (int n = kind < 5 ? 1 : kind < 8 ? 2 : rng.between(3, 6); n > 0; --n) mutate(rng, text);
  return text;
}

}  // namespace toneria::fuzz
