// toneria-fuzz [--seed S] [--events N] [--runs R]: random input streams through the headless
// calculator, every wait checked; each failure is shrunk to its shortest script and printed (and
// written with --out DIR). With --parser, hostile script texts through the script parser alone.
// Exit code 0 when every run passed, 1 when one failed, 2 for bad usage or a failing script not written.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/checked_number.h"
#include "fuzz/fuzzer.h"
#include "replay/script.h"
#include "screen/output_file.h"

namespace {

// Turns the command line into one FuzzOptions, runs the whole loop through fuzz(), and reports
// what comes back. Progress lines arrive through a callback while the loop runs. The shrunk
// failures are printed, and written to disk when asked, only after fuzz() has returned its
// summary. The exit code is settled last, from the write results and the failure list.
constexpr const char* kUsage =
    "usage: toneria-fuzz [--seed S] [--events N] [--runs R] [--keep-going] [--no-faults] [--ignore RULE]\n"
    "                    [--timeout SECONDS] [--shrink-trials N] [--in-process] [--out DIR] [--quiet]\n"
    "       toneria-fuzz --parser [--seed S] [--runs R] [...]\n"
    "  --seed S        first seed (default: from the clock, printed); run r uses S + r\n"
    "  --events N      inputs per run (default 300)\n"
    "  --runs R        runs (default 20)\n"
    "  --keep-going    after a failure, look for failures of other rules\n"
    "  --no-faults     no injected runtime errors or image failures\n"
    "  --ignore RULE   look past failures of this rule (repeatable), to find what a known fault hides\n"
    "  --timeout S     seconds before a run counts as hung (default 60)\n"
    "  --in-process    no child process per run (for a debugger; a crash or hang ends the fuzzer)\n"
    "  --out DIR       also write each shortest failing script to DIR/fuzz-SEED.replay\n"
    "  --parser        one hostile script text per run (mutated and random), checked by the script\n"
    "                  parser's rules only; --events does not apply\n";

// Far beyond any run by hand, far below the int that holds them.
constexpr int kMaxRuns = 1'000'000'000;
constexpr int kMaxEvents = 10'000'000;
// One day: 24 * 3600 seconds.
constexpr int kMaxTimeoutSeconds = 86'400;

}  // namespace

int main(int argc, char** argv) {
  using namespace toneria::fuzz;
  FuzzOptions options;
  // Replaces the struct's default of 1 and must agree with the usage text. It is set before the
  // arguments are read, as is the clock seed, so that an option can override it.
  options.runs = 20;
  options.seed =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000007u;
  std::string outDir;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    bool ok = true;
    // The value after an option; a missing one is refused like a wrong one.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    // Calling this consumes the next argument, because value() advances i, so a branch may call it
    // only once. The type of the bounds picks the type of the number.
    auto number = [&](auto low, auto high) {
      return toneria::numberOption("toneria-fuzz", a.c_str(), value(), low, high);
    };
    if (a == "--seed") {
      // The low bound is spelled as 64 bits so that the full unsigned range is accepted; the other
      // numeric options pass int bounds.
      options.seed = number(std::uint64_t{0}, UINT64_MAX);
    } else if (a == "--events") {
      options.events = number(1, kMaxEvents);
    } else if (a == "--runs") {
      options.runs = number(1, kMaxRuns);
    } else if (a == "--timeout") {
      options.sandbox.timeoutSeconds = number(1, kMaxTimeoutSeconds);
    } else if (a == "--shrink-trials") {
      options.shrinkTrials = number(0, kMaxRuns);
    } else if (a == "--keep-going") {
      options.keepGoing = true;
    } else if (a == "--no-faults") {
      // The generator then skips the random draws for faults too, so the same seed gives a
      // different script with and without this option.
      options.stream.faults = false;
    } else if (a == "--ignore" && i + 1 < argc) {
      options.sandbox.ignored.insert(argv[++i]);
    } else if (a == "--in-process") {
      options.sandbox.isolate = false;
    } else if (a == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (a == "--parser") {
      options.parser = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      // Reached by an unknown option, and also by --ignore or --out as the last argument, since
      // their conditions require a value to follow.
      ok = false;
    }
    if (!ok) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (options.parser) {
    std::printf("toneria-fuzz --parser --seed %llu --runs %d\n",
                static_cast<unsigned long long>(options.seed), options.runs);
  } else {
    std::printf("toneria-fuzz --seed %llu --events %d --runs %d\n",
                static_cast<unsigned long long>(options.seed), options.events, options.runs);
  }
  // Flushed before the first run so that the seed is already out if an --in-process run crashes
  // the fuzzer.
  std::fflush(stdout);
  // The steady clock cannot jump when the system time is set, so the elapsed time stays
  // meaningful.
  const auto start = std::chrono::steady_clock::now();
  const FuzzSummary summary = fuzz(options, [&](std::string_view line) {
    // Depends on the wording in fuzz(): both of its failure messages contain FAILED and its
    // passing message does not. Changing that word there would silence failures under --quiet.
    if (quiet && line.find("FAILED") == std::string_view::npos) return;
    // A string_view need not end in a null byte, so the length is passed along.
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bool writeFailed = false;
  for (const FuzzFailure& f : summary.failures) {
    const std::string script = failureScript(f);
    if (f.parser) {
      // The text is hostile by design: shown escaped, line by line, and written raw with --out.
      std::printf("\n%s: %s\n----- shortest failing text (seed %llu), one quoted line each -----\n",
                  f.violation.rule.c_str(), f.violation.detail.c_str(),
                  static_cast<unsigned long long>(f.seed));
      for (const Step& line : f.shortest) std::printf("%s\n", toneria::excerpt(line.text, 300).c_str());
      std::puts("----- end -----");
    } else {
      std::printf("\n----- shortest failing script (seed %llu) -----\n%s----- end -----\n",
                  static_cast<unsigned long long>(f.seed), script.c_str());
    }
    if (!outDir.empty()) {
      // Run r has seed S + r, so failures of one invocation get different names: with --out out,
      // seed 42 goes to out/fuzz-42.replay.
      const std::string path = outDir + "/fuzz-" + std::to_string(f.seed) + ".replay";
      try {
        toneria::writeFileWhole(path, script);
        std::printf("written to %s\n", toneria::excerpt(path, 200).c_str());
      } catch (const toneria::OutputFileError& e) {
        std::fprintf(stderr, "toneria-fuzz: %s: %s\n", toneria::excerpt(path, 200).c_str(), e.what());
        // Only noted here, so that the remaining failures are still printed and tried.
        writeFailed = true;
      }
    }
  }
  // These are the runs actually made, fewer than requested when the loop stopped at a failure.
  // With --parser the inputs are lines of text.
  std::printf("%d run(s), %ld inputs, %.1f s, %zu failure(s)\n", summary.runs, summary.inputs, seconds,
              summary.failures.size());
  // Checked first because a failed write implies a failure was found, and code 1 would hide that
  // its script is not on disk.
  if (writeFailed) return 2;
  return summary.failures.empty() ? 0 : 1;
}
