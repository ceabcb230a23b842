// The fuzzing loop and the failure report. A failure is shrunk once per rule: later runs failing by
// the same rule are counted, not shrunk again, as they most likely show the same fault.
#include "fuzz/fuzzer.h"

#include <set>

#include "fuzz/hostile_script.h"

namespace toneria::fuzz {
namespace {

// Generates a script per seed, runs it in the sandbox, and reduces the first failure of each rule
// to a short script that can be replayed. fuzz() drives the loop and hands a failing step list to
// shrinkFailure, which reruns smaller candidates under the same sandbox options. Results name a
// place by counting idles alone, so stepOfIdle converts that count to a step position, or to the
// list's size when there is no such idle. failureScript uses the same conversion to mark the
// failing line.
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
  f.parser = options.parser;
  f.originalSteps = steps.size();
  const std::string rule = first.violation.rule;
  // A candidate counts only if it breaks the same rule; otherwise shrinking could drift to a
  // different fault.
  auto stillFails = [&](const std::vector<Step>& candidate) {
    const CheckedRun run = runChecked(scriptText(candidate), options.sandbox);
    return run.failed && run.violation.rule == rule;
  };
  // What comes after the idle that showed the failure cannot have caused it.
  if (first.idleIndex != kWholeRun) {
    // With the steps move, idle, click, idle, key and idleIndex 0, last is 1 and the cut keeps the
    // first two steps.
    const std::size_t last = stepOfIdle(steps, first.idleIndex);
    if (last + 1 < steps.size()) {
      std::vector<Step> cut(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(last + 1));
      ++f.shrink.trials;
      // The cut is kept only if it still fails; otherwise shrinking starts from the full list.
      if (stillFails(cut)) steps = std::move(cut);
    }
  }
  f.shortest = shrinkSteps(std::move(steps), stillFails, options.shrinkTrials, &f.shrink);
  // Dropping steps shifts the idles, so the index and detail of the first run may not fit the
  // shortest script. If this rerun passes, the first violation is reported and no idle is marked.
  const CheckedRun last = runChecked(scriptText(f.shortest), options.sandbox);
  f.violation = last.failed ? last.violation : first.violation;
  f.idleIndex = last.failed ? last.idleIndex : kWholeRun;
  return f;
}

// Prefixes each line, so "a\nb" becomes "# a\n# b\n" and a detail of several lines cannot be read
// as commands.
std::string commented(const std::string& text) {
  std::string out = "# ";
  for (char c : text) {
    out += c;
    if (c == '\n') out += "# ";
  }
  return out + "\n";
}

// A hostile text as steps of one line each, so that the shrinker drops lines of it like any script's.
std::vector<Step> linesOf(const std::string& text) {
  std::vector<Step> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t nl = text.find('\n', at);
    // The newline stays with its line and a last line without one stays so, which lets scriptText
    // rebuild the exact text.
    const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
    out.push_back({text.substr(at, end - at)});
    at = end;
  }
  return out;
}

}  // namespace

FuzzSummary fuzz(const FuzzOptions& given, const FuzzLog& log) {
  FuzzOptions options = given;
  // Set on the copy that shrinkFailure also receives, so candidates are judged by the same checks
  // as the run that failed.
  options.sandbox.parserOnly = options.parser;
  FuzzSummary summary;
  std::set<std::string> shrunk;
  auto say = [&](const std::string& line) {
    if (log) log(line);
  };
  for (int r = 0; r < options.runs; ++r) {
    // Unsigned addition, so a seed near the 64-bit maximum wraps to 0 and goes on.
    const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(r);
    std::vector<Step> steps;
    if (options.parser) {
      steps = linesOf(hostileScript(seed));
      summary.inputs += static_cast<long>(steps.size());
    } else {
      steps = InputStream(seed, options.stream).script(options.events);
      summary.inputs += options.events;
    }
    ++summary.runs;
    const CheckedRun run = runChecked(scriptText(steps), options.sandbox);
    const std::string head = "run " + std::to_string(r + 1) + "/" + std::to_string(options.runs) + " seed " +
                             std::to_string(seed) + ": ";
    if (!run.failed) {
      say(head + "ok");
      continue;
    }
    // insert() tests and records the rule in one step; its second member is false when the rule
    // was already there.
    if (!shrunk.insert(run.violation.rule).second) {
      say(head + "FAILED again by rule " + run.violation.rule + " (not shrunk again)");
      continue;
    }
    say(head + "FAILED by rule " + run.violation.rule + ", shrinking " + std::to_string(steps.size()) +
        " steps");
    // Moves the steps away, so the message with their count has to come before this.
    summary.failures.push_back(shrinkFailure(seed, std::move(steps), run, options));
    if (!options.keepGoing) break;
  }
  return summary;
}

std::string failureScript(const FuzzFailure& f) {
  // A header would move the line numbers and the start of the text the parser failed on.
  if (f.parser) return scriptText(f.shortest);
  std::string out = "# toneria-fuzz " + std::string(f.parser ? "--parser " : "") + "--seed " +
                    std::to_string(f.seed) + (f.parser ? "" : " --events " + std::to_string(f.events)) +
                    " --runs 1 fails by rule " + f.violation.rule + ":\n";
  out += commented(f.violation.detail);
  out += "# shortest of " + std::to_string(f.shortest.size()) + " steps, shrunk from " +
         std::to_string(f.originalSteps) + " in " + std::to_string(f.shrink.trials) + " trials" +
         (f.shrink.budgetSpent ? " (trial budget spent: may shrink further)" : "") + "\n";
  out += "# run: toneria-replay THIS_FILE --trace trace.jsonl\n";
  // For a failure of the whole run this is one past the last step, so the loop below marks
  // nothing.
  const std::size_t failing =
      f.idleIndex == kWholeRun ? f.shortest.size() : stepOfIdle(f.shortest, f.idleIndex);
  for (std::size_t i = 0; i < f.shortest.size(); ++i) {
    if (i == failing) {
      // Replaces the step "idle\n" with the same command plus a trailing comment, so the replay is
      // unchanged.
      out += "idle  # <- " + f.violation.rule + " fails here\n";
    } else {
      out += f.shortest[i].text;
    }
  }
  return out;
}

}  // namespace toneria::fuzz
