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

namespace {

// Boxes in surface pixels, right and bottom included.
struct PixelBox {
  int left, top, right, bottom;
  long area() const { return static_cast<long>(right - left + 1) * (bottom - top + 1); }
};

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

long wasteOf(const PixelBox& a, const PixelBox& b) {
  return unite(a, b).area() - a.area() - b.area();
}

// Display pixels that cost about as much to send as one more put request: a run joins a box when
// the pixels the union adds that neither holds are fewer.
constexpr long kWastePerRequest = 1024;

// The differing pixels as a few boxes: a run of differing tiles, cut to where their differing pixels
// lie, joins the box it adds the fewest pixels to when those are few, else starts a box; past
// kMaxBoxes it joins the cheapest box whatever that adds.
FrameChanges boxesOfTiles(const FrameTiles& tiles, int bufferWidth, int bufferHeight, int scale) {
  std::array<PixelBox, FrameChanges::kMaxBoxes> boxes;
  int count = 0;
  const long wasteLimit = kWastePerRequest / (static_cast<long>(scale) * scale);
  for (int r = 0; r < FrameTiles::kRows; ++r) {
    const std::size_t rowStart = static_cast<std::size_t>(r) * FrameTiles::kColumns;
    const std::uint8_t* row = tiles.differs.data() + rowStart;
    for (int c = 0; c < FrameTiles::kColumns;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      PixelBox run{kSurfaceWidth, kSurfaceHeight, -1, -1};
      for (; c < FrameTiles::kColumns && row[c]; ++c) {
        const FrameTiles::Extent& e = tiles.extents[rowStart + static_cast<std::size_t>(c)];
        const int x = c * FrameTiles::kSize, y = r * FrameTiles::kSize;
        run = {std::min(run.left, x + e.left), std::min(run.top, y + e.top), std::max(run.right, x + e.right),
               std::max(run.bottom, y + e.bottom)};
      }
      int best = -1;
      long bestWaste = 0;
      for (int i = 0; i < count; ++i) {
        const long waste = wasteOf(boxes[static_cast<std::size_t>(i)], run);
        if (best < 0 || waste < bestWaste) best = i, bestWaste = waste;
      }
      if (best >= 0 && (bestWaste <= wasteLimit || count == FrameChanges::kMaxBoxes)) {
        boxes[static_cast<std::size_t>(best)] = unite(boxes[static_cast<std::size_t>(best)], run);
      } else {
        boxes[static_cast<std::size_t>(count++)] = run;
      }
    }
  }
  FrameChanges changes;
  for (int i = 0; i < count; ++i) {
    const PixelBox& p = boxes[static_cast<std::size_t>(i)];
    const int x = p.left * scale, y = p.top * scale;
    const FrameBox b{x, y, std::min((p.right + 1) * scale, bufferWidth) - x,
                     std::min((p.bottom + 1) * scale, bufferHeight) - y};
    if (b.w > 0 && b.h > 0) changes.boxes[static_cast<std::size_t>(changes.count++)] = b;
  }
  return changes;
}

// Compared side by side in memory, so that the comparison runs as wide as the processor allows. A
// pixel of the image carries the alpha that mark adds; the surface's own copies do not.
bool spanDiffers(const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t mark) {
  std::uint32_t any = 0;
  for (int i = 0; i < n; ++i) any |= (a[i] | mark) ^ b[i];
  return any != 0;
}

// Where in the tile the differing pixels lie, so that the boxes hold little else; rows come in
// from the top.
void noteDiffering(FrameTiles& tiles, int tileRow, int tileColumn, int y, int left, int right,
                   std::uint8_t& differs) {
  FrameTiles::Extent& e = tiles.extents[static_cast<std::size_t>(tileRow) * FrameTiles::kColumns +
                                        static_cast<std::size_t>(tileColumn)];
  const auto inTile = [](int v) { return static_cast<std::uint8_t>(v % FrameTiles::kSize); };
  if (!differs) {
    e = {inTile(left), inTile(y), inTile(right), inTile(y)};
  } else {
    e.left = std::min(e.left, inTile(left));
    e.right = std::max(e.right, inTile(right));
    e.bottom = inTile(y);
  }
  differs = 1;
}

// Only the marked tiles, one after the other, and in them only the rows where a pixel may have
// changed: a walk row by row passes over every tile of each row the drawing touched, most of them
// unmarked, and reads the copies a line from each at a time; and about half the rows of the tiles a
// material click marks took no new pixel at all. Only the differing part of each tile's row is
// written: an image line the display has just read and that is written again, even with what it
// held, costs a transfer between the processors' caches.
void syncMarkedTiles(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                     const FrameDamage& changed, FrameTiles& tiles, std::uint32_t* shown, int width,
                     int height) {
  constexpr int kTile = FrameTiles::kSize;
  const std::uint32_t mark = shown ? 0 : kOpaque;
  for (int r = 0; r * kTile < height; ++r) {
    const std::size_t rowStart = static_cast<std::size_t>(r) * kDamageTileColumns;
    for (int c = 0; c * kTile < width; ++c) {
      const std::size_t tile = rowStart + static_cast<std::size_t>(c);
      if (!changed.tiles[tile]) continue;
      // What the display shows: the tile's copy from before it was drawn, in memory the drawing has
      // just read, or else the image itself.
      const std::uint32_t* copy = changed.copies ? changed.copies[tile] : nullptr;
      const std::uint32_t m = copy ? 0 : mark;
      std::uint8_t& differs =
          tiles.differs[static_cast<std::size_t>(r) * FrameTiles::kColumns + static_cast<std::size_t>(c)];
      const unsigned rows = changed.rows ? changed.rows[tile] : 0xFFFFu;
      const int yEnd = std::min(height, (r + 1) * kTile);
      for (int y = r * kTile; y < yEnd; ++y) {
        if (!(rows >> (y - r * kTile) & 1u)) continue;
        const int x0 = std::max({0, static_cast<int>(changed.first[y]), c * kTile});
        const int x1 = std::min({width - 1, static_cast<int>(changed.last[y]), c * kTile + kTile - 1});
        if (x0 > x1) continue;
        const std::uint32_t* src = surface + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth;
        std::uint32_t* seen = shown ? shown + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth
                                    : buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.pitch;
        const int n = x1 - x0 + 1;
        const std::uint32_t* now = src + x0;
        const std::uint32_t* before = copy ? copy + (y % kTile) * kTile + (x0 - c * kTile) : seen + x0;
        if (!spanDiffers(now, before, n, m)) continue;
        int first = 0, last = n - 1;
        while (((now[first] | m) ^ before[first]) == 0) ++first;
        while (((now[last] | m) ^ before[last]) == 0) --last;
        const int left = x0 + first, right = x0 + last;
        if (shown) std::copy(src + left, src + right + 1, seen + left);
        writeBlockRow(surface, buffer, scale, y, left, right);
        noteDiffering(tiles, r, c, y, left, right, differs);
      }
    }
  }
}

}  // namespace

FrameChanges syncFrame(const std::uint32_t* surface, const FrameBuffer& buffer, int scale,
                       const FrameDamage& changed, FrameTiles& tiles, std::uint32_t* shown) {
  if (scale < 1 || scale > 4 || !buffer.pixels || buffer.width <= 0 || buffer.height <= 0) return {};
  if (scale > 1 && !shown) return {};
  const int width = std::min(kSurfaceWidth, (buffer.width + scale - 1) / scale);
  const int height = std::min(kSurfaceHeight, (buffer.height + scale - 1) / scale);
  tiles.differs.fill(0);
  if (changed.tiles) {
    syncMarkedTiles(surface, buffer, scale, changed, tiles, shown, width, height);
    return boxesOfTiles(tiles, buffer.width, buffer.height, scale);
  }
  constexpr int kTile = FrameTiles::kSize;
  const std::uint32_t mark = shown ? 0 : kOpaque;
  for (int y = 0; y < height; ++y) {
    const int first = std::max<int>(0, changed.first[y]);
    const int last = std::min<int>(width - 1, changed.last[y]);
    if (first > last) continue;
    const std::uint32_t* src = surface + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth;
    std::uint32_t* seen = shown ? shown + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth
                                : buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.pitch;
    // Most redrawn rows come out as they were.
    if (!spanDiffers(src + first, seen + first, last - first + 1, mark)) continue;
    std::uint8_t* tileRow = tiles.differs.data() + static_cast<std::size_t>(y / kTile) * FrameTiles::kColumns;
    int runFirst = -1, runLast = -1;
    auto write = [&] {
      if (runFirst < 0) return;
      if (shown) std::copy(src + runFirst, src + runLast + 1, seen + runFirst);
      writeBlockRow(surface, buffer, scale, y, runFirst, runLast);
      runFirst = -1;
    };
    for (int c = first / kTile; c <= last / kTile; ++c) {
      const int x0 = std::max(first, c * kTile), x1 = std::min(last, c * kTile + kTile - 1);
      if (!spanDiffers(src + x0, seen + x0, x1 - x0 + 1, mark)) continue;
      int left = x0, right = x1;
      while (((src[left] | mark) ^ seen[left]) == 0) ++left;
      while (((src[right] | mark) ^ seen[right]) == 0) --right;
      // Parts that meet across tiles are written at once.
      if (runFirst >= 0 && left == runLast + 1) {
        runLast = right;
      } else {
        write();
        runFirst = left;
        runLast = right;
      }
      noteDiffering(tiles, y / kTile, c, y, left, right, tileRow[c]);
    }
    write();
  }
  return boxesOfTiles(tiles, buffer.width, buffer.height, scale);
}

}  // namespace toneria
