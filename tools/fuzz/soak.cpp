// The soak plays its inputs through the replay driver's ScriptPlayer but not through runReplay: that
// keeps every idle snapshot and the whole script, which would grow the heap being measured. So the
// inputs are generated as they are needed, and the transcript of a session is a replay script that
// runs the same way.
#include "fuzz/soak.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; its header is not always installed with the compiler.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "app/program.h"
#include "fuzz/input_stream.h"
#include "fuzz/invariants.h"
#include "platform/headless_window.h"
#include "replay/replay_driver.h"
#include "replay/script.h"
#include "replay/script_player.h"
#include "screen/output_file.h"

namespace toneria::fuzz {

std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer has its own allocator; glibc's counters do not see it.
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

const char* heapMeterName() {
#if defined(__SANITIZE_ADDRESS__)
  return "__sanitizer_get_current_allocated_bytes";
#else
  return "mallinfo2().uordblks";
#endif
}

namespace {

// Counts the picture failures still to come, so that the driver can keep them apart from injected
// errors: one landing on the error trap's own drawing would end the session, as designed.
class SoakWindow : public HeadlessWindow {
 public:
  bool takeImageFailure() override {
    const bool fails = HeadlessWindow::takeImageFailure();
    if (fails) --pendingImageFailures;
    return fails;
  }
  int pendingImageFailures = 0;
};

class SoakDriver : public ScriptPlayer::Source {
 public:
  // With a script, its commands are the input and the heap is recorded at every idle.
  SoakDriver(const SoakOptions& options, SoakReport& report,
             const std::vector<ScriptCommand>* script = nullptr)
      : options_(options),
        script_(script),
        report_(report),
        stream_(options.seed, StreamOptions{options.faults, true, 80}),
        program_(window_, sharedGlyphs()),
        warmupInputs_(options.inputs * options.warmupPercent / 100),
        player_(window_, program_.input(), *this, hooks()) {}

  int run() {
    try {
      return program_.run();
    } catch (const ScriptAbort& abort) {
      ++report_.violationCount;
      // A program that stopped waiting for input, or a failure of the player's own work.
      report_.violations.try_emplace("abort", abort.what);
      return 2;
    }
  }
  void setTranscript(OutputFile* file) { transcript_ = file; }
  // The first failure to write the transcript, kept for the end: the session runs on regardless.
  const std::string& transcriptFailure() const { return transcriptFailure_; }
  std::uint64_t checkpoints() { return program_.input().checkpoints(); }

  const ScriptCommand* front() override {
    topUp();
    return pending_.empty() ? nullptr : &pending_.front().command;
  }
  void pop() override { pending_.pop_front(); }

 private:
  // A command, and with the first command of each step the step's text for the transcript.
  struct Pending {
    ScriptCommand command;
    std::string stepText;
  };

  void topUp() {
    if (script_) {
      while (pending_.size() < 8 && nextScripted_ < script_->size())
        pending_.push_back({(*script_)[nextScripted_++], {}});
      return;
    }
    // One input ahead, so that an "after" of the next input is seen right after its event.
    while (pending_.size() < 8 && generated_ < options_.inputs) {
      std::vector<Step> steps;
      stream_.appendInput(steps);
      ++generated_;
      for (const Step& step : steps) {
        bool first = true;
        for (const ScriptCommand& c : parseScript(step.text)) {
          pending_.push_back({c, first ? step.text : std::string()});
          first = false;
        }
      }
    }
  }

  ScriptPlayer::Hooks hooks() {
    ScriptPlayer::Hooks h;
    h.idle = [this] { observe(); };
    // A picture failure and an injected error pending together could land the error on the trap's
    // own drawing, which ends the session by design; a generated session keeps them apart.
    h.allowFault = [this](const ScriptCommand& c) {
      if (c.kind == ScriptCommand::Kind::FailImage) {
        if (!script_ && player_.checkpointFailurePending()) return false;
        ++window_.pendingImageFailures;
        return true;
      }
      return script_ || window_.pendingImageFailures == 0;
    };
    h.consumed = [this](const ScriptCommand& c, bool honoured) {
      const Pending& p = pending_.front();
      const bool startsInput = c.kind == ScriptCommand::Kind::Event || c.kind == ScriptCommand::Kind::After;
      if (startsInput && !p.stepText.empty()) ++delivered_;
      note(p, honoured);
    };
    h.delivered = [this](const Event& e) {
      ++since_.events;
      if (e.type == EventType::ButtonDown && e.clicks % 2 == 1) ++since_.presses;
    };
    return h;
  }

  // The transcript is the session as a replay script: toneria-replay runs it the same way.
  void note(const Pending& p, bool honoured) {
    if (!transcript_ || p.stepText.empty() || !transcriptFailure_.empty()) return;
    try {
      if (!honoured) transcript_->write("# not injected, another fault was pending: ");
      transcript_->write(p.stepText);
    } catch (const OutputFileError& e) {
      transcriptFailure_ = e.reason;
    }
  }

  void observe() {
    InputServices& in = program_.input();
    const AppState& s = program_.state();
    const Observation o{screenNameText(in.screen()), s, in.keyHookEnabled(1), in.keyHookEnabled(2),
                        in.checkpoints()};
    auto v = checkObservation(o, false);
    if (!v) v = checkProgress(o, since_);
    if (v) {
      ++report_.violationCount;
      report_.violations.try_emplace(v->rule, v->detail + " (at input " + std::to_string(delivered_) + ")");
    }
    since_ = nextSince(since_, s.Fc, in.checkpoints());
    ++report_.idles;
    if (script_) {
      report_.heapAtIdle.push_back(heapInUse());
      return;
    }
    if (delivered_ <= warmupInputs_) return;
    const std::size_t heap = heapInUse();
    if (report_.samples++ == 0) report_.baseline = heap;
    if (heap > report_.peak) {
      report_.peak = heap;
      report_.peakInput = delivered_;
    }
    report_.last = heap;
  }

  const SoakOptions& options_;
  const std::vector<ScriptCommand>* script_;
  std::size_t nextScripted_ = 0;
  SoakReport& report_;
  InputStream stream_;
  SoakWindow window_;
  Program program_;
  std::deque<Pending> pending_;
  OutputFile* transcript_ = nullptr;
  std::string transcriptFailure_;
  long generated_ = 0;
  long delivered_ = 0;  // inputs whose event has gone to the window
  long warmupInputs_;
  Since since_;
  ScriptPlayer player_;
};

}  // namespace

SoakReport runSoak(const SoakOptions& options) {
  SoakReport report;
  report.heapMeter = heapMeterName();
  report.allowedGrowth = options.allowedGrowth;
  const auto start = std::chrono::steady_clock::now();
  SoakDriver driver(options, report);
  std::optional<OutputFile> transcript;
  auto transcriptError = [&](const char* what, const std::string& reason) {
    return std::runtime_error(std::string(what) + " the transcript " + excerpt(options.transcriptPath, 200) +
                              ": " + reason);
  };
  if (!options.transcriptPath.empty()) {
    try {
      transcript.emplace(options.transcriptPath);
    } catch (const OutputFileError& e) {
      throw transcriptError("cannot open", e.reason);
    }
    driver.setTranscript(&*transcript);
  }
  report.exitCode = driver.run();
  // A transcript cut short by a full disk would replay as a different session: none is left.
  if (transcript) {
    if (!driver.transcriptFailure().empty())
      throw transcriptError("cannot write", driver.transcriptFailure());
    try {
      transcript->commit();
    } catch (const OutputFileError& e) {
      throw transcriptError("cannot write", e.reason);
    }
  }
  report.inputs = options.inputs;
  report.checkpoints = driver.checkpoints();
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

SoakReport runScriptMeasured(const std::string& scriptText) {
  const std::vector<ScriptCommand> script = parseScript(scriptText);
  const SoakOptions options;
  SoakReport report;
  report.heapMeter = heapMeterName();
  SoakDriver driver(options, report, &script);
  report.exitCode = driver.run();
  report.checkpoints = driver.checkpoints();
  return report;
}

std::string soakSummary(const SoakReport& r) {
  std::string out = std::to_string(r.inputs) + " inputs, " + std::to_string(r.idles) + " waits checked, " +
                    std::to_string(r.checkpoints) + " checkpoints, " + std::to_string(r.seconds) +
                    " s, exit code " + std::to_string(r.exitCode) + "\n";
  out += "heap in use (" + std::string(r.heapMeter) + ") after warm-up: " + std::to_string(r.baseline) +
         " bytes, peak " + std::to_string(r.peak) + ", last " + std::to_string(r.last) + ", growth " +
         std::to_string(r.growth()) + " over " + std::to_string(r.samples) + " samples (allowed " +
         std::to_string(r.allowedGrowth) + "): " + (r.memoryFlat() ? "flat" : "GROWING") + "\n";
  if (!r.memoryFlat() && r.samples > 0)
    out += "the peak was at the wait after input " + std::to_string(r.peakInput) + "\n";
  if (r.violationCount > 0) {
    out += std::to_string(r.violationCount) + " violation(s):\n";
    for (const auto& [rule, detail] : r.violations) out += "  " + rule + ": " + detail + "\n";
  }
  return out;
}

}  // namespace toneria::fuzz
