#include "replay/replay_driver.h"

#include <charconv>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "app/program.h"
#include "platform/headless_window.h"
#include "screen/cp932.h"
#include "screen/glyph_source.h"
#include "screen/png_writer.h"

namespace toneria {
namespace {

// A failure of the script itself (a screenshot that cannot be written). Not a std::exception, so it
// passes the program's error trap and ends the run.
struct ScriptAbort {
  std::string what;
};

// A screen cycle passes about a thousand checkpoints; a thousand times that is no cycle at all.
constexpr std::uint64_t kMaxCheckpointsWithoutWait = 1'000'000;

struct InjectedFailure : std::runtime_error {
  InjectedFailure() : std::runtime_error("injected runtime error") {}
};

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

class Driver {
 public:
  Driver(const std::vector<ScriptCommand>& script, const ReplayOptions& options, ReplayResult& result)
      : script_(script), options_(options), result_(result), program_(window_, sharedGlyphs()) {
    if (!options.tracePath.empty()) {
      trace_.open(options.tracePath);
      if (!trace_) throw std::runtime_error("cannot write the trace file " + options.tracePath);
    }
    window_.setWaitHook([this] { atWait(); });
    window_.setCheckpointHook([this](std::uint64_t n) { atCheckpoint(n); });
  }

  int run() { return program_.run(); }
  Program& program() { return program_; }
  std::uint64_t presents() const { return window_.presents(); }

 private:
  void atCheckpoint(std::uint64_t n) {
    // A program that never waits again would hang every script that waits for it; make it a failure.
    if (n - lastWait_ > kMaxCheckpointsWithoutWait) {
      throw ScriptAbort{"the program ran " + std::to_string(kMaxCheckpointsWithoutWait) +
                        " checkpoints without waiting for input (a hang?)"};
    }
    if (armed_ && n >= armedAt_) deliver(n);
    if (failAt_ != 0 && n == failAt_) {
      failAt_ = 0;
      throw InjectedFailure();
    }
  }

  void atWait() {
    const std::uint64_t now = program_.input().checkpoints();
    lastWait_ = now;
    if (armed_) {
      deliver(now);
      return;
    }
    while (next_ < script_.size()) {
      const ScriptCommand& c = script_[next_];
      switch (c.kind) {
        case ScriptCommand::Kind::Event:
          deliver(now);
          return;
        case ScriptCommand::Kind::Idle:
          snapshot();
          break;
        case ScriptCommand::Kind::Shot: {
          const Surface& s = program_.surface();
          try {
            writePng(c.path, s.pixels(), s.width(), s.height());
          } catch (const std::exception& e) {
            throw ScriptAbort{"line " + std::to_string(c.line) + ": " + e.what()};
          }
          break;
        }
        case ScriptCommand::Kind::FailImage:
          window_.failNextImageLoads(1);
          break;
        case ScriptCommand::Kind::FailCheckpoint:
          failAfterNextDelivery_ = c.n;
          break;
        case ScriptCommand::Kind::After:
          break;  // only meaningful right after an event; see deliver()
      }
      ++next_;
    }
  }

  // Delivers the event at next_, then arms the one after it if an "after N" follows.
  void deliver(std::uint64_t now) {
    armed_ = false;
    Event e = script_[next_].event;
    if (e.type == EventType::MouseMove) {
      pointerX_ = e.x;
      pointerY_ = e.y;
    } else if (e.x == -1 && (e.type == EventType::ButtonDown || e.type == EventType::ButtonUp)) {
      e.x = pointerX_;
      e.y = pointerY_;
    }
    window_.push(e);
    ++next_;
    if (failAfterNextDelivery_ != 0) {
      failAt_ = now + failAfterNextDelivery_;
      failAfterNextDelivery_ = 0;
    }
    if (next_ < script_.size() && script_[next_].kind == ScriptCommand::Kind::After) {
      armedAt_ = now + script_[next_].n;
      armed_ = true;
      ++next_;
    }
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
    if (options_.keepPixels) {
      const Surface& surface = program_.surface();
      s.pixels.assign(surface.pixels(), surface.pixels() + surface.width() * surface.height());
    }
    if (trace_.is_open()) trace_ << s.traceLine << '\n' << std::flush;
    result_.idles.push_back(std::move(s));
  }

  const std::vector<ScriptCommand>& script_;
  const ReplayOptions& options_;
  ReplayResult& result_;
  HeadlessWindow window_;
  Program program_;
  std::ofstream trace_;
  std::size_t next_ = 0;
  bool armed_ = false;
  std::uint64_t armedAt_ = 0;
  std::uint64_t failAfterNextDelivery_ = 0;
  std::uint64_t failAt_ = 0;
  std::uint64_t lastWait_ = 0;
  int pointerX_ = 0;
  int pointerY_ = 0;
};

}  // namespace

GlyphSource& sharedGlyphs() {
  static std::unique_ptr<GlyphSource> glyphs = GlyphSource::load();
  return *glyphs;
}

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
  out += std::to_string(checkpoints);
  out += '}';
  return out;
}

ReplayResult runReplay(const std::vector<ScriptCommand>& script, const ReplayOptions& options) {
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
  } catch (const std::exception& e) {
    result.exitCode = 2;
    result.error = e.what();
  }
  return result;
}

ReplayResult runReplay(std::string_view scriptText, const ReplayOptions& options) {
  return runReplay(parseScript(scriptText), options);
}

}  // namespace toneria
