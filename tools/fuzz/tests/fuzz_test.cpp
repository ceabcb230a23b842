// The fuzzer's parts: fixed seeds through the whole loop, the checks against states doctored one
// field at a time (and against real edge states, which must pass), the generator's script rules,
// the shrinker and the sandbox's hang and script reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/fuzzer.h"
#include "fuzz/hostile_script.h"
#include "fuzz/invariants.h"
#include "fuzz/parser_checks.h"
#include "fuzz/soak.h"
#include "replay/replay_driver.h"
#include "replay/script.h"

namespace toneria::fuzz {
namespace {

// A few thousand inputs in all, in runs long enough to wander through every screen.
class FixedSeed : public testing::TestWithParam<std::uint64_t> {};

TEST_P(FixedSeed, EveryWaitHoldsTheInvariants) {
  FuzzOptions options;
  options.seed = GetParam();
  options.runs = 1;
  options.events = 400;
  options.shrinkTrials = 400;
  options.sandbox.timeoutSeconds = 120;
  const FuzzSummary summary = fuzz(options);
  EXPECT_EQ(summary.runs, 1);
  for (const FuzzFailure& f : summary.failures) ADD_FAILURE() << failureScript(f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FixedSeed, testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

// The snapshot after "idle" of a run, to doctor.
IdleSnapshot snapshotOf(const std::string& script) {
  ReplayOptions options;
  options.keepPixels = false;
  ReplayResult r = runReplay(script, options);
  EXPECT_EQ(r.exitCode, 0) << r.error;
  EXPECT_FALSE(r.idles.empty());
  return r.idles.empty() ? IdleSnapshot{} : r.idles.back();
}

std::string ruleOf(const IdleSnapshot& s, const Since& since = {}) {
  const Observation o{s.screen, s.state, s.hookF1, s.hookF2, s.checkpoints};
  if (auto v = checkObservation(o, false)) return v->rule;
  if (auto v = checkProgress(o, since)) return v->rule;
  return "";
}

struct Doctoring {
  const char* what;
  std::function<void(IdleSnapshot&)> change;
  const char* rule;
};

TEST(Checks, CatchEachDoctoredField) {
  const IdleSnapshot clean = snapshotOf("idle\n");
  ASSERT_EQ(ruleOf(clean), "");
  const Doctoring cases[] = {
      {"stale bond text", [](IdleSnapshot& s) { s.state.results.bondText = ShortText<6>(" 78.15"); },
       "results"},
      {"stale allowable text", [](IdleSnapshot& s) { s.state.results.shortConeText = ShortText<3>(" 30"); },
       "results"},
      {"one cone point off", [](IdleSnapshot& s) { s.state.results.coneY[200] += 1; }, "results"},
      {"results of another Fc", [](IdleSnapshot& s) { s.state.Fc = 26; }, "results"},
      {"F1 dead on the main screen", [](IdleSnapshot& s) { s.hookF1 = false; }, "hooks"},
      {"hooks live on the help screen", [](IdleSnapshot& s) { s.screen = "help"; }, "hooks"},
      {"notice without Ctrl+C", [](IdleSnapshot& s) { s.screen = "notice"; }, "screen"},
      {"Fc below 15", [](IdleSnapshot& s) { s.state.Fc = 14; }, "Fc-range"},
      {"Fc above 35", [](IdleSnapshot& s) { s.state.Fc = 36; }, "Fc-range"},
      {"Fc not whole", [](IdleSnapshot& s) { s.state.Fc = 25.5f; }, "Fc-range"},
      {"L off the 10 mm grid", [](IdleSnapshot& s) { s.state.L = 135; }, "L-range"},
      {"L beyond 420", [](IdleSnapshot& s) { s.state.L = 430; }, "L-range"},
      {"L not above d", [](IdleSnapshot& s) { s.state.L = 10; }, "L-range"},
      {"D off its whole steps", [](IdleSnapshot& s) { s.state.D = 19.5f; }, "D-range"},
      {"D down to d + 1", [](IdleSnapshot& s) { s.state.D = 17; }, "D-range"},
      {"D up to 56", [](IdleSnapshot& s) { s.state.D = 56; }, "D-range"},
      {"d not the material's", [](IdleSnapshot& s) { s.state.d = 20; }, "material"},
      {"unknown material", [](IdleSnapshot& s) { s.state.materialName = ShortText<8>("M17"); }, "material"},
      {"graph moved", [](IdleSnapshot& s) { s.state.X1 = 521; }, "geometry"},
      {"length change left pending", [](IdleSnapshot& s) { s.state.lengthChanged = 1; }, "cursor"},
      {"cursor not at L", [](IdleSnapshot& s) { s.state.prevCursorOffset = 140; }, "cursor"},
  };
  for (const Doctoring& c : cases) {
    IdleSnapshot s = clean;
    c.change(s);
    EXPECT_EQ(ruleOf(s), c.rule) << c.what;
  }
}

TEST(Checks, BoundTheChangePerInput) {
  const IdleSnapshot clean = snapshotOf("idle\n");
  IdleSnapshot s = snapshotOf("click 880 105\nclick 880 105\nidle\n");
  ASSERT_EQ(s.state.Fc, 27);
  EXPECT_EQ(ruleOf(s, Since{25, clean.checkpoints, 2, 1, 0}), "Fc-step");
  EXPECT_EQ(ruleOf(s, Since{25, clean.checkpoints, 6, 2, 0}), "");
  // Earlier changes have used up earlier presses.
  EXPECT_EQ(ruleOf(s, Since{25, clean.checkpoints, 6, 3, 2}), "Fc-step");
  EXPECT_EQ(ruleOf(s, Since{25, clean.checkpoints, 6, 4, 2}), "");
  // One event since the last wait allows twice the bound per input.
  IdleSnapshot slow = s;
  slow.checkpoints = s.checkpoints + 2 * kMaxCheckpointsPerInput + 1;
  EXPECT_EQ(ruleOf(slow, Since{27, s.checkpoints, 1, 2, 2}), "checkpoints");
  slow.checkpoints -= 1;
  EXPECT_EQ(ruleOf(slow, Since{27, s.checkpoints, 1, 2, 2}), "");
}

// A press held outside every gate is kept and acts once the pointer is dragged onto a button, so
// one wait can see more changes than presses since the wait before.
TEST(Checks, AllowAPressTakenLater) {
  const std::string text = "down\nidle\nclick 861 86\nidle\n";
  const std::vector<ScriptCommand> script = parseScript(text);
  const ReplayResult r = runReplay(script);
  ASSERT_EQ(r.idles.size(), 2u);
  EXPECT_EQ(r.idles[1].state.Fc, 27);
  auto f = checkReplay(script, r);
  EXPECT_FALSE(f) << (f ? f->violation.detail : "");
}

std::string repeated(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

// The extremes the controls can reach must pass: each is a false alarm waiting to happen.
TEST(Checks, AcceptTheReachableExtremes) {
  const std::string scripts[] = {
      // M12: D 14.5 up to 55.5 and down to 13.5.
      "click 580 400\n" + repeated("key up\n", 45) + "idle\n" + repeated("key down\n", 50) + "idle\n",
      // M8: D 9 is d + 1 and stays; L down to 10 by the left key, 420 by the right key.
      "click 580 320\nkey down\nidle\n" + repeated("key left\n", 10) + "idle\n" +
          repeated("key right\n", 50) + "idle\n",
      // D6: D 9 down to 8; the scale's first cell at both pixels.
      "click 730 320\nkey down\nkey down\nidle\nclick 96 620\nidle\nclick 115 640\nidle\n",
      // Fc at both ends.
      repeated("click 800 100\n", 12) + "idle\n" + repeated("click 900 100\n", 22) + "idle\n",
      // D6 with L 10 and D raised to 55, above L; then the gap beyond the scale's last cell, which
      // only lifts L above D, and the last cell.
      "click 730 320\n" + repeated("key left\n", 10) + repeated("key up\n", 50) +
          "idle\nclick 530 620\nidle\nclick 520 620\nidle\n",
      // Every screen, and Ctrl+C's notice at the end.
      "key f1\nidle\nkey ctrl+l\nidle\nkey ctrl+l\nidle\nkey f2\nidle\nkey x\nidle\nkey ctrl+c\nidle\n",
  };
  for (const std::string& text : scripts) {
    const std::vector<ScriptCommand> script = parseScript(text);
    ReplayOptions options;
    options.keepPixels = false;
    const ReplayResult r = runReplay(script, options);
    auto f = checkReplay(script, r);
    EXPECT_FALSE(f) << text << (f ? "\n" + f->violation.rule + ": " + f->violation.detail : "");
  }
}

TEST(Checks, ReportAProgramThatEndsEarly) {
  const std::vector<ScriptCommand> script = parseScript("idle\nclose\nidle\n");
  const ReplayResult r = runReplay(script);
  auto f = checkReplay(script, r);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->violation.rule, "idle-count");
}

// An injected error on the trap's own drawing, right after a picture failed to load, ends the
// program by design; the same exit without both faults in the script is a failure.
TEST(Checks, AcceptTheTrapsOwnEndOnlyAfterBothFaults) {
  bool found = false;
  for (int k = 1; k <= 60 && !found; ++k) {
    const std::string text = "fail image\nkey right\nidle\nfail checkpoint " + std::to_string(k) +
                             "\nkey delete\nafter 34\nkey f2\nidle\n";
    const std::vector<ScriptCommand> script = parseScript(text);
    const ReplayResult r = runReplay(script);
    if (r.exitCode != kExitErrorInTrap) continue;
    found = true;
    auto f = checkReplay(script, r);
    EXPECT_FALSE(f) << text << (f ? f->violation.detail : "");
    const std::vector<ScriptCommand> noImageFault = parseScript(text.substr(text.find('\n') + 1));
    auto g = checkReplay(noImageFault, r);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->violation.rule, "exit");
  }
  EXPECT_TRUE(found) << "no count put the injected error on the trap's drawing";
}

TEST(InputStream, SameSeedSameScriptOtherSeedOther) {
  EXPECT_EQ(scriptText(InputStream(42).script(200)), scriptText(InputStream(42).script(200)));
  EXPECT_NE(scriptText(InputStream(42).script(200)), scriptText(InputStream(43).script(200)));
}

// The script rules that, broken, would make the fuzzer test less than it seems: an "after" that
// does not follow its event is silently ignored by the driver, and Ctrl+C or close in the middle
// would end every run early.
TEST(InputStream, ScriptsKeepTheirTimingAndEndOnlyAtTheEnd) {
  int afters = 0, faults = 0, functionKeys = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const std::vector<Step> steps = InputStream(seed).script(300);
    const std::vector<ScriptCommand> script = parseScript(scriptText(steps));
    for (std::size_t i = 0; i < script.size(); ++i) {
      const ScriptCommand& c = script[i];
      if (c.kind == ScriptCommand::Kind::After) {
        ++afters;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(script[i - 1].kind, ScriptCommand::Kind::Event) << "seed " << seed << " line " << c.line;
      }
      faults += c.kind == ScriptCommand::Kind::FailCheckpoint || c.kind == ScriptCommand::Kind::FailImage;
      if (c.kind != ScriptCommand::Kind::Event) continue;
      functionKeys += c.event.type == EventType::FunctionKey;
      if (c.event.type == EventType::CtrlC || c.event.type == EventType::Close) {
        for (std::size_t j = i + 1; j < script.size(); ++j)
          EXPECT_EQ(script[j].kind, ScriptCommand::Kind::Idle)
              << "seed " << seed << " line " << script[j].line;
      }
    }
  }
  EXPECT_GT(afters, 400);
  EXPECT_GT(faults, 300);
  EXPECT_GT(functionKeys, 600);
}

TEST(InputStream, WithoutFaultsInjectsNone) {
  const std::string text = scriptText(InputStream(5, StreamOptions{false, true, 80}).script(2000));
  EXPECT_EQ(text.find("fail "), std::string::npos);
  EXPECT_NE(text.find("after "), std::string::npos);
}

std::vector<Step> stepsOf(std::initializer_list<const char*> texts) {
  std::vector<Step> out;
  for (const char* t : texts) out.push_back({t});
  return out;
}

bool containsInOrder(const std::vector<Step>& steps, const std::vector<std::string>& wanted) {
  std::size_t next = 0;
  for (const Step& s : steps) {
    if (next < wanted.size() && s.text == wanted[next]) ++next;
  }
  return next == wanted.size();
}

TEST(Shrink, KeepsExactlyTheStepsTheFailureNeeds) {
  std::vector<Step> steps;
  for (int i = 0; i < 300; ++i) steps.push_back({"noise " + std::to_string(i) + "\n"});
  steps[37] = {"a\n"};
  steps[201] = {"b\n"};
  steps[202] = {"c\n"};
  const StillFails needsAbc = [](const std::vector<Step>& s) {
    return containsInOrder(s, {"a\n", "b\n", "c\n"});
  };
  ShrinkStats stats;
  const std::vector<Step> shortest = shrinkSteps(steps, needsAbc, 10000, &stats);
  EXPECT_EQ(scriptText(shortest), "a\nb\nc\n");
  EXPECT_FALSE(stats.budgetSpent);
  EXPECT_LT(stats.trials, 200);
}

TEST(Shrink, StopsAtTheTrialBudgetWithAFailingScript) {
  std::vector<Step> steps;
  for (int i = 0; i < 500; ++i) steps.push_back({std::to_string(i) + "\n"});
  const StillFails needsEnds = [](const std::vector<Step>& s) {
    return containsInOrder(s, {"0\n", "499\n"});
  };
  ShrinkStats stats;
  const std::vector<Step> shortest = shrinkSteps(steps, needsEnds, 5, &stats);
  EXPECT_TRUE(stats.budgetSpent);
  EXPECT_EQ(stats.trials, 5);
  EXPECT_TRUE(needsEnds(shortest));
  EXPECT_EQ(scriptText(shrinkSteps(stepsOf({"0\n", "7\n", "499\n"}), needsEnds, 100)), "0\n499\n");
}

TEST(Sandbox, ReportsAHangAndABadScript) {
  SandboxOptions quick;
  quick.timeoutSeconds = 0.05;
  const CheckedRun hung = runChecked(repeated("key up\nkey down\nidle\n", 20000), quick);
  EXPECT_TRUE(hung.failed);
  EXPECT_EQ(hung.violation.rule, "hang");

  const CheckedRun bad = runChecked("key nosuchkey\nidle\n", SandboxOptions{});
  EXPECT_TRUE(bad.failed);
  EXPECT_EQ(bad.violation.rule, "script");
  EXPECT_NE(bad.violation.detail.find("line 1"), std::string::npos) << bad.violation.detail;

  const CheckedRun fine = runChecked("key up\nidle\nkey f1\nidle\nkey x\nidle\n", SandboxOptions{});
  EXPECT_FALSE(fine.failed) << fine.violation.rule << ": " << fine.violation.detail;
}

TEST(Sandbox, CarriesTheChildsFindingAndItsIdle) {
  // Closing the window between two idles leaves the second unseen: a failure of the whole run.
  const CheckedRun run = runChecked("idle\nclose\nidle\n", SandboxOptions{});
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(run.violation.rule, "idle-count");
  EXPECT_EQ(run.idleIndex, kWholeRun);
}

TEST(FailureScript, ReplaysAsItIsPrinted) {
  FuzzFailure f;
  f.seed = 9;
  f.events = 50;
  f.violation = {"hooks", "main screen with F1 disabled\nand more"};
  f.originalSteps = 120;
  f.shortest = stepsOf({"key f1\n", "idle\n", "key x\n", "idle\n"});
  f.idleIndex = 1;
  const std::string text = failureScript(f);
  EXPECT_NE(text.find("--seed 9 --events 50 --runs 1"), std::string::npos) << text;
  EXPECT_NE(text.find("# and more\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key x\nidle  # <- hooks fails here\n"), std::string::npos) << text;
  EXPECT_EQ(parseScript(text).size(), 4u);
}

}  // namespace
}  // namespace toneria::fuzz

namespace toneria::fuzz {
namespace {

// The parser's rules shown parsers with one fault each: each must be caught by its rule, and the
// real parser on the same texts passes.
TEST(ParserChecks, CatchEachFaultyParser) {
  struct Case {
    const char* what;
    ScriptParser parse;
    std::string text;
    const char* rule;
  };
  auto echoing = [](std::string_view text) -> std::vector<ScriptCommand> {
    throw ScriptError("line 1: unknown command: " + std::string(text.substr(0, text.find(' '))));
  };
  auto wrapping = [](std::string_view text) {
    std::vector<ScriptCommand> out = parseScript("click 1 1\n");
    if (text.find("4294967876") != std::string_view::npos) out[0].event.x = static_cast<int>(4294967876LL);
    return out;
  };
  auto markBlind = [](std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") throw ScriptError("line 1: unknown command");
    return parseScript(text);
  };
  auto crBlind = [](std::string_view text) {
    if (text.find('\r') != std::string_view::npos) throw ScriptError("line 1: unknown command");
    return parseScript(text);
  };
  auto lostLine = [](std::string_view) -> std::vector<ScriptCommand> { throw ScriptError("line 3: bad"); };
  auto outOfRange = [](std::string_view text) { return std::vector<ScriptCommand>{parseScript(text).at(9)}; };
  auto expanding = [](std::string_view) { return parseScript("type " + std::string(100, 'a') + "\n"); };
  const Case cases[] = {
      {"echoes an escape sequence", echoing, "\x1b[2J\n", "parser-message"},
      {"echoes a long word", echoing, std::string(300, 'A') + " 1\n", "parser-message"},
      {"wraps a coordinate", wrapping, "click 4294967876 480\n", "parser-result"},
      {"refuses a byte-order mark", markBlind, "idle\n", "parser-line-ends"},
      {"refuses CRLF", crBlind, "idle\n", "parser-line-ends"},
      {"names a line the text does not have", lostLine, "idle\nidle\n", "parser-message"},
      {"throws std::out_of_range", outOfRange, "idle\n", "parser-exception"},
      {"gives more commands than bytes", expanding, "idle\n", "parser-result"},
  };
  for (const Case& c : cases) {
    const auto v = checkParser(c.text, c.parse);
    EXPECT_EQ(v ? v->rule : "", c.rule) << c.what;
    const auto real = checkParser(c.text);
    EXPECT_FALSE(real) << c.what << ": " << real->rule << ": " << real->detail;
  }
}

// A generator whose texts the parser all refused at the first word, or all accepted, would test
// little: the texts must reach every kind of refusal and still be accepted often.
TEST(HostileScripts, ReachEveryRefusalAndAreOftenAccepted) {
  EXPECT_EQ(hostileScript(7), hostileScript(7));
  EXPECT_NE(hostileScript(7), hostileScript(8));
  int accepted = 0;
  const char* const refusals[] = {"out of range",         "not a number",          "unknown command",
                                  "unknown key",          "longer than the limit", "argument(s)",
                                  "printable ASCII only", "after must be followed"};
  std::vector<int> seen(std::size(refusals));
  const int n = 2000;
  for (std::uint64_t seed = 1; seed <= n; ++seed) {
    try {
      parseScript(hostileScript(seed));
      ++accepted;
    } catch (const ScriptError& e) {
      for (std::size_t i = 0; i < std::size(refusals); ++i)
        seen[i] += std::string(e.what()).find(refusals[i]) != std::string::npos;
    }
  }
  EXPECT_GT(accepted, n / 5);
  EXPECT_LT(accepted, n * 4 / 5);
  for (std::size_t i = 0; i < std::size(refusals); ++i) EXPECT_GT(seen[i], 5) << refusals[i];
}

// A transcript cut short would replay as another session, passing for a reproduction of this one.
TEST(SoakTranscript, ThatCannotBeWrittenIsAnError) {
  for (const char* path : {"/dev/full", "/nonexistent-dir/t.replay"}) {
    SoakOptions options;
    options.inputs = 200;
    options.transcriptPath = path;
    EXPECT_THROW(runSoak(options), std::runtime_error) << path;
  }
}

TEST(ParserFuzz, FixedSeedsPassAndAFailurePrintsItsExactText) {
  FuzzOptions options;
  options.parser = true;
  options.seed = 100;
  options.runs = 300;
  const FuzzSummary summary = fuzz(options);
  EXPECT_EQ(summary.runs, 300);
  for (const FuzzFailure& f : summary.failures)
    ADD_FAILURE() << f.violation.rule << ": " << f.violation.detail;

  FuzzFailure f;
  f.parser = true;
  f.shortest = {{"\xEF\xBB\xBFidle\r\n"}, {"key \x1b\n"}};
  EXPECT_EQ(failureScript(f), "\xEF\xBB\xBFidle\r\nkey \x1b\n");
}

}  // namespace
}  // namespace toneria::fuzz
