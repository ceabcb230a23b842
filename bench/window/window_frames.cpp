// The two screens the window benchmark's clicks go between, as the calculator itself draws them
// headless, written to a frames file (its format is in same_damage.h) for the bare "same damage"
// program, so that a floor changes the very pixels the calculator changes. It says on its standard
// output what a click between them changes and what the calculator's present puts for it.
// Usage: toneria-window-frames OUT_FILE
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "replay/replay_driver.h"
#include "same_damage.h"

namespace {

// The bench's first click: on M20 from the first main screen, M16.
constexpr const char* kScript = "idle\nclick 580 480\nidle\n";

int fail(const char* what) {
  std::fprintf(stderr, "toneria-window-frames: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: toneria-window-frames OUT_FILE\n");
    return 2;
  }
  using namespace toneria;
  ReplayResult r;
  try {
    r = runReplay(kScript);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (r.exitCode != 0) return fail(r.error.c_str());
  if (r.idles.size() != 2) return fail("the script did not reach its two waits");
  bench::Frames frames;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (r.idles[i].screen != "main" || r.idles[i].pixels.size() != bench::kFramePixels)
      return fail("a wait is not on the main screen");
    frames[i] = r.idles[i].pixels;
  }
  if (frames[0] == frames[1]) return fail("the click changed nothing");
  if (!bench::writeFrames(argv[1], frames)) return fail("cannot write the output file");

  std::vector<std::uint32_t> buffer;
  for (int scale = 1; scale <= 3; ++scale) {
    const int w = kSurfaceWidth * scale, h = kSurfaceHeight * scale;
    buffer.assign(static_cast<std::size_t>(w) * h, 0);
    const FrameBuffer fb{buffer.data(), w, w, h};
    updateFrame(frames[0].data(), fb, scale, nullptr);
    const bench::SameDamage d = bench::sameDamage(frames, fb, scale);
    std::printf(
        "a click changes %ld surface pixels in %zu runs; at scale %d the present puts %d boxes of %ld "
        "pixels (back: %d of %ld)\n",
        d.differing, d.runs.size(), scale, d.boxesTo[1].count, bench::areaOf(d.boxesTo[1]),
        d.boxesTo[0].count, bench::areaOf(d.boxesTo[0]));
  }
  return 0;
}
