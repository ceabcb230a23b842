// Runs the real program headless inside one benchmark: each wait gets the next event of a repeating
// round, and the stretch from a delivery (or from the restart point) to the next wait is timed as one
// iteration, with the operator-new allocations and checkpoints passed on the way.
#pragma once
#include <benchmark/benchmark.h>

#include <span>

#include "input/input_services.h"
#include "platform/window.h"

namespace toneria::bench {

enum class Timing {
  None,              // delivered untimed, to bring the program to where the next step starts
  FromDelivery,      // from handing over the event to the next wait
  FromRestartPoint,  // from the restart point's first checkpoint to the next wait
};

struct Step {
  ScreenName waitingOn;  // the screen whose wait must receive the event; anything else is an error
  Event event;
  Timing timing = Timing::None;
};

inline constexpr int kWarmUpRounds = 3;

// What a present costs the program: nothing, or the desktop window's own work at scale 1 (compare
// what the surface changed with the image shown and write what differs into it, no server).
enum class Presents { Counted, Compared };

// Calls program.run() once; every timed step of the round is one benchmark iteration. Reports
// manual time, so register with UseManualTime().
void runProgramBenchmark(benchmark::State& state, std::span<const Step> round,
                         Presents presents = Presents::Counted);

inline constexpr Event keyEvent(int code) {
  return Event{EventType::Key, 0, 0, 1, code};
}
inline constexpr Event functionKeyEvent(int n) {
  return Event{EventType::FunctionKey, 0, 0, 1, n};
}

}  // namespace toneria::bench
