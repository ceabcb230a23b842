// The fuzzing loop and the failure report. A failure is shrunk once per rule: later runs failing by
// the same rule are counted, not shrunk again, as they most likely show the same fault.
#include "fuzz/fuzzer.h"

#include <set>

namespace toneria::fuzz {
namespace {

std::size_t stepOfIdle(const std::vector<Step>& steps, std::size_t idleIndex) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].isIdle()) continue;
    if (seen++ == idleIndex) return i;
  }
  return steps.size();
}

FuzzFailure shrinkFailure(std::uint64_t seed, std::vector<Step> steps, const CheckedRun& first,
                          const FuzzOptions& options) {
  FuzzFailure f;
  f.seed = seed;
  f.events = options.events;
  f.originalSteps = steps.size();
  const std::string rule = first.violation.rule;
  auto stillFails = [&](const std::vector<Step>& candidate) {
    const CheckedRun run = runChecked(scriptText(candidate), options.sandbox);
    return run.failed && run.violation.rule == rule;
  };
  // What comes after the idle that showed the failure cannot have caused it.
  if (first.idleIndex != kWholeRun) {
    const std::size_t last = stepOfIdle(steps, first.idleIndex);
    if (last + 1 < steps.size()) {
      std::vector<Step> cut(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(last + 1));
      ++f.shrink.trials;
      if (stillFails(cut)) steps = std::move(cut);
    }
  }
  f.shortest = shrinkSteps(std::move(steps), stillFails, options.shrinkTrials, &f.shrink);
  const CheckedRun last = runChecked(scriptText(f.shortest), options.sandbox);
  f.violation = last.failed ? last.violation : first.violation;
  f.idleIndex = last.failed ? last.idleIndex : kWholeRun;
  return f;
}

std::string commented(const std::string& text) {
  std::string out = "# ";
  for (char c : text) {
    out += c;
    if (c == '\n') out += "# ";
  }
  return out + "\n";
}

}  // namespace

FuzzSummary fuzz(const FuzzOptions& options, const FuzzLog& log) {
  FuzzSummary summary;
  std::set<std::string> shrunk;
  auto say = [&](const std::string& line) {
    if (log) log(line);
  };
  for (int r = 0; r < options.runs; ++r) {
    const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(r);
    InputStream stream(seed, options.stream);
    std::vector<Step> steps = stream.script(options.events);
    ++summary.runs;
    summary.inputs += options.events;
    const CheckedRun run = runChecked(scriptText(steps), options.sandbox);
    const std::string head = "run " + std::to_string(r + 1) + "/" + std::to_string(options.runs) + " seed " +
                             std::to_string(seed) + ": ";
    if (!run.failed) {
      say(head + "ok");
      continue;
    }
    if (!shrunk.insert(run.violation.rule).second) {
      say(head + "FAILED again by rule " + run.violation.rule + " (not shrunk again)");
      continue;
    }
    say(head + "FAILED by rule " + run.violation.rule + ", shrinking " + std::to_string(steps.size()) +
        " steps");
    summary.failures.push_back(shrinkFailure(seed, std::move(steps), run, options));
    if (!options.keepGoing) break;
  }
  return summary;
}

std::string failureScript(const FuzzFailure& f) {
  std::string out = "# toneria-fuzz --seed " + std::to_string(f.seed) + " --events " +
                    std::to_string(f.events) + " --runs 1 fails by rule " + f.violation.rule + ":\n";
  out += commented(f.violation.detail);
  out += "# shortest of " + std::to_string(f.shortest.size()) + " steps, shrunk from " +
         std::to_string(f.originalSteps) + " in " + std::to_string(f.shrink.trials) + " trials" +
         (f.shrink.budgetSpent ? " (trial budget spent: may shrink further)" : "") + "\n";
  out += "# run: toneria-replay THIS_FILE --trace trace.jsonl\n";
  const std::size_t failing =
      f.idleIndex == kWholeRun ? f.shortest.size() : stepOfIdle(f.shortest, f.idleIndex);
  for (std::size_t i = 0; i < f.shortest.size(); ++i) {
    if (i == failing) {
      out += "idle  # <- " + f.violation.rule + " fails here\n";
    } else {
      out += f.shortest[i].text;
    }
  }
  return out;
}

}  // namespace toneria::fuzz
