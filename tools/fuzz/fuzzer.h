// The fuzzing loop: seeded scripts through the sandbox, and for each failure the shortest script that
// still fails the same way, printed as a replay script ready to save and run. The same loop fuzzes the
// script parser alone with hostile texts (FuzzOptions::parser).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/input_stream.h"
#include "fuzz/sandbox.h"
#include "fuzz/shrink.h"

namespace toneria::fuzz {

struct FuzzOptions {
  std::uint64_t seed = 1;  // run r uses seed + r
  int runs = 1;
  int events = 300;        // inputs per run
  bool keepGoing = false;  // after a failure, keep fuzzing for failures of other rules
  int shrinkTrials = 3000;
  bool parser = false;  // one hostile script text per run, checked by the parser's rules only
  SandboxOptions sandbox;
  StreamOptions stream;
};

struct FuzzFailure {
  std::uint64_t seed = 0;
  int events = 0;
  bool parser = false;
  Violation violation;
  std::size_t originalSteps = 0;
  std::vector<Step> shortest;
  std::size_t idleIndex = kWholeRun;  // in the shortest script
  ShrinkStats shrink;
};

struct FuzzSummary {
  int runs = 0;
  long inputs = 0;
  std::vector<FuzzFailure> failures;
};

using FuzzLog = std::function<void(std::string_view)>;

FuzzSummary fuzz(const FuzzOptions& options, const FuzzLog& log = {});

// The shortest script with what failed in comments at its head and beside the idle where it showed;
// for the parser, the shortest text exactly as it fails.
std::string failureScript(const FuzzFailure& failure);

}  // namespace toneria::fuzz
