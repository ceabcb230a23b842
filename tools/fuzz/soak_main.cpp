// toneria-soak [--inputs N] [--seed S]: one long headless session of random input, checked at every
// wait, with the heap in use required to stay flat after the warm-up. Exit code 0 when the session
// ran clean and flat, 1 otherwise, 2 for bad usage. With --script, the heap at each idle of a script.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/checked_number.h"
#include "replay/script.h"

#include "fuzz/soak.h"

namespace {

// The defaults quoted here are typed by hand from SoakOptions, so a change there must be repeated
// here: 65536 is its 64 * 1024.
constexpr const char* kUsage =
    "usage: toneria-soak [--inputs N] [--seed S] [--warmup PERCENT] [--allowed-growth BYTES] [--no-faults]\n"
    "                    [--transcript FILE]\n"
    "       toneria-soak --script FILE\n"
    "  --inputs N            inputs in the session (default 100000)\n"
    "  --seed S              seed of the input stream (default 1)\n"
    "  --warmup PERCENT      share of the inputs before the heap is watched (default 10)\n"
    "  --allowed-growth B    heap growth allowed after warm-up, bytes (default 65536)\n"
    "  --no-faults           no injected runtime errors or image failures\n"
    "  --transcript FILE     write the session to FILE as a replay script (toneria-replay runs it)\n"
    "  --script FILE         instead: replay FILE and print the heap in use at each of its idles\n";

// A billion inputs is days of running; a terabyte of growth is no limit at all.
constexpr long kMaxInputs = 1'000'000'000;
// The 1 is a size_t before the shift, because shifting a 32-bit int by 40 is undefined.
constexpr std::size_t kMaxAllowedGrowth = std::size_t{1} << 40;

// Heap changes are printed but not judged: a script run takes no samples after a warm-up, so
// memoryFlat() would be false, and only the program's exit code decides between 0 and 1.
int measureScript(const std::string& path) {
  try {
    const toneria::fuzz::SoakReport r = toneria::fuzz::runScriptMeasured(toneria::readScriptFile(path));
    for (std::size_t i = 0; i < r.heapAtIdle.size(); ++i) {
      // Both sizes are made signed before subtracting, so 1000 bytes after 1200 gives -200 instead
      // of wrapping round.
      const long change =
          i == 0 ? 0 : static_cast<long>(r.heapAtIdle[i]) - static_cast<long>(r.heapAtIdle[i - 1]);
      std::printf("idle %zu: %zu bytes in use (%+ld)\n", i, r.heapAtIdle[i], change);
    }
    std::printf("exit code %d, heap measured with %s\n", r.exitCode, r.heapMeter);
    return r.exitCode == 0 ? 0 : 1;
  } catch (const toneria::ScriptError& e) {
    std::fprintf(stderr, "toneria-soak: %s: %s\n", toneria::excerpt(path, 200).c_str(), e.what());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  toneria::fuzz::SoakOptions options;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances i past the value it reads, so the loop does not take that value for an option;
    // nullptr stands for a value that is missing.
    auto number = [&](auto low, auto high) {
      return toneria::numberOption("toneria-soak", a.c_str(), i + 1 < argc ? argv[++i] : nullptr, low, high);
    };
    bool ok = true;
    if (a == "--inputs") {
      options.inputs = number(1L, kMaxInputs);
    } else if (a == "--seed") {
      options.seed = number(std::uint64_t{0}, UINT64_MAX);
    } else if (a == "--warmup") {
      // At 100 the warm-up would cover every input, no sample would be taken and the session could
      // not pass.
      options.warmupPercent = number(0, 99);
    } else if (a == "--allowed-growth") {
      options.allowedGrowth = number(std::size_t{0}, kMaxAllowedGrowth);
    } else if (a == "--transcript" && i + 1 < argc) {
      // Without a following argument this test fails and control reaches the usage text and exit
      // code 2.
      options.transcriptPath = argv[++i];
    } else if (a == "--script" && i + 1 < argc) {
      scriptPath = argv[++i];
    } else if (a == "--no-faults") {
      options.faults = false;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (!scriptPath.empty()) return measureScript(scriptPath);
  toneria::fuzz::SoakReport report;
  try {
    report = toneria::fuzz::runSoak(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toneria-soak: %s\n", e.what());
    return 2;
  }
  // Seed, input count and fault switch determine the generated input; warm-up and allowed growth
  // affect only how the heap is judged.
  std::printf("toneria-soak --seed %llu --inputs %ld%s\n%s", static_cast<unsigned long long>(options.seed),
              options.inputs, options.faults ? "" : " --no-faults",
              toneria::fuzz::soakSummary(report).c_str());
  // A session that ends during the warm-up fails too, since ok() needs at least one heap sample.
  std::puts(report.ok() ? "soak: ok" : "soak: FAILED");
  return report.ok() ? 0 : 1;
}
