// Runs one script through the headless program and checks it (or only the parser on it), in a child
// process by default, so that
// a crash, a sanitizer report or a hang is a finding about that script rather than the end of the
// fuzzer, and so that a failing script can be shrunk like any other failure.
#pragma once
#include <cstddef>
#include <string>

#include "fuzz/invariants.h"

namespace toneria::fuzz {

struct SandboxOptions {
  bool isolate = true;         // false: run in this process (for a debugger)
  double timeoutSeconds = 60;  // a run that has not ended by then hangs
  bool parserOnly = false;     // check the script parser on the text, without playing it
  RuleSet ignored;
};

struct CheckedRun {
  bool failed = false;
  Violation violation;  // rule "hang", "crash" or "script" besides those of the checks
  std::size_t idleIndex = kWholeRun;
};

CheckedRun runChecked(const std::string& scriptText, const SandboxOptions& options);

}  // namespace toneria::fuzz
