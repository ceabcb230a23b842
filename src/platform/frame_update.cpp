#include "platform/frame_update.h"

#include <algorithm>

#include "platform/window.h"

namespace toneria {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kRgb = 0x00FFFFFFu;
// Unchanged rows between two changes up to which both go into one box: one put of a few more rows
// costs less than a second request.
constexpr int kJoinGap = 24;
constexpr int kBlock = 16;

// First and last surface column of row y that differ from the buffer, or first > last.
void changedSpan(const std::uint32_t* src, const std::uint32_t* dst, int width, int scale, int& first,
                 int& last) {
  first = width;
  last = -1;
  // Blocks of a fixed length keep the test branch-free inside, so the compiler vectorises it.
  for (int x0 = 0; x0 < width && first == width; x0 += kBlock) {
    const int n = std::min(kBlock, width - x0);
    std::uint32_t diff = 0;
    for (int i = 0; i < n; ++i) diff |= (src[x0 + i] ^ dst[(x0 + i) * scale]) & kRgb;
    if (diff == 0) continue;
    for (int i = 0; i < n; ++i) {
      if ((src[x0 + i] ^ dst[(x0 + i) * scale]) & kRgb) {
        first = x0 + i;
        break;
      }
    }
  }
  if (first == width) return;
  for (int x = width - 1; x >= first; --x) {
    if ((src[x] ^ dst[x * scale]) & kRgb) {
      last = x;
      return;
    }
  }
}

void writeRow(const std::uint32_t* src, std::uint32_t* dst, int first, int last, int scale, int bufferWidth) {
  if (scale == 1) {
    for (int x = first; x <= last; ++x) dst[x] = src[x] | kOpaque;
    return;
  }
  for (int x = first; x <= last; ++x) {
    const std::uint32_t p = src[x] | kOpaque;
    const int bx = x * scale;
    const int n = std::min(scale, bufferWidth - bx);
    for (int i = 0; i < n; ++i) dst[bx + i] = p;
  }
}

}  // namespace

FrameChanges updateFrame(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                         bool everything) {
  FrameChanges changes;
  if (scale < 1 || !buffer.pixels || buffer.width <= 0 || buffer.height <= 0) return changes;
  // Surface columns and rows that show in the buffer, even partly.
  const int width = std::min(kSurfaceWidth, (buffer.width + scale - 1) / scale);
  const int height = std::min(kSurfaceHeight, (buffer.height + scale - 1) / scale);

  int boxTop = -1, boxBottom = -1, boxLeft = 0, boxRight = 0;
  auto closeBox = [&] {
    if (boxTop < 0) return;
    FrameBox b{boxLeft * scale, boxTop * scale, (boxRight - boxLeft + 1) * scale,
               (boxBottom - boxTop + 1) * scale};
    b.w = std::min(b.w, buffer.width - b.x);
    b.h = std::min(b.h, buffer.height - b.y);
    if (changes.count == FrameChanges::kMaxBoxes) {
      // Out of boxes: the last one grows to hold this one too.
      FrameBox& l = changes.boxes[FrameChanges::kMaxBoxes - 1];
      const int right = std::max(l.x + l.w, b.x + b.w), bottom = b.y + b.h;
      l.x = std::min(l.x, b.x);
      l.w = right - l.x;
      l.h = bottom - l.y;
    } else {
      changes.boxes[static_cast<std::size_t>(changes.count++)] = b;
    }
    boxTop = -1;
  };

  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = surface + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth;
    std::uint32_t* dst = buffer.pixels + static_cast<std::ptrdiff_t>(y) * scale * buffer.pitch;
    int first = 0, last = width - 1;
    if (!everything) changedSpan(src, dst, width, scale, first, last);
    if (first > last) {
      if (boxTop >= 0 && y - boxBottom > kJoinGap) closeBox();
      continue;
    }
    const int rows = std::min(scale, buffer.height - y * scale);
    for (int r = 0; r < rows; ++r)
      writeRow(src, dst + static_cast<std::ptrdiff_t>(r) * buffer.pitch, first, last, scale, buffer.width);
    if (boxTop < 0) {
      boxTop = y;
      boxLeft = first;
      boxRight = last;
    } else {
      boxLeft = std::min(boxLeft, first);
      boxRight = std::max(boxRight, last);
    }
    boxBottom = y;
  }
  closeBox();
  return changes;
}

}  // namespace toneria
