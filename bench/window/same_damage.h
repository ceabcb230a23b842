// The calculator's two screens between which the window benchmark clicks, and what a click between
// them changes: the pixels that differ, and the boxes the calculator's present puts for them. The
// screens come from toneria-bench-frames: the first main screen (M16) and the screen after a click on
// M20, each width x height pixels row by row as R, G, B, 255 bytes.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/frame_update.h"
#include "platform/window.h"

namespace toneria::bench {

inline constexpr std::size_t kFramePixels = static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight;
using Frames = std::array<std::vector<std::uint32_t>, 2>;

// The two screens as 0x00RRGGBB surface pixels; false unless the file holds exactly two.
inline bool readFrames(const char* path, Frames& frames) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  std::vector<unsigned char> bytes(kFramePixels * 4);
  bool ok = true;
  for (auto& f : frames) {
    ok = ok && std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    f.resize(kFramePixels);
    for (std::size_t i = 0; ok && i < kFramePixels; ++i)
      f[i] = std::uint32_t{bytes[4 * i]} << 16 | std::uint32_t{bytes[4 * i + 1]} << 8 | bytes[4 * i + 2];
  }
  // Anything after the second frame is not the benchmark's pair of screens.
  ok = ok && std::fgetc(in) == EOF;
  std::fclose(in);
  return ok;
}

// Surface pixels x0 to x1 of row y, both included.
struct Run {
  int y, x0, x1;
};

struct SameDamage {
  std::vector<Run> runs;  // where the screens differ, which is the same both ways
  // Each frame's pixels in the runs, run after run: what a click writes, read in one sweep rather
  // than picked out of two whole screens gone cold since the last click.
  std::array<std::vector<std::uint32_t>, 2> valuesIn;
  std::array<FrameChanges, 2> boxesTo;  // the present's boxes when going to frame 0, to frame 1
};

// buffer holds frame 0 at scale as updateFrame writes it, and holds it again on return: the
// present's own syncFrame goes to frame 1 and back on it, and says which boxes it puts each way. It
// is told exactly the differing pixels as changed; a damage that also holds unchanged pixels, as the
// calculator's does, comes to the same boxes, which hold only pixels that differ and a little around.
inline SameDamage sameDamage(const Frames& frames, const FrameBuffer& buffer, int scale) {
  SameDamage d;
  std::vector<std::int16_t> first(kSurfaceHeight, kSurfaceWidth), last(kSurfaceHeight, -1);
  std::vector<std::uint8_t> tiles(static_cast<std::size_t>(kDamageTileColumns) * kDamageTileRows);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    const std::uint32_t* a = frames[0].data() + static_cast<std::size_t>(y) * kSurfaceWidth;
    const std::uint32_t* b = frames[1].data() + static_cast<std::size_t>(y) * kSurfaceWidth;
    const auto differs = [&](int x) { return ((a[x] ^ b[x]) & 0xFFFFFFu) != 0; };
    for (int x = 0; x < kSurfaceWidth; ++x) {
      if (!differs(x)) continue;
      Run r{y, x, x};
      while (r.x1 + 1 < kSurfaceWidth && differs(r.x1 + 1)) ++r.x1;
      d.runs.push_back(r);
      d.valuesIn[0].insert(d.valuesIn[0].end(), a + r.x0, a + r.x1 + 1);
      d.valuesIn[1].insert(d.valuesIn[1].end(), b + r.x0, b + r.x1 + 1);
      const auto row = static_cast<std::size_t>(y);
      first[row] = std::min(first[row], static_cast<std::int16_t>(r.x0));
      last[row] = static_cast<std::int16_t>(r.x1);
      for (int c = r.x0 / kDamageTile; c <= r.x1 / kDamageTile; ++c)
        tiles[static_cast<std::size_t>(y / kDamageTile) * kDamageTileColumns + static_cast<std::size_t>(c)] =
            1;
      x = r.x1;
    }
  }
  const FrameDamage changed{first.data(), last.data(), tiles.data(), nullptr};
  FrameTiles scratch;
  // At scale 1 the buffer is what the present compares with; above it, a copy at surface size.
  std::vector<std::uint32_t> shown = frames[0];
  std::uint32_t* copy = scale > 1 ? shown.data() : nullptr;
  d.boxesTo[1] = syncFrame(frames[1].data(), buffer, scale, changed, scratch, copy);
  d.boxesTo[0] = syncFrame(frames[0].data(), buffer, scale, changed, scratch, copy);
  return d;
}

}  // namespace toneria::bench
