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
  static constexpr int kMaxBoxes = 8;
  std::array<FrameBox, kMaxBoxes> boxes{};
  int count = 0;
};

// surface holds kSurfaceWidth x kSurfaceHeight pixels 0xRRGGBB; they go to the buffer's top-left,
// each as a scale x scale block (scale 1 to 4) with alpha 0xFF, cut at the buffer's edges. Without
// changed the whole surface is written (a new buffer, or one whose contents were lost); with it only
// the changed part of each row.
FrameChanges updateFrame(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                         const FrameDamage* changed);
// Per surface row, the first and last column of something; first > last for none. What syncFrame
// found different, kept by the caller so that a present allocates nothing.
struct FrameRows {
  std::array<std::int16_t, kSurfaceHeight> first{};
  std::array<std::int16_t, kSurfaceHeight> last{};
};

// The same for a buffer that holds an earlier frame written by updateFrame or syncFrame at the same
// scale, which is what the display shows: within the changed part, only the pixels that differ from
// the buffer are written, and the boxes are those of the differing pixels. A surface redraws whole
// boxes of which a few pixels change; only those few go to the display.
FrameChanges syncFrame(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                       const FrameDamage& changed, FrameRows& differing);
// The boxes alone, for a backend that shows the surface's own memory and writes nothing.
FrameChanges changedBoxes(const FrameDamage* changed, int bufferWidth, int bufferHeight, int scale);

}  // namespace toneria
