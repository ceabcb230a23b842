// The real program's screens, headless, each timed from its input to the wait that follows it: the
// two kinds of screen cycle, restart-to-idle, the help overlay, the formula screen and the intake of
// a key that changes nothing. The present is a no-op here; BM_PresentWindowSurface prices the
// window's part of a real one, `make bench-window` the whole way to the screen.
#include <benchmark/benchmark.h>

#include <array>

#include "program_driver.h"

namespace toneria::bench {
namespace {

constexpr int kRight = 28, kLeft = 29, kUp = 30, kDown = 31;
// Any key that is not an arrow leaves the help overlay and the formula screen, and does nothing on
// the main screen.
constexpr int kOtherKey = 'x';

// D 19 -> 20 -> 19 on M16: a change of D clears the whole plot area, as a change of material does.
constexpr std::array kFullCycle{
    Step{ScreenName::Main, keyEvent(kUp), Timing::FromDelivery},
    Step{ScreenName::Main, keyEvent(kDown), Timing::FromDelivery},
};

// L 130 -> 140 -> 130: only the cursor moves, the plot area stays.
constexpr std::array kLengthCycle{
    Step{ScreenName::Main, keyEvent(kRight), Timing::FromDelivery},
    Step{ScreenName::Main, keyEvent(kLeft), Timing::FromDelivery},
};

constexpr std::array kRestartToIdle{
    Step{ScreenName::Main, functionKeyEvent(1)},
    Step{ScreenName::Help, keyEvent(kOtherKey), Timing::FromRestartPoint},
};

constexpr std::array kHelpOverlay{
    Step{ScreenName::Main, functionKeyEvent(1), Timing::FromDelivery},
    Step{ScreenName::Help, keyEvent(kOtherKey)},
};

constexpr std::array kFormulaScreen{
    Step{ScreenName::Main, functionKeyEvent(2), Timing::FromDelivery},
    Step{ScreenName::Formula, keyEvent(kOtherKey)},
};

// M16 -> M20 -> M16 by clicks on the grid: the handler redraws every label before the cycle runs.
// The release is its own step, so the wait after the click sees the button still down, as it would
// after a real click.
constexpr Event kPressM20{EventType::ButtonDown, 580, 480, 1, 0};
constexpr Event kPressM16{EventType::ButtonDown, 580, 440, 1, 0};
constexpr std::array kMaterialClick{
    Step{ScreenName::Main, kPressM20, Timing::FromDelivery},
    Step{ScreenName::Main, Event{EventType::ButtonUp, 580, 480}},
    Step{ScreenName::Main, kPressM16, Timing::FromDelivery},
    Step{ScreenName::Main, Event{EventType::ButtonUp, 580, 440}},
};

// Up to eleven checkpoints pass before the key is taken in, then one wait pass drops it.
constexpr std::array kEventIntake{
    Step{ScreenName::Main, keyEvent(kOtherKey), Timing::FromDelivery},
};

void BM_FullCycle(benchmark::State& state) {
  runProgramBenchmark(state, kFullCycle);
}
void BM_LengthCycle(benchmark::State& state) {
  runProgramBenchmark(state, kLengthCycle);
}
void BM_MaterialClick(benchmark::State& state) {
  runProgramBenchmark(state, kMaterialClick);
}
// The same with the desktop window's own part of the present, which a click waits for as well.
void BM_MaterialClickCompared(benchmark::State& state) {
  runProgramBenchmark(state, kMaterialClick, Presents::Compared);
}
void BM_RestartToIdle(benchmark::State& state) {
  runProgramBenchmark(state, kRestartToIdle);
}
void BM_HelpOverlay(benchmark::State& state) {
  runProgramBenchmark(state, kHelpOverlay);
}
void BM_FormulaScreen(benchmark::State& state) {
  runProgramBenchmark(state, kFormulaScreen);
}
void BM_EventIntake(benchmark::State& state) {
  runProgramBenchmark(state, kEventIntake);
}

BENCHMARK(BM_RestartToIdle)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullCycle)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LengthCycle)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaterialClick)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaterialClickCompared)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpOverlay)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormulaScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventIntake)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace toneria::bench
