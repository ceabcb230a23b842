#include "platform/frame_update.h"

#include <algorithm>

#include "platform/window.h"

namespace toneria {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// Unchanged rows between two changes up to which both go into one box: one put of a few more rows
// costs less than a second request.
constexpr int kJoinGap = 24;
// Unchanged surface pixels worth sending rather than starting another box.
constexpr long kUnchangedPerRequest = 16 * 1024;

template <int kScale>
void widen(const std::uint32_t* src, std::uint32_t* dst, int first, int last) {
  for (int x = first; x <= last; ++x) {
    const std::uint32_t p = src[x] | kOpaque;
    for (int i = 0; i < kScale; ++i) dst[x * kScale + i] = p;
  }
}

// One surface row into the buffer row at dst, each pixel repeated scale times across.
void writeRow(const std::uint32_t* src, std::uint32_t* dst, int first, int last, int scale, int bufferWidth) {
  // The last pixel may be cut by the buffer's right edge.
  const int whole = std::min(last, bufferWidth / scale - 1);
  switch (scale) {
    case 1:
      widen<1>(src, dst, first, whole);
      break;
    case 2:
      widen<2>(src, dst, first, whole);
      break;
    case 3:
      widen<3>(src, dst, first, whole);
      break;
    default:
      widen<4>(src, dst, first, whole);
      break;
  }
  for (int x = std::max(first, whole + 1); x <= last; ++x) {
    for (int bx = x * scale; bx < std::min((x + 1) * scale, bufferWidth); ++bx) dst[bx] = src[x] | kOpaque;
  }
}

// Writes surface row y's columns first to last into the buffer, each pixel as a scale x scale block.
void writeBlockRow(const std::uint32_t* surface, const FrameBuffer& buffer, int scale, int y, int first,
                   int last) {
  const std::uint32_t* src = surface + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth;
  std::uint32_t* dst = buffer.pixels + static_cast<std::ptrdiff_t>(y) * scale * buffer.pitch;
  writeRow(src, dst, first, last, scale, buffer.width);
  // The block's other rows are copies of its first.
  const int rows = std::min(scale, buffer.height - y * scale);
  const int from = first * scale, to = std::min((last + 1) * scale, buffer.width);
  for (int r = 1; r < rows; ++r)
    std::copy(dst + from, dst + to, dst + static_cast<std::ptrdiff_t>(r) * buffer.pitch + from);
}

}  // namespace

FrameChanges changedBoxes(const FrameDamage* changed, int bufferWidth, int bufferHeight, int scale) {
  FrameChanges changes;
  if (scale < 1 || scale > 4 || bufferWidth <= 0 || bufferHeight <= 0) return changes;
  // Surface columns and rows that show in the buffer, even partly.
  const int width = std::min(kSurfaceWidth, (bufferWidth + scale - 1) / scale);
  const int height = std::min(kSurfaceHeight, (bufferHeight + scale - 1) / scale);

  int boxTop = -1, boxBottom = -1, boxLeft = 0, boxRight = 0;
  auto closeBox = [&] {
    if (boxTop < 0) return;
    FrameBox b{boxLeft * scale, boxTop * scale, (boxRight - boxLeft + 1) * scale,
               (boxBottom - boxTop + 1) * scale};
    b.w = std::min(b.w, bufferWidth - b.x);
    b.h = std::min(b.h, bufferHeight - b.y);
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
    int first = 0, last = width - 1;
    if (changed) {
      first = std::max<int>(first, changed->first[y]);
      last = std::min<int>(last, changed->last[y]);
    }
    if (first > last) {
      if (boxTop >= 0 && y - boxBottom > kJoinGap) closeBox();
      continue;
    }
    if (boxTop >= 0) {
      // A row much wider or narrower than the box so far starts a box of its own when widening
      // would send more unchanged pixels than one more request costs.
      const int left = std::min(boxLeft, first), right = std::max(boxRight, last);
      const long grown = static_cast<long>(boxBottom - boxTop + 1) * ((right - left) - (boxRight - boxLeft));
      const long unchanged = static_cast<long>(right - left) - (last - first);
      if (grown + unchanged > kUnchangedPerRequest) closeBox();
    }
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

FrameChanges updateFrame(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                         const FrameDamage* changed) {
  if (scale < 1 || scale > 4 || !buffer.pixels || buffer.width <= 0 || buffer.height <= 0) return {};
  const int width = std::min(kSurfaceWidth, (buffer.width + scale - 1) / scale);
  const int height = std::min(kSurfaceHeight, (buffer.height + scale - 1) / scale);
  for (int y = 0; y < height; ++y) {
    int first = 0, last = width - 1;
    if (changed) {
      first = std::max<int>(first, changed->first[y]);
      last = std::min<int>(last, changed->last[y]);
    }
    if (first > last) continue;
    writeBlockRow(surface, buffer, scale, y, first, last);
  }
  return changedBoxes(changed, buffer.width, buffer.height, scale);
}

FrameChanges syncFrame(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                       const FrameDamage& changed, FrameRows& differing) {
  if (scale < 1 || scale > 4 || !buffer.pixels || buffer.width <= 0 || buffer.height <= 0) return {};
  const int width = std::min(kSurfaceWidth, (buffer.width + scale - 1) / scale);
  const int height = std::min(kSurfaceHeight, (buffer.height + scale - 1) / scale);
  differing.first.fill(1);
  differing.last.fill(0);
  for (int y = 0; y < height; ++y) {
    int first = std::max<int>(0, changed.first[y]);
    int last = std::min<int>(width - 1, changed.last[y]);
    if (first > last) continue;
    // A block's top-left pixel stands for the block: every write sets the whole block.
    const std::uint32_t* src = surface + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth;
    const std::uint32_t* shown = buffer.pixels + static_cast<std::ptrdiff_t>(y) * scale * buffer.pitch;
    auto same = [&](int x) { return (src[x] | kOpaque) == shown[x * scale]; };
    while (first <= last && same(first)) ++first;
    while (last >= first && same(last)) --last;
    if (first > last) continue;
    writeBlockRow(surface, buffer, scale, y, first, last);
    differing.first[static_cast<std::size_t>(y)] = static_cast<std::int16_t>(first);
    differing.last[static_cast<std::size_t>(y)] = static_cast<std::int16_t>(last);
  }
  const FrameDamage found{differing.first.data(), differing.last.data()};
  return changedBoxes(&found, buffer.width, buffer.height, scale);
}

}  // namespace toneria
