// The checks behind invariants.h. The D bounds come from the arrow keys: D moves from its catalogue
// value in whole steps, the down key only while D > d + 2 and the up key only while D < 55, so D is
// the catalogue value or lies in (d + 1, 56). M12's 14.5 goes down to 13.5 and up to 55.5; M8's
// 9 = d + 1 cannot go down at all.
#include "fuzz/invariants.h"

#include <charconv>
#include <cmath>

#include "calc/catalogue.h"
#include "calc/strength.h"
#include "screen/regions.h"

namespace toneria::fuzz {
namespace {

// Uses to_chars' shortest form that reads back as the same float, so two values print alike only
// when they are the same number. checkCycleResults relies on this when it compares results as
// text. A failed conversion gives an empty string.
std::string num(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}

std::string quoted(std::string_view s) {
  // Appended piece by piece: g++ 12 warns falsely about "'" + std::string(s) (-Wrestrict).
  std::string out(1, '\'');
  out.append(s);
  out.push_back('\'');
  return out;
}

// The isfinite test is what rejects infinity, since trunc(inf) == inf would pass it as whole. NaN
// fails as well, so the range checks that start with whole() report a NaN instead of letting it
// slip through their comparisons.
bool whole(float v) {
  return std::isfinite(v) && std::trunc(v) == v;
}

std::string stateText(const AppState& s) {
  return "Fc " + num(s.Fc) + " " + std::string(s.materialName.view()) + " D " + num(s.D) + " d " + num(s.d) +
         " L " + num(s.L);
}

// Appends the state's inputs to the detail, so a report can be understood without replaying the
// script. The rule stays bare because RuleSet lookups match it exactly.
Violation violation(std::string rule, std::string detail, const AppState& s) {
  return {std::move(rule), std::move(detail) + " (state " + stateText(s) + ")"};
}

// The two hooks go together: both on for the main screen, both off elsewhere, so a single enabled
// hook fails on either kind of screen. The notice screen has no rule here; checkObservation skips
// this call for it.
std::optional<Violation> checkHooks(const Observation& o) {
  const bool main = o.screen == "main";
  if (main && o.hookF1 && o.hookF2) return std::nullopt;
  if (!main && !o.hookF1 && !o.hookF2) return std::nullopt;
  return violation("hooks",
                   std::string(o.screen) + " screen with F1 " + (o.hookF1 ? "enabled" : "disabled") +
                       " and F2 " + (o.hookF2 ? "enabled" : "disabled") +
                       (main ? "; the main screen needs both" : "; a full-window screen needs both off"),
                   o.state);
}

// Returns the first rule broken, in a fixed order. The material has to be found before L and D are
// judged, because the D rule measures from the catalogue entry. Comparisons are exact: these
// values are set from constants or moved in whole steps, so no rounding tolerance is given.
std::optional<Violation> checkRanges(const AppState& s) {
  if (!whole(s.Fc) || s.Fc < 15 || s.Fc > 35) return violation("Fc-range", "Fc " + num(s.Fc), s);
  const MaterialEntry* e = findMaterial(s.materialName.view());
  if (!e) return violation("material", "no catalogue entry " + quoted(s.materialName.view()), s);
  if (s.d != e->d) return violation("material", "d " + num(s.d) + " but the entry has " + num(e->d), s);
  // L must also exceed the bolt's d, which raises the lower end for thicker ones: with d 12, L 10
  // fails although it is a multiple of 10 within 10..420, and 20 is the first length accepted.
  if (!whole(s.L) || std::fmod(s.L, 10.0f) != 0 || s.L < 10 || s.L > 420 || !(s.L > s.d))
    return violation("L-range", "L " + num(s.L) + " is not a multiple of 10 in 10..420 above d", s);
  // Measures the step from the catalogue D, not from zero, because that value may have a fraction:
  // from 14.5, 16.5 is two steps away and passes, while 16 is 1.5 away and fails.
  const bool onLattice = whole(s.D - e->D);
  // Equality with the catalogue value is a case of its own because a D of exactly d + 1, such as 9
  // for d 8, fails the strict lower bound though it is a valid start.
  const bool inBounds = s.D == e->D || (s.D > s.d + 1 && s.D < 56);
  if (!onLattice || !inBounds)
    return violation(
        "D-range",
        "D " + num(s.D) + " is not the catalogue " + num(e->D) + " moved in whole steps within (d + 1, 56)",
        s);
  if (s.pi != kPi || s.X0 != kGraph.x1 || s.Y0 != kGraph.y1 || s.X1 != kGraph.x2 || s.Y1 != kGraph.y2 ||
      s.frameX0 != kGraphFrame.x1 || s.frameY0 != kGraphFrame.y1 || s.frameX1 != kGraphFrame.x2 ||
      s.frameY1 != kGraphFrame.y2)
    return violation("geometry",
                     "pi " + num(s.pi) + " X0 " + num(s.X0) + " X1 " + num(s.X1) + " Y0 " + num(s.Y0) +
                         " Y1 " + num(s.Y1) + " frame " + num(s.frameX0) + "," + num(s.frameY0) + "," +
                         num(s.frameX1) + "," + num(s.frameY1),
                     s);
  return std::nullopt;
}

// The offsets a cursor can have been drawn at: 0, the multiples of 10 from 10 to 410, and 419,
// which stands in for 420. So 420 itself is rejected here.
bool cursorOffset(float v) {
  return v == 0 || v == 419 || (whole(v) && std::fmod(v, 10.0f) == 0 && v >= 10 && v <= 410);
}

// Only on the main screen at a wait is a cycle known to have finished for the state as it is.
std::optional<Violation> checkCycleResults(const AppState& s) {
  // The longest length is drawn one short, so L 420 expects a cursor at 419; other lengths map to
  // themselves, L 200 to 200.
  const float expectedCursor = s.L == 420 ? 419 : s.L;
  if (s.lengthChanged != 0 || s.prevCursorOffset != expectedCursor || !cursorOffset(s.erasedCursorOffset))
    return violation("cursor",
                     "lengthChanged " + num(s.lengthChanged) + " prevCursorOffset " +
                         num(s.prevCursorOffset) + " erasedCursorOffset " + num(s.erasedCursorOffset) +
                         " after a finished cycle",
                     s);
  // Recomputes the sweep from the inputs in the state and holds the stored results against it. A
  // result left over from earlier inputs shows up as a difference, whatever path led to it.
  const SweepResults want = sweepFor(StrengthInputs{s.Fc, s.D, s.d, s.L});
  const SweepResults& got = s.results;
  // Joins the shown texts and the two forces into one string, which serves both as the comparison
  // and as the message, so a mismatch shows both sides in full.
  auto texts = [](const SweepResults& r) {
    return std::string(r.bondText.view()) + "|" + std::string(r.coneText.view()) + "|" +
           std::string(r.longBondText.view()) + "|" + std::string(r.longConeText.view()) + "|" +
           std::string(r.shortBondText.view()) + "|" + std::string(r.shortConeText.view()) + "|" +
           num(r.bondKN) + "|" + num(r.coneKN);
  };
  if (texts(got) != texts(want))
    return violation("results",
                     "shown " + quoted(texts(got)) + " but a fresh sweep gives " + quoted(texts(want)), s);
  if (got.coneCount != want.coneCount || got.coneY != want.coneY || got.bondLineEndY != want.bondLineEndY ||
      got.lastPa1 != want.lastPa1)
    return violation("results", "the graph's points or bond line differ from a fresh sweep", s);
  return std::nullopt;
}

// Bounds what may have changed by what was sent. Fc is held to its total path, not its net change:
// 25 to 27 to 26 is a travel of 3 and needs three presses, although it ends one step from the
// start.
std::optional<Violation> checkProgressRules(const Observation& o, const Since& since) {
  const float travel = since.fcTravel + std::fabs(o.state.Fc - since.previousFc);
  if (travel > static_cast<float>(since.presses))
    return violation("Fc-step",
                     "Fc went from " + num(since.previousFc) + " to " + num(o.state.Fc) + ", " + num(travel) +
                         " steps in all with " + std::to_string(since.presses) + " press(es) in all",
                     o.state);
  const std::uint64_t spent = o.checkpoints - since.previousCheckpoints;
  // The extra one allows for work that no event caused, such as start-up before the first wait.
  // Two events since the last wait allow 3 * 200000 = 600000 checkpoints.
  const std::uint64_t allowed = kMaxCheckpointsPerInput * static_cast<std::uint64_t>(since.events + 1);
  // A counter that ran backwards is tested by itself, because the unsigned subtraction above wraps
  // and its result means nothing then.
  if (o.checkpoints < since.previousCheckpoints || spent > allowed)
    return violation("checkpoints",
                     std::to_string(spent) + " checkpoints for " + std::to_string(since.events) +
                         " event(s), more than " + std::to_string(kMaxCheckpointsPerInput) + " each",
                     o.state);
  return std::nullopt;
}

}  // namespace

// Runs the checks from the outside in: screen, hooks, ranges, then results, and returns the first
// violation whose rule is not ignored. Ranges come before results so that a state out of range is
// reported as such, not as a mismatch in the sweep. The screen name must be known, and a notice is
// accepted only once Ctrl+C was sent.
std::optional<Violation> checkObservation(const Observation& o, bool ctrlCSent, const RuleSet& ignored) {
  auto keep = [&](std::optional<Violation> v) { return v && !ignored.contains(v->rule) ? v : std::nullopt; };
  const bool known = o.screen == "main" || o.screen == "help" || o.screen == "about" || o.screen == "formula";
  if (o.screen == "notice" ? !ctrlCSent : !known) {
    if (auto v = keep(violation("screen", "screen " + quoted(o.screen) + (ctrlCSent ? "" : " without Ctrl+C"),
                                o.state)))
      return v;
  }
  if (o.screen != "notice") {
    if (auto v = keep(checkHooks(o))) return v;
  }
  if (auto v = keep(checkRanges(o.state))) return v;
  if (o.screen == "main") return keep(checkCycleResults(o.state));
  return std::nullopt;
}

std::optional<Violation> checkProgress(const Observation& o, const Since& since, const RuleSet& ignored) {
  auto v = checkProgressRules(o, since);
  return v && !ignored.contains(v->rule) ? v : std::nullopt;
}

// Closes the interval: events start again at 0, while presses and travel carry on for the whole
// run. The values are given by position and so must follow the field order of Since. The travel
// added here is the same sum checkProgressRules has just tested.
Since nextSince(const Since& since, float fc, std::uint64_t checkpoints) {
  return Since{fc, checkpoints, 0, since.presses, since.fcTravel + std::fabs(fc - since.previousFc)};
}

// Walks the script and pairs its nth idle command with the nth snapshot, collecting the events in
// between, and then judges how the run ended. Failures at a wait come first because they carry an
// index; those of the ending get kWholeRun.
std::optional<RunFailure> checkReplay(const std::vector<ScriptCommand>& script, const ReplayResult& result,
                                      const RuleSet& ignored) {
  Since since;
  bool ctrlC = false;
  std::size_t idle = 0;
  for (const ScriptCommand& c : script) {
    if (c.kind == ScriptCommand::Kind::Event) {
      ++since.events;
      // Odd click counts are the presses that act: in a double-click the first arrives with clicks
      // 1 and counts, the second with 2 and does not.
      if (c.event.type == EventType::ButtonDown && c.event.clicks % 2 == 1) ++since.presses;
      if (c.event.type == EventType::CtrlC) ctrlC = true;
      continue;
    }
    if (c.kind != ScriptCommand::Kind::Idle) continue;
    // Too few snapshots is not reported here: the exit code below explains an early end better,
    // and the idle count catches it otherwise.
    if (idle >= result.idles.size()) break;
    const IdleSnapshot& s = result.idles[idle];
    const Observation o{s.screen, s.state, s.hookF1, s.hookF2, s.checkpoints};
    if (auto v = checkObservation(o, ctrlC, ignored)) return RunFailure{*v, idle};
    if (auto v = checkProgress(o, since, ignored)) return RunFailure{*v, idle};
    since = nextSince(since, s.state.Fc, s.checkpoints);
    ++idle;
  }
  // An error inside the error trap ends the program with a message, by design: retrying could loop
  // for ever. Only a picture that fails to load followed by an injected error on the trap's own
  // drawing gets there (the trap serves no function key, and one injected error is pending at a
  // time), so exit 70 with both kinds of fault in the script is that designed end.
  bool imageFault = false, checkpointFault = false;
  for (const ScriptCommand& c : script) {
    imageFault = imageFault || c.kind == ScriptCommand::Kind::FailImage;
    checkpointFault = checkpointFault || c.kind == ScriptCommand::Kind::FailCheckpoint;
  }
  // Accepting this ending also skips the idle count, which an early exit would fail. The snapshots
  // taken before it have already been checked above.
  if (result.exitCode == kExitErrorInTrap && imageFault && checkpointFault) return std::nullopt;
  if (result.exitCode != 0 && !ignored.contains("exit"))
    return RunFailure{{"exit", "exit code " + std::to_string(result.exitCode) + ": " + result.error},
                      kWholeRun};
  std::size_t expected = 0;
  for (const ScriptCommand& c : script) expected += c.kind == ScriptCommand::Kind::Idle;
  if (result.idles.size() != expected && !ignored.contains("idle-count"))
    return RunFailure{
        {"idle-count", std::to_string(result.idles.size()) + " idle snapshot(s) for " +
                           std::to_string(expected) + " idle command(s): the program ended early"},
        kWholeRun};
  return std::nullopt;
}

}  // namespace toneria::fuzz
