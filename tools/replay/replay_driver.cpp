/*
 * Runs a script against the whole program without a display and records what it did. runReplay
 * builds a Driver, which joins the program to a headless window and a ScriptPlayer. The player's
 * idle hook takes a snapshot for the result and the trace file, and its shot hook writes a PNG.
 * Final pixels and state are read only after the program has returned normally. A failure while
 * the driver is built or runs becomes exit code 2 with a message in the result.
 */
#include "replay/replay_driver.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "app/program.h"
#include "common/checked_number.h"
#include "platform/headless_window.h"
#include "replay/script_player.h"
#include "screen/cp932.h"
#include "screen/display_fit.h"
#include "screen/glyph_atlas.h"
#include "screen/output_file.h"
#include "screen/png_writer.h"

namespace toneria {
namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same float,
// whatever the locale: 0.1f becomes 0.1, not 0.100000001. 32 bytes hold any float in that form.
void appendNumber(std::string& out, float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ec == std::errc() ? p : buf);
}

void appendString(std::string& out, std::string_view cp932) {
  std::string utf8 = cp932ToUtf8(cp932);
  out += '"';
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// Members are built in declaration order, which the constructor relies on: program_ takes window_,
// and player_ takes program_'s input and source_. The hooks capture this, so a Driver must stay at
// its address, and options_ and result_ are references that must outlive it.
class Driver {
 public:
  Driver(const std::vector<ScriptCommand>& script, const ReplayOptions& options, ReplayResult& result)
      : options_(options),
        result_(result),
        program_(window_, options.glyphs ? *options.glyphs : sharedGlyphs()),
        source_(script),
        player_(window_, program_.input(), source_, hooks()) {
    // Opened before the run, so a path that cannot be opened is reported before the program
    // starts.
    if (!options.tracePath.empty()) {
      try {
        trace_.emplace(options.tracePath);
      } catch (const OutputFileError& e) {
        throw std::runtime_error(traceError("cannot open", e));
      }
    }
  }

  int run() {
    int code = 0;
    try {
      code = program_.run();
    } catch (...) {
      // A run that failed keeps the idles before the failure, each a whole line, for finding why;
      // only a trace that could not be written is left out. The first failure is the one reported.
      if (trace_ && !traceFailed_) {
        try {
          trace_->commit();
        } catch (const OutputFileError&) {
        }
      }
      // Rethrown unchanged so that runReplay can still tell a ScriptAbort from other exceptions.
      throw;
    }
    if (trace_) {
      try {
        trace_->commit();
      } catch (const OutputFileError& e) {
        throw std::runtime_error(traceError("cannot write", e));
      }
    }
    return code;
  }
  Program& program() { return program_; }
  std::uint64_t presents() const { return window_.presents(); }

 private:
  ScriptPlayer::Hooks hooks() {
    ScriptPlayer::Hooks h;
    h.idle = [this] { snapshot(); };
    h.shot = [this](const ScriptCommand& c) {
      const Surface& s = program_.surface();
      try {
        // Both sizes must be positive for a scaled shot; otherwise the surface is written at its
        // own size.
        if (options_.shotWidth > 0 && options_.shotHeight > 0) {
          const SharpResampler shown(s.width(), s.height(), options_.shotWidth, options_.shotHeight);
          std::vector<std::uint32_t> pixels(static_cast<std::size_t>(options_.shotWidth) *
                                            options_.shotHeight);
          shown.resample(s.pixels(), s.width(), pixels.data(), options_.shotWidth,
                         {0, 0, s.width() - 1, s.height() - 1});
          writePng(c.path, pixels.data(), options_.shotWidth, options_.shotHeight);
        } else {
          writePng(c.path, s.pixels(), s.width(), s.height());
        }
      } catch (const std::exception& e) {
        throw ScriptAbort{"line " + std::to_string(c.line) + ": shot " + excerpt(c.path, 200) + ": " +
                          e.what()};
      }
    };
    return h;
  }

  void snapshot() {
    IdleSnapshot s;
    InputServices& in = program_.input();
    s.screen = screenNameText(in.screen());
    s.state = program_.state();
    s.checkpoints = in.checkpoints();
    s.hookF1 = in.keyHookEnabled(1);
    s.hookF2 = in.keyHookEnabled(2);
    s.traceLine = traceLine(s.screen, s.state, s.checkpoints);
    s.announced = window_.announced();
    if (options_.keepPixels) {
      const Surface& surface = program_.surface();
      s.pixels.assign(surface.pixels(), surface.pixels() + surface.width() * surface.height());
    }
    if (trace_) {
      // Line by line, so that a trace cut short by a failure still holds every idle before it.
      s.traceLine += '\n';
      try {
        trace_->write(s.traceLine);
      } catch (const OutputFileError& e) {
        // Set before the throw, as run() checks it to avoid committing a trace that could not be
        // written.
        traceFailed_ = true;
        throw ScriptAbort{traceError("cannot write", e)};
      }
      // The newline belongs to the file only; the line kept in the result equals what traceLine
      // returns.
      s.traceLine.pop_back();
    }
    if (options_.keepIdles) result_.idles.push_back(std::move(s));
  }

  std::string traceError(const char* what, const OutputFileError& e) const {
    return std::string(what) + " the trace file " + excerpt(options_.tracePath, 200) + ": " + e.reason;
  }

  const ReplayOptions& options_;
  ReplayResult& result_;
  HeadlessWindow window_;
  Program program_;
  ScriptSource source_;
  ScriptPlayer player_;
  std::optional<OutputFile> trace_;
  bool traceFailed_ = false;
};

}  // namespace

const GlyphSource& sharedGlyphs() {
  return GlyphAtlas::embedded();
}

// Splits at the first lower-case x, so 800x600 is read as 800 and 600. When the height is refused,
// width may already be set, so use neither number unless the result is true.
bool parseShotSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return parseNumber(text.substr(0, x), 1, kMaxShotWidth, width) == NumberStatus::Ok &&
         parseNumber(text.substr(x + 1), 1, kMaxShotHeight, height) == NumberStatus::Ok;
}

// Builds one JSON object by hand with its fields in a fixed order, so equal states give equal
// text.
std::string traceLine(std::string_view screen, const AppState& s, std::uint64_t checkpoints) {
  std::string out = "{\"screen\":";
  appendString(out, screen);
  auto num = [&](const char* name, float v) {
    out += ",\"";
    out += name;
    out += "\":";
    appendNumber(out, v);
  };
  auto str = [&](const char* name, std::string_view v) {
    out += ",\"";
    out += name;
    out += "\":";
    appendString(out, v);
  };
  num("Fc", s.Fc);
  num("D", s.D);
  num("d", s.d);
  num("L", s.L);
  str("materialName", s.materialName.view());
  num("pi", s.pi);
  num("X0", s.X0);
  num("Y0", s.Y0);
  num("X1", s.X1);
  num("Y1", s.Y1);
  num("frameX0", s.frameX0);
  num("frameY0", s.frameY0);
  num("frameX1", s.frameX1);
  num("frameY1", s.frameY1);
  num("lengthChanged", s.lengthChanged);
  num("prevCursorOffset", s.prevCursorOffset);
  num("erasedCursorOffset", s.erasedCursorOffset);
  str("lastKey", s.lastKey.view());
  num("imageHandle", static_cast<float>(s.imageHandle));
  const SweepResults& r = s.results;
  str("bondText", r.bondText.view());
  str("coneText", r.coneText.view());
  num("bondKN", r.bondKN);
  num("coneKN", r.coneKN);
  str("longBondText", r.longBondText.view());
  str("longConeText", r.longConeText.view());
  str("shortBondText", r.shortBondText.view());
  str("shortConeText", r.shortConeText.view());
  out += ",\"bondLineEnd\":[";
  appendNumber(out, s.X1);
  out += ',';
  appendNumber(out, r.bondLineEndY);
  out += "],\"coneY\":[";
  for (std::size_t i = 0; i < r.coneY.size(); ++i) {
    if (i) out += ',';
    appendNumber(out, r.coneY[i]);
  }
  out += "],\"checkpoints\":";
  // Written as an integer: through appendNumber's float, 16777217 would be rounded to 16777216.
  out += std::to_string(checkpoints);
  out += '}';
  return out;
}

ReplayResult runReplay(const std::vector<ScriptCommand>& script, const ReplayOptions& options) {
  // Declared outside the try, so idles recorded before a failure stay in it, while the final
  // pixels and state are left unfilled.
  ReplayResult result;
  try {
    auto driver = std::make_unique<Driver>(script, options, result);
    result.exitCode = driver->run();
    const Surface& s = driver->program().surface();
    result.finalPixels.assign(s.pixels(), s.pixels() + s.width() * s.height());
    result.finalState = driver->program().state();
    result.checkpoints = driver->program().input().checkpoints();
    result.presents = driver->presents();
  } catch (const ScriptAbort& e) {
    result.exitCode = 2;
    result.error = e.what;
  } catch (const std::bad_alloc&) {
    // bad_alloc is also a std::exception, so its handler has to stand before the general one to
    // give this text.
    result.exitCode = 2;
    result.error = "out of memory";
  } catch (const std::exception& e) {
    result.exitCode = 2;
    result.error = e.what();
  }
  return result;
}

// The script is parsed before the other overload enters its try block, so a ScriptError reaches
// the caller instead of becoming exit code 2.
ReplayResult runReplay(std::string_view scriptText, const ReplayOptions& options) {
  return runReplay(parseScript(scriptText), options);
}

}  // namespace toneria
