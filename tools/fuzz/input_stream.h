// Seeded random input for the calculator, as replay-script steps. The points and keys are biased
// towards where the program decides something: gate and cell edges, the return boxes, function keys
// landing in the middle of work, injected faults. The fuzzer and the soak run share this generator.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace toneria::fuzz {

// splitmix64: tiny, and the same sequence on every platform and standard library, so a seed printed
// in a report reproduces its script anywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  int between(int low, int high);  // inclusive
  bool chance(int percent);
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(between(0, static_cast<int>(N) - 1))];
  }

 private:
  std::uint64_t state_;
};

// The lines of a script that stand or fall together when a failing script is shrunk: an event with
// the "after" that times it, an injected fault, or an idle. Each line ends in '\n'.
struct Step {
  std::string text;
  bool isIdle() const { return text == "idle\n"; }
};

struct StreamOptions {
  bool faults = true;       // "fail checkpoint" and "fail image"
  bool timedEvents = true;  // "after N": events landing inside work
  int idlePercent = 80;     // chance of an idle after an input
};

class InputStream {
 public:
  explicit InputStream(std::uint64_t seed, StreamOptions options = {});

  // Appends one input: its event, what is attached to it, and usually an idle.
  void appendInput(std::vector<Step>& out);
  // A whole script of that many inputs, ended now and then by Ctrl+C or closing the window.
  std::vector<Step> script(int inputs);

 private:
  std::string point();
  std::string keyName();
  std::string event();
  std::string timedEvent();

  Rng rng_;
  StreamOptions options_;
  bool nextIsTimed_ = false;
  int nextOffset_ = 0;  // when set, the next input is a function key at this offset

  bool started_ = false;
};

std::string scriptText(const std::vector<Step>& steps);

}  // namespace toneria::fuzz
