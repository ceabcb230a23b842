// The random steps of input_stream.h. The weights are a judgement of where faults hide: most inputs
// hit a gate, a cell edge or a return box, and a good share of function keys and faults land while a
// cycle is still drawing.
#include "fuzz/input_stream.h"

#include "screen/regions.h"

namespace toneria::fuzz {
namespace {

// A screen cycle passes about 900 checkpoints and a restart about 1,000, so counts up to 1,100 land
// inside one, short counts land in the wait loop before the next intake, long ones anywhere later.
int workOffset(Rng& rng) {
  const int kind = rng.between(0, 3);
  if (kind == 0) return rng.between(1, 40);
  if (kind == 1) return rng.between(1, 3000);
  return rng.between(1, 1100);
}

struct Region {
  int left, right, top, bottom;
  std::vector<int> xEdges, yEdges;
};

// A rectangle tested strictly, five pixels beyond it on every side, with the pixels on both sides of
// each of its edges.
Region around(const Rect& r) {
  const Rect outer = r.grown(5);
  return {outer.x1,
          outer.x2,
          outer.y1,
          outer.y2,
          {r.x1, r.x1 + 1, r.x2 - 1, r.x2},
          {r.y1, r.y1 + 1, r.y2 - 1, r.y2}};
}

// Bounds a few pixels beyond the strict gate and cell tests, with the pixels on both sides of
// every test listed as edges.
const std::vector<Region>& regions() {
  static const std::vector<Region> kRegions = [] {
    std::vector<Region> r;
    Region scale{90, 540, 596, 648, {95, 96, 115, 116, 125, 126, 515, 516, 529, 530, 534, 535}, {}};
    for (int n = 2; n <= 41; ++n) {
      for (int dx : {95, 96, 105, 106}) scale.xEdges.push_back(10 * n + dx);
    }
    scale.yEdges = {600, 601, 619, 620, 644, 645};
    r.push_back(scale);
    Region grid{545, 805, 295, 695, {550, 551, 609, 610, 611, 689, 690, 691, 744, 745, 746, 747, 799, 800},
                {}};
    for (int k = 0; k <= 8; ++k) {
      for (int dy : {299, 300, 301}) grid.yEdges.push_back(40 * k + dy);
    }
    for (int y : {659, 660, 661, 689, 690}) grid.yEdges.push_back(y);
    r.push_back(grid);
    Region fc = around(kFcRegion);
    fc.xEdges = {kFcMinus.x1,    kFcMinus.x1 + 1, kFcMinus.x2 - 1, kFcMinus.x2,    kFcMinus.x2 + 1,
                 kFcPlus.x1 - 1, kFcPlus.x1,      kFcPlus.x1 + 1,  kFcPlus.x2 - 1, kFcPlus.x2};
    r.push_back(fc);
    r.push_back(around(kHelpReturnBox));
    r.push_back(around(kFormulaReturnBox));
    r.push_back({-20, 1020, -20, 700, {0, 999}, {0, 679}});
    return r;
  }();
  return kRegions;
}

const char* const kArrows[] = {"right", "left", "up", "down"};
const char* const kNamedKeys[] = {"home",       "end",    "pageup", "pagedown", "insert",    "delete",
                                  "clear",      "enter",  "escape", "tab",      "backspace", "kp5",
                                  "shift+home", "ctrl+l", "ctrl+a", "ctrl+z"};

char printable(Rng& rng) {
  // '#' would start a comment in the script.
  for (;;) {
    const char c = static_cast<char>(rng.between(0x21, 0x7E));
    if (c != '#') return c;
  }
}

}  // namespace

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Rng::between(int low, int high) {
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  return low + static_cast<int>(next() % span);
}

bool Rng::chance(int percent) {
  return between(0, 99) < percent;
}

InputStream::InputStream(std::uint64_t seed, StreamOptions options) : rng_(seed), options_(options) {}

std::string InputStream::point() {
  const auto& all = regions();
  // The last region, anywhere in the window, is drawn less often than the five that decide things.
  const std::size_t i = rng_.chance(15)
                            ? all.size() - 1
                            : static_cast<std::size_t>(rng_.between(0, static_cast<int>(all.size()) - 2));
  const Region& r = all[i];
  auto coordinate = [&](int low, int high, const std::vector<int>& edges) {
    if (!edges.empty() && rng_.chance(35))
      return edges[static_cast<std::size_t>(rng_.between(0, static_cast<int>(edges.size()) - 1))];
    return rng_.between(low, high);
  };
  const int x = coordinate(r.left, r.right, r.xEdges);
  const int y = coordinate(r.top, r.bottom, r.yEdges);
  return std::to_string(x) + " " + std::to_string(y);
}

std::string InputStream::keyName() {
  const int kind = rng_.between(0, 99);
  if (kind < 60) return rng_.pick(kArrows);
  if (kind < 85) return rng_.pick(kNamedKeys);
  return std::string(1, printable(rng_));
}

std::string InputStream::event() {
  const int kind = rng_.between(0, 99);
  if (kind < 18) return "move " + point() + "\n";
  if (kind < 42) return "click " + point() + "\n";
  if (kind < 47) return "dblclick " + point() + "\n";
  if (kind < 53) return "down\n";
  if (kind < 59) return "up\n";
  if (kind < 88) return "key " + keyName() + "\n";
  if (kind < 90) {
    std::string text;
    for (int n = rng_.between(1, 5); n > 0; --n) text += printable(rng_);
    return "type " + text + "\n";
  }
  return rng_.chance(50) ? "key f1\n" : "key f2\n";
}

std::string InputStream::timedEvent() {
  const int kind = rng_.between(0, 99);
  if (kind < 40) return rng_.chance(50) ? "key f1\n" : "key f2\n";
  if (kind < 60) return std::string("key ") + rng_.pick(kArrows) + "\n";
  if (kind < 80) return "click " + point() + "\n";
  return event();
}

void InputStream::appendInput(std::vector<Step>& out) {
  std::string text;
  int faultOffset = 0;
  if (nextIsTimed_) {
    // "after" counts from the delivery of the event just before it, so nothing may stand between.
    if (nextOffset_ > 0) {
      text = "after " + std::to_string(nextOffset_) + "\n" + (rng_.chance(50) ? "key f1\n" : "key f2\n");
    } else {
      text = "after " + std::to_string(workOffset(rng_)) + "\n" + timedEvent();
    }
    nextOffset_ = 0;
  } else {
    bool imageFails = false;
    if (options_.faults && rng_.chance(4)) {
      faultOffset = workOffset(rng_);
      out.push_back({"fail checkpoint " + std::to_string(faultOffset) + "\n"});
    }
    if (options_.faults && rng_.chance(2)) {
      out.push_back({"fail image\n"});
      imageFails = true;
    }
    text = imageFails && rng_.chance(60) ? "key f2\n" : event();
  }
  out.push_back({text});
  started_ = true;
  nextIsTimed_ = options_.timedEvents && rng_.chance(12);
  // A function key arriving while the error trap recovers: both offsets count from the same delivery.
  if (options_.timedEvents && faultOffset > 0 && rng_.chance(30)) {
    nextIsTimed_ = true;
    nextOffset_ = faultOffset + rng_.between(0, 2 * 11);
  }
  if (!nextIsTimed_ && rng_.chance(options_.idlePercent)) out.push_back({"idle\n"});
}

std::vector<Step> InputStream::script(int inputs) {
  std::vector<Step> out;
  for (int i = 0; i < inputs; ++i) appendInput(out);
  nextIsTimed_ = false;
  if (out.empty() || !out.back().isIdle()) out.push_back({"idle\n"});
  // Both end the program, so they can only come last.
  const int ending = rng_.between(0, 99);
  if (ending < 15) {
    out.push_back({"key ctrl+c\n"});
    out.push_back({"idle\n"});
  } else if (ending < 25) {
    out.push_back({"close\n"});
  }
  return out;
}

std::string scriptText(const std::vector<Step>& steps) {
  std::string text;
  for (const Step& s : steps) text += s.text;
  return text;
}

}  // namespace toneria::fuzz
