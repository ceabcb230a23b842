/*
 * Feeds a text to a script parser and tests the answer against the text itself, without a second
 * parser. The first parse gives an Outcome, either commands or a rejection message, and each form
 * has its own check: messages must name a line that exists, commands must agree with the words on
 * their line. The same text is then parsed again with a byte-order mark and with CRLF line ends
 * where these fit the limits, and the outcomes must be the same. The first violation ends the
 * work, and no value means that the parser passed.
 */
#include "fuzz/parser_checks.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

namespace toneria::fuzz {
namespace {

// Holds one of two things: commands when accepted, message when not. Two outcomes can be compared
// by same() whichever way the parse went.
struct Outcome {
  bool accepted = false;
  std::vector<ScriptCommand> commands;
  std::string message;
};

// Anything but commands or a ScriptError is a violation in itself.
std::optional<Violation> run(const ScriptParser& parse, std::string_view text, Outcome& out) {
  try {
    out.commands = parse(text);
    // Set after parse has returned, so a throw leaves it false.
    out.accepted = true;
  } catch (const ScriptError& e) {
    // A rejection is a proper answer, so this still returns no violation; checkParser hands the
    // message to checkMessage.
    out.message = e.what();
  } catch (const std::exception& e) {
    return Violation{"parser-exception",
                     std::string("threw ") + excerpt(e.what(), 100) + " for " + excerpt(text)};
  } catch (...) {
    return Violation{"parser-exception", "threw something that is no std::exception for " + excerpt(text)};
  }
  return std::nullopt;
}

// A last line without LF counts too: "a\nb" has 2 lines, "a\n" has 1 and an empty text 0. This
// agrees with the number of entries linesOf returns.
std::size_t linesIn(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
         (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// Length and bytes are tested first, for both kinds of message. Those about the whole script need
// no line number; the rest must start with "line N: " where N is a line of the text. For an empty
// text no N is acceptable.
std::optional<Violation> checkMessage(const std::string& m, std::string_view text) {
  auto bad = [&](const std::string& why) {
    return Violation{"parser-message", why + ": " + excerpt(m, 120) + " for " + excerpt(text)};
  };
  if (m.size() > kMaxMessageBytes) return bad(std::to_string(m.size()) + " bytes long");
  if (!std::all_of(m.begin(), m.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return bad("a byte that is not printable ASCII");
  }
  if (m.rfind("the script has ", 0) == 0) return std::nullopt;
  if (m.rfind("line ", 0) != 0) return bad("no line number");
  std::size_t n = 0;
  // Starts just past "line ", which is 5 characters. If i is still 5 after the loop there was no
  // digit.
  std::size_t i = 5;
  while (i < m.size() && m[i] >= '0' && m[i] <= '9') n = n * 10 + static_cast<std::size_t>(m[i++] - '0');
  if (i == 5 || m.compare(i, 2, ": ") != 0) return bad("no line number");
  if (n < 1 || n > linesIn(text)) return bad("a line number outside the text");
  return std::nullopt;
}

// The lines of the text, without their LF.
std::vector<std::string_view> linesOf(std::string_view text) {
  // The views point into the caller's text, so they are valid only as long as it is.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    out.push_back(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return out;
}

// The words of a line as a reader sees them: before any '#', without the CR.
std::vector<std::string_view> wordsOf(std::string_view line) {
  // The comment is cut before the CR is looked for: in "a b # c\r" the CR goes with the comment,
  // in "a b\r" it is removed by the next line. Both leave the words a and b.
  line = line.substr(0, line.find('#'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t start = line.find_first_not_of(" \t", i);
    if (start == std::string_view::npos) break;
    // find_first_of gives npos for the last word on a line; min turns that into the end of the
    // line.
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    out.push_back(line.substr(start, end - start));
    i = end;
  }
  return out;
}

// Whether a word of the text, read as a decimal of any length, is the value: a number that was wrapped
// or cut into range on its way in is not.
bool writtenAs(std::string_view word, long long value) {
  // Compares digits as text, so a number too long for any integer type still compares correctly:
  // "4294967297" is not 1, even if a 32-bit parse would wrap it to 1. Leading zeros and the sign
  // of zero are normalised first, so "-007" matches -7 and "-0" matches 0. An empty word matches
  // nothing.
  bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  while (word.size() > 1 && word[0] == '0') word.remove_prefix(1);
  if (word == "0") negative = false;
  std::string written = negative ? "-" : "";
  written.append(word);
  return written == std::to_string(value);
}

bool isEvent(const ScriptCommand& c) {
  return c.kind == ScriptCommand::Kind::Event;
}

// Checks the commands in order against the lines they claim to come from, and stops at the first
// that disagrees. The line number is tested before anything else, because it is then used as an
// index into the lines.
std::optional<Violation> checkCommands(const std::vector<ScriptCommand>& script, std::string_view text) {
  auto bad = [&](std::size_t i, const std::string& why) {
    return Violation{"parser-result", "command " + std::to_string(i) + " (line " +
                                          std::to_string(script[i].line) + "): " + why + " for " +
                                          excerpt(text)};
  };
  // One command per byte at most: what keeps a script within its size limit within its memory.
  if (script.size() > text.size()) {
    return Violation{"parser-result", std::to_string(script.size()) + " commands from " +
                                          std::to_string(text.size()) + " bytes"};
  }
  const std::vector<std::string_view> lines = linesOf(text);
  for (std::size_t i = 0; i < script.size(); ++i) {
    const ScriptCommand& c = script[i];
    // Equal line numbers are fine, since one line can yield many commands; going back is not.
    if (c.line < 1 || c.line > static_cast<int>(lines.size()) || (i > 0 && c.line < script[i - 1].line)) {
      return bad(i, "line out of order");
    }
    // Only where a number is read: a line of typing gives thousands of commands.
    std::vector<std::string_view> w;
    if ((c.kind == ScriptCommand::Kind::Event && c.event.type == EventType::MouseMove) ||
        c.kind == ScriptCommand::Kind::After || c.kind == ScriptCommand::Kind::FailCheckpoint) {
      w = wordsOf(lines[static_cast<std::size_t>(c.line - 1)]);
    }
    switch (c.kind) {
      case ScriptCommand::Kind::Event: {
        const Event& e = c.event;
        // Three words are the command and its two coordinates, so w[1] and w[2] are read only
        // after the size is known.
        if (e.type == EventType::MouseMove &&
            (w.size() != 3 || !writtenAs(w[1], e.x) || !writtenAs(w[2], e.y))) {
          return bad(i, "the pointer at " + std::to_string(e.x) + ", " + std::to_string(e.y) +
                            " is not where the line puts it");
        }
        // A button event with x -1 carries no position of its own, so the coordinate limit is not
        // applied to it.
        const bool atPointer =
            (e.type == EventType::ButtonDown || e.type == EventType::ButtonUp) && e.x == -1;
        if (!atPointer && (std::abs(e.x) > kMaxCoordinate || std::abs(e.y) > kMaxCoordinate)) {
          return bad(i, "a position past the coordinate limit");
        }
        // The program's key codes: control codes, ASCII, Delete, and half-width katakana as CP932 bytes.
        const bool keyCode = (e.code >= 1 && e.code <= 127) || (e.code >= 0xA1 && e.code <= 0xDF);
        if (e.type == EventType::Key && !keyCode) return bad(i, "key code " + std::to_string(e.code));
        if (e.type == EventType::FunctionKey && e.code != 1 && e.code != 2)
          return bad(i, "function key " + std::to_string(e.code));
        break;
      }
      case ScriptCommand::Kind::After:
        // The test for the last command comes first and keeps script[i + 1] within the script. The
        // count is then checked by the next case, which both kinds share.
        if (i + 1 == script.size() || !isEvent(script[i + 1])) return bad(i, "after without an event next");
        [[fallthrough]];
      case ScriptCommand::Kind::FailCheckpoint:
        if (c.n < 1 || c.n > kMaxCount) return bad(i, "count " + std::to_string(c.n));
        // The range test above is not enough: a huge number wrapped to a small one would pass it.
        // Comparing with the line's last word shows the difference.
        if (w.empty() || !writtenAs(w.back(), static_cast<long long>(c.n))) {
          return bad(i, "count " + std::to_string(c.n) + " is not the line's");
        }
        break;
      case ScriptCommand::Kind::Shot:
        // These characters separate words, end a line or begin a comment, so a path that contains
        // one cannot have come from a single word of the script.
        if (c.path.empty() || c.path.find_first_of(" \t\r\n#") != std::string::npos) {
          return bad(i, "shot path " + excerpt(c.path));
        }
        break;
      case ScriptCommand::Kind::Idle:
      case ScriptCommand::Kind::FailImage:
        break;
    }
  }
  return std::nullopt;
}

// The line is part of the comparison, so commands that are equal but attributed to another line
// count as a change.
bool same(const ScriptCommand& a, const ScriptCommand& b) {
  return a.kind == b.kind && a.event.type == b.event.type && a.event.x == b.event.x &&
         a.event.y == b.event.y && a.event.clicks == b.event.clicks && a.event.code == b.event.code &&
         a.path == b.path && a.n == b.n && a.line == b.line;
}

// For rejections the messages must match, line number included: a changed line ending must not
// shift where the error is reported.
bool same(const Outcome& a, const Outcome& b) {
  if (a.accepted != b.accepted) return false;
  if (!a.accepted) return a.message == b.message;
  return a.commands.size() == b.commands.size() &&
         std::equal(a.commands.begin(), a.commands.end(), b.commands.begin(),
                    [](const ScriptCommand& x, const ScriptCommand& y) { return same(x, y); });
}

std::string describe(const Outcome& o) {
  return o.accepted ? std::to_string(o.commands.size()) + " commands" : excerpt(o.message, 120);
}

}  // namespace

std::optional<Violation> checkParser(std::string_view text, const ScriptParser& parse) {
  Outcome plain;
  if (auto v = run(parse, text, plain)) return v;
  if (!plain.accepted) {
    if (auto v = checkMessage(plain.message, text)) return v;
  } else if (auto v = checkCommands(plain.commands, text)) {
    return v;
  }
  // How an editor saved the file must not matter: a byte-order mark in front, CRLF line ends. Only
  // where the saved form stays within the limits, and where the text has no CR or mark of its own
  // that the saved form would double.
  const std::string_view mark = "\xEF\xBB\xBF";
  // The mark adds three bytes, which must still fit; otherwise a rejection for size would look
  // like a difference.
  if (text.size() + mark.size() <= kMaxScriptBytes && text.substr(0, mark.size()) != mark) {
    Outcome saved;
    const std::string withMark = std::string(mark) + std::string(text);
    if (auto v = run(parse, withMark, saved)) return v;
    if (!same(plain, saved)) {
      return Violation{"parser-line-ends", "with a byte-order mark: " + describe(saved) +
                                               ", without: " + describe(plain) + " for " + excerpt(text)};
    }
  }
  const std::size_t lines = linesIn(text);
  // Adds one byte per line for the CR. A last line without LF gets none, so this can overstate the
  // size by one byte: "a\nb" is reckoned as 5 but becomes 4.
  bool fits = text.size() + lines <= kMaxScriptBytes && text.find('\r') == std::string_view::npos;
  for (std::size_t at = 0; fits && at < text.size();) {
    const std::size_t nl = std::min(text.find('\n', at), text.size());
    // Strictly less, so that a line has a byte to spare for its CR. The loop stops at the first
    // line that does not.
    fits = nl - at < kMaxLineBytes;
    at = nl + 1;
  }
  if (fits) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
    Outcome saved;
    if (auto v = run(parse, crlf, saved)) return v;
    if (!same(plain, saved)) {
      return Violation{"parser-line-ends", "with CRLF: " + describe(saved) + ", with LF: " + describe(plain) +
                                               " for " + excerpt(text)};
    }
  }
  return std::nullopt;
}

}  // namespace toneria::fuzz
