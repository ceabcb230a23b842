// A long session in one program run: random inputs generated as the program asks for them, every wait
// checked like a fuzz run, and the heap in use sampled at every wait after a warm-up. The heap must
// stay flat: a program that allocates nothing per cycle shows no growth however long it runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace toneria::fuzz {

struct SoakOptions {
  std::uint64_t seed = 1;
  long inputs = 100000;
  int warmupPercent = 10;
  std::size_t allowedGrowth = 64 * 1024;  // bytes of heap in use above the level after warm-up
  bool faults = true;
  std::string transcriptPath;  // when set, the session is written there as a replay script
};

struct SoakReport {
  long inputs = 0;
  long idles = 0;
  int exitCode = 0;
  std::uint64_t checkpoints = 0;
  double seconds = 0;
  const char* heapMeter = "";
  std::size_t baseline = 0;  // heap in use at the first wait after warm-up
  std::size_t peak = 0;      // the highest sample after that
  long peakInput = 0;        // the input after which it was taken
  std::size_t last = 0;
  long samples = 0;
  std::map<std::string, std::string> violations;  // the first of each rule, with where it showed
  long violationCount = 0;
  std::size_t allowedGrowth = 0;
  std::vector<std::size_t> heapAtIdle;  // only for a script: the heap in use at each of its idles

  std::size_t growth() const { return peak > baseline ? peak - baseline : 0; }
  bool memoryFlat() const { return samples > 0 && growth() <= allowedGrowth; }
  bool ok() const { return exitCode == 0 && violations.empty() && memoryFlat() && idles > 0; }
};

SoakReport runSoak(const SoakOptions& options);
// A replay script through the same driver, for a heap reading at every idle; faults in the script
// are injected as written.
SoakReport runScriptMeasured(const std::string& scriptText);
std::string soakSummary(const SoakReport& report);

// Bytes the allocator has handed out and not had back.
std::size_t heapInUse();
const char* heapMeterName();

}  // namespace toneria::fuzz
