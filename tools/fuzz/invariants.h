// What must hold whenever the calculator waits for input, whatever came before: the state within the
// ranges its controls allow, the shown results those of the state, the function-key hooks matching
// the screen, and bounded work per input. Used on replay snapshots and live by the soak run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_driver.h"
#include "state/app_state.h"

namespace toneria::fuzz {

// Far above the few thousand checkpoints of a restart plus a cycle; more means a runaway loop.
inline constexpr std::uint64_t kMaxCheckpointsPerInput = 200000;

// The program's exit code after an error inside the error trap.
inline constexpr int kExitErrorInTrap = 70;

struct Violation {
  std::string rule;  // short and stable: failures with the same rule count as the same failure
  std::string detail;
};

// The program as seen at one wait.
struct Observation {
  std::string_view screen;
  const AppState& state;
  bool hookF1;
  bool hookF2;
  std::uint64_t checkpoints;
};

// What the inputs delivered so far allow to have changed. A press is not always taken by the wait
// right after it: held outside every gate it stays counted and acts when the pointer moves onto a
// control, so presses bound the Fc changes of the whole run so far, not of one interval.
struct Since {
  float previousFc = 25;
  std::uint64_t previousCheckpoints = 0;
  int events = 0;      // since the previous wait
  long presses = 0;    // in the whole run: presses that count, not the second of a double-click
  float fcTravel = 0;  // sum of the Fc changes up to the previous wait
};

// Rules to look past, so that a known fault does not hide the others.
using RuleSet = std::set<std::string, std::less<>>;

std::optional<Violation> checkObservation(const Observation& o, bool ctrlCSent, const RuleSet& ignored = {});
std::optional<Violation> checkProgress(const Observation& o, const Since& since, const RuleSet& ignored = {});
// Since as it stands at the wait just checked, for the next.
Since nextSince(const Since& since, float fc, std::uint64_t checkpoints);

struct RunFailure {
  Violation violation;
  std::size_t idleIndex;  // the idle at which it showed, or kWholeRun
};
inline constexpr std::size_t kWholeRun = static_cast<std::size_t>(-1);

// Every idle of a replay against the script that produced it, then the run as a whole.
std::optional<RunFailure> checkReplay(const std::vector<ScriptCommand>& script, const ReplayResult& result,
                                      const RuleSet& ignored = {});

}  // namespace toneria::fuzz
