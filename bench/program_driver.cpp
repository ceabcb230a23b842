// The driver behind the program benchmarks: the wait hook delivers, the checkpoint hook spots the
// restart point, and both keep the clock and the counters between them.
#include "program_driver.h"

#include <chrono>
#include <cstdint>
#include <string>

#include <vector>

#include "app/program.h"
#include "platform/frame_update.h"
#include "platform/headless_window.h"
#include "replay/replay_driver.h"
#include "support/alloc_counter.h"

namespace toneria::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The desktop window's present without the server: the image it shows, kept in step with the surface.
class ComparingWindow : public HeadlessWindow {
 public:
  explicit ComparingWindow(Presents presents) : presents_(presents) {}

  void present(const std::uint32_t* pixels) override {
    HeadlessWindow::present(pixels);
    if (presents_ == Presents::Compared) updateFrame(pixels, buffer(), 1, nullptr);
  }
  void presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) override {
    HeadlessWindow::present(pixels);
    if (presents_ == Presents::Compared)
      benchmark::DoNotOptimize(syncFrame(pixels, buffer(), 1, changed, tiles_));
  }

 private:
  FrameBuffer buffer() { return {image_.data(), kSurfaceWidth, kSurfaceWidth, kSurfaceHeight}; }

  Presents presents_;
  std::vector<std::uint32_t> image_ = std::vector<std::uint32_t>(std::size_t{kSurfaceWidth} * kSurfaceHeight);
  FrameTiles tiles_;
};

class Driver {
 public:
  Driver(benchmark::State& state, std::span<const Step> round, Presents presents)
      : state_(state), round_(round), window_(presents), program_(window_, sharedGlyphs()) {
    window_.setWaitHook([this] { atWait(); });
    for (const Step& s : round_) {
      // Only installed when needed: every checkpoint pays for the hook call.
      if (s.timing == Timing::FromRestartPoint)
        window_.setCheckpointHook([this](std::uint64_t) { atCheckpoint(); });
    }
  }

  void run() {
    const int exitCode = program_.run();
    if (!error_.empty()) {
      state_.SkipWithError(error_.c_str());
    } else if (!finished_) {
      error_ = "the program ended (exit code " + std::to_string(exitCode) + ") before the benchmark did";
      state_.SkipWithError(error_.c_str());
    } else {
      // kAvgIterations divides the sum by the iteration count: 5000 allocations over 1000
      // iterations show as 5.
      state_.counters["allocs"] =
          benchmark::Counter(static_cast<double>(allocs_), benchmark::Counter::kAvgIterations);
      state_.counters["checkpoints"] =
          benchmark::Counter(static_cast<double>(checkpoints_), benchmark::Counter::kAvgIterations);
    }
  }

 private:
  void atWait() {
    // This comes first so that the checks below stay out of the measured time, and so that the
    // last iteration has its time before KeepRunning ends the run.
    if (spanOpen_) closeSpan();
    if (finished_ || !error_.empty()) return close();
    const Step& step = round_[next_];
    if (program_.input().screen() != step.waitingOn) {
      error_ = std::string("expected a wait on the ") + screenNameText(step.waitingOn) +
               " screen, got one on the " + screenNameText(program_.input().screen()) + " screen";
      return close();
    }
    // Rounds 0 to 2 are warm-up. Untimed steps do not reach KeepRunning, so they use up no
    // iteration.
    const bool measuring = step.timing != Timing::None && roundCount_ >= kWarmUpRounds;
    if (measuring && !state_.KeepRunning()) {
      finished_ = true;
      return close();
    }
    window_.push(step.event);
    if (++next_ == round_.size()) {
      next_ = 0;
      ++roundCount_;
    }
    if (!measuring) return;
    if (step.timing == Timing::FromDelivery) openSpan();
    if (step.timing == Timing::FromRestartPoint) awaitingRestart_ = true;
  }

  void atCheckpoint() {
    // The restart point sets the main screen before its first checkpoint; the screen it leaves
    // never does.
    if (awaitingRestart_ && program_.input().screen() == ScreenName::Main) {
      // Cleared at the first match, because a later checkpoint would otherwise start the clock
      // again.
      awaitingRestart_ = false;
      openSpan();
    }
  }

  void openSpan() {
    spanOpen_ = true;
    // The counters are read before the clock starts, and closeSpan stops the clock before reading
    // them, which keeps the bookkeeping out of the time.
    allocStart_ = allocationCount();
    checkpointStart_ = program_.input().checkpoints();
    start_ = Clock::now();
  }

  void closeSpan() {
    const Clock::time_point end = Clock::now();
    spanOpen_ = false;
    allocs_ += allocationCount() - allocStart_;
    checkpoints_ += program_.input().checkpoints() - checkpointStart_;
    state_.SetIterationTime(std::chrono::duration<double>(end - start_).count());
  }

  void close() { window_.push(Event{EventType::Close}); }

  benchmark::State& state_;
  std::span<const Step> round_;
  ComparingWindow window_;
  Program program_;
  std::size_t next_ = 0;
  int roundCount_ = 0;
  bool finished_ = false;
  bool awaitingRestart_ = false;
  bool spanOpen_ = false;
  std::string error_;
  Clock::time_point start_;
  std::uint64_t allocStart_ = 0;
  std::uint64_t checkpointStart_ = 0;
  std::uint64_t allocs_ = 0;
  std::uint64_t checkpoints_ = 0;
};

}  // namespace

void runProgramBenchmark(benchmark::State& state, std::span<const Step> round, Presents presents) {
  Driver driver(state, round, presents);
  driver.run();
}

}  // namespace toneria::bench
