// Brings a window's 32-bit frame buffer up to date with the surface at an integer scale, writing only
// the rows and columns that changed, and says which boxes changed so that a backend hands only those
// to the display. Shared by every backend whose display takes 0xAARRGGBB rows.
#pragma once
#include <array>
#include <cstdint>

#include "platform/window.h"

namespace toneria {

struct FrameBuffer {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // pixels from one row to the next
  int width = 0;
  int height = 0;
};

struct FrameBox {  // buffer pixels
  int x = 0, y = 0, w = 0, h = 0;
};

struct FrameChanges {
  static constexpr int kMaxBoxes = 96;
  std::array<FrameBox, kMaxBoxes> boxes{};
  int count = 0;
};

// surface holds kSurfaceWidth x kSurfaceHeight pixels 0xRRGGBB; they go to the buffer's top-left,
// each as a scale x scale block (scale 1 to 4) with alpha 0xFF, cut at the buffer's edges. Without
// changed the whole surface is written (a new buffer, or one whose contents were lost); with it only
// the changed part of each row.
FrameChanges updateFrame(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                         const FrameDamage* changed);
// Which tiles of the surface held a pixel that differed, and where in each tile the differing
// pixels lie, for syncFrame; kept by the caller so that a present allocates nothing.
struct FrameTiles {
  static constexpr int kSize = kDamageTile;  // surface pixels a side
  static constexpr int kColumns = (kSurfaceWidth + kSize - 1) / kSize;
  static constexpr int kRows = (kSurfaceHeight + kSize - 1) / kSize;
  struct Extent {  // within the tile, both included
    std::uint8_t left, top, right, bottom;
  };
  std::array<std::uint8_t, static_cast<std::size_t>(kColumns) * kRows> differs{};
  std::array<Extent, static_cast<std::size_t>(kColumns) * kRows> extents{};
};

// The same for a buffer that holds an earlier frame written by updateFrame or syncFrame at the same
// scale, which is what the display shows: within the changed part, only the pixels that differ from
// it are written, and the boxes hold the differing pixels with little around them. A screen redraws
// whole panels of which a few pixels change, in places far apart; only those few go to the display.
// At scale 1 the buffer itself tells what is shown; at larger scales shown is a copy of the surface
// (kSurfaceWidth x kSurfaceHeight) as the buffer shows it, compared and kept up to date alongside.
// Where changed has tiles, only the flagged tiles are looked at, and a tile with a copy is compared
// with its copy instead.
FrameChanges syncFrame(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                       const FrameDamage& changed, FrameTiles& tiles, std::uint32_t* shown = nullptr);
// The boxes alone, for a backend that shows the surface's own memory and writes nothing.
FrameChanges changedBoxes(const FrameDamage* changed, int bufferWidth, int bufferHeight, int scale);

}  // namespace toneria
