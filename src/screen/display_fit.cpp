#include "screen/display_fit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>

namespace toneria {

DisplayFit fitDisplay(int surfaceWidth, int surfaceHeight, double wanted, int availWidth, int availHeight) {
  if (surfaceWidth <= 0 || surfaceHeight <= 0) return {0, 0, 1};
  if (!(wanted > 0)) wanted = 1;  // NaN too; +infinity stays: no limit but the room
  if (availWidth <= 0 || availHeight <= 0) return {1, 1, 0};

  // Which of the three limits binds. The room's two are taken as exact fractions, so that a fitting
  // picture fills its binding dimension to the last pixel and the 90 % test has no rounding in it.
  enum class Binding { Wanted, Width, Height } binding = Binding::Wanted;
  double s = wanted;
  const double sx = static_cast<double>(availWidth) / surfaceWidth;
  const double sy = static_cast<double>(availHeight) / surfaceHeight;
  if (sx <= s) s = sx, binding = Binding::Width;
  if (sy <= s) s = sy, binding = Binding::Height;

  const std::int64_t w = surfaceWidth, h = surfaceHeight;
  std::int64_t whole = 0;
  bool fills = false;
  switch (binding) {
    case Binding::Width:
      whole = availWidth / w;
      fills = 10 * whole * w >= 9 * std::int64_t{availWidth};
      break;
    case Binding::Height:
      whole = availHeight / h;
      fills = 10 * whole * h >= 9 * std::int64_t{availHeight};
      break;
    case Binding::Wanted:  // below both room limits, so below INT_MAX
      whole = static_cast<std::int64_t>(std::floor(wanted));
      fills = static_cast<double>(whole) >= 0.9 * wanted;
      break;
  }
  if (whole >= 1 && fills) {
    const int k = static_cast<int>(whole);
    return {surfaceWidth * k, surfaceHeight * k, k};
  }

  std::int64_t width = 0, height = 0;
  switch (binding) {
    case Binding::Width:
      width = availWidth;
      height = h * availWidth / w;
      break;
    case Binding::Height:
      height = availHeight;
      width = w * availHeight / h;
      break;
    case Binding::Wanted:
      width = static_cast<std::int64_t>(std::floor(w * wanted));
      height = static_cast<std::int64_t>(std::floor(h * wanted));
      break;
  }
  width = std::clamp<std::int64_t>(width, 1, availWidth);
  height = std::clamp<std::int64_t>(height, 1, availHeight);
  return {static_cast<int>(width), static_cast<int>(height), 0};
}

int wholeScaleWithin(const DisplayFit& fit, int surfaceWidth) {
  if (fit.wholeScale > 0) return fit.wholeScale;
  return surfaceWidth > 0 ? std::max(1, fit.width / surfaceWidth) : 1;
}

int surfaceCoordinate(int displayCoordinate, int surfaceSize, int displaySize) {
  if (displaySize <= 0 || surfaceSize <= 0) return displayCoordinate;
  const std::int64_t n = std::int64_t{displayCoordinate} * surfaceSize;
  std::int64_t q = n / displaySize;
  if (n % displaySize != 0 && n < 0) --q;  // down, not toward zero: left of the picture is -1
  return static_cast<int>(std::clamp<std::int64_t>(q, INT_MIN, INT_MAX));
}

namespace {

// Two of the four bytes sit in each half of a 32-bit word 16 bits apart, so one multiplication
// weighs two bytes; weights summing to 256 keep each 16-bit lane below 65536, rounding included.
constexpr std::uint32_t kLanes = 0x00FF00FF;
constexpr std::uint32_t kHalf = 0x00800080;

inline std::uint32_t lanes(std::uint32_t lo, std::uint32_t hi) {
  return (((lo + kHalf) >> 8) & kLanes) | ((hi + kHalf) & ~kLanes);
}

inline std::uint32_t mix2(std::uint32_t a, std::uint32_t wa, std::uint32_t b, std::uint32_t wb) {
  const std::uint32_t lo = (a & kLanes) * wa + (b & kLanes) * wb;
  const std::uint32_t hi = ((a >> 8) & kLanes) * wa + ((b >> 8) & kLanes) * wb;
  return lanes(lo, hi);
}

inline std::uint32_t mixN(const std::uint32_t* const* p, const std::uint16_t* w, int n, int at) {
  std::uint32_t lo = 0, hi = 0;
  for (int t = 0; t < n; ++t) {
    const std::uint32_t v = p[t][at];
    lo += (v & kLanes) * w[t];
    hi += ((v >> 8) & kLanes) * w[t];
  }
  return lanes(lo, hi);
}

constexpr Rect kNoBox{0, 0, -1, -1};

}  // namespace

void SharpResampler::Axis::build(int srcSize, int dstSize) {
  // Target pixel j covers the source from j S / N to (j + 1) S / N. Measured in 1/N of a source pixel
  // that is jS to (j + 1)S, source pixel i is iN to (i + 1)N, and every overlap is a whole number.
  const std::int64_t s = srcSize, n = dstSize;
  auto firstOf = [&](std::int64_t j) { return static_cast<int>(j * s / n); };
  auto lastOf = [&](std::int64_t j) { return static_cast<int>(((j + 1) * s - 1) / n); };
  taps = 0;
  for (int j = 0; j < dstSize; ++j) taps = std::max(taps, lastOf(j) - firstOf(j) + 1);

  first.assign(dstSize, 0);
  weights.assign(static_cast<std::size_t>(dstSize) * taps, 0);
  influencedFirst.assign(srcSize, INT_MAX);
  influencedLast.assign(srcSize, -1);
  std::vector<std::int64_t> overlap(taps);
  std::vector<int> order(taps);
  std::vector<int> share(taps);
  for (int j = 0; j < dstSize; ++j) {
    const int i0 = firstOf(j), count = lastOf(j) - i0 + 1;
    // Shares of 256 by largest remainder, so that they sum to exactly 256 and a flat colour stays flat.
    int given = 0;
    for (int t = 0; t < count; ++t) {
      const std::int64_t i = i0 + t;
      overlap[t] = std::min((j + 1) * s, (i + 1) * n) - std::max(j * s, i * n);
      share[t] = static_cast<int>(overlap[t] * 256 / s);
      given += share[t];
    }
    std::iota(order.begin(), order.begin() + count, 0);
    std::stable_sort(order.begin(), order.begin() + count,
                     [&](int a, int b) { return overlap[a] * 256 % s > overlap[b] * 256 % s; });
    for (int k = 0; given < 256; ++k, ++given) ++share[order[k]];

    // Every target pixel reads `taps` source pixels from `first` on; near the far edge the window
    // moves back so that it stays inside the source, the extra taps weighing nothing.
    const int start = std::min(i0, srcSize - taps);
    first[j] = start;
    std::uint16_t* w = &weights[static_cast<std::size_t>(j) * taps];
    for (int t = 0; t < count; ++t) {
      if (share[t] == 0) continue;
      w[i0 - start + t] = static_cast<std::uint16_t>(share[t]);
      influencedFirst[i0 + t] = std::min(influencedFirst[i0 + t], j);
      influencedLast[i0 + t] = std::max(influencedLast[i0 + t], j);
    }
  }
}

void SharpResampler::Axis::influenced(int lo, int hi, int& outFirst, int& outLast) const {
  outFirst = INT_MAX;
  outLast = -1;
  lo = std::max(lo, 0);
  hi = std::min(hi, static_cast<int>(influencedFirst.size()) - 1);
  for (int i = lo; i <= hi; ++i) {
    outFirst = std::min(outFirst, influencedFirst[i]);
    outLast = std::max(outLast, influencedLast[i]);
  }
}

SharpResampler::SharpResampler(int srcWidth, int srcHeight, int dstWidth, int dstHeight) {
  if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
  srcWidth_ = srcWidth;
  srcHeight_ = srcHeight;
  dstWidth_ = dstWidth;
  dstHeight_ = dstHeight;
  x_.build(srcWidth, dstWidth);
  y_.build(srcHeight, dstHeight);
  rows_.assign(static_cast<std::size_t>(y_.taps) * dstWidth, 0);
  rowOf_.assign(y_.taps, -1);
  rowPointers_.assign(y_.taps, nullptr);
  rowWeights_.assign(y_.taps, 0);
}

Rect SharpResampler::resample(const std::uint32_t* src, int srcStride, std::uint32_t* dst, int dstStride,
                              const Rect& srcBox) const {
  if (dstWidth_ == 0) return kNoBox;
  int x1, x2, y1, y2;
  x_.influenced(srcBox.x1, srcBox.x2, x1, x2);
  y_.influenced(srcBox.y1, srcBox.y2, y1, y2);
  if (x1 > x2 || y1 > y2) return kNoBox;

  // Each source row that the target rows read is resampled across once, into the slot of the row
  // ring that it keeps while the target rows below still read it.
  const int xTaps = x_.taps, yTaps = y_.taps;
  auto across = [&](int row, std::uint32_t* out) {
    const std::uint32_t* in = src + static_cast<std::ptrdiff_t>(row) * srcStride;
    const int* first = x_.first.data();
    const std::uint16_t* w = x_.weights.data();
    if (xTaps == 1) {
      for (int j = x1; j <= x2; ++j) out[j] = in[first[j]];
    } else if (xTaps == 2) {
      // Enlarging, most target pixels lie inside one source pixel and copy it.
      for (int j = x1; j <= x2; ++j) {
        const std::uint32_t* p = in + first[j];
        const std::uint32_t w0 = w[2 * j], w1 = w[2 * j + 1];
        out[j] = w1 == 0 ? p[0] : w0 == 0 ? p[1] : mix2(p[0], w0, p[1], w1);
      }
    } else {
      for (int j = x1; j <= x2; ++j) {
        const std::uint32_t* p = in + first[j];
        const std::uint16_t* wj = w + static_cast<std::ptrdiff_t>(j) * xTaps;
        std::uint32_t lo = 0, hi = 0;
        for (int t = 0; t < xTaps; ++t) {
          lo += (p[t] & kLanes) * wj[t];
          hi += ((p[t] >> 8) & kLanes) * wj[t];
        }
        out[j] = lanes(lo, hi);
      }
    }
  };

  std::fill(rowOf_.begin(), rowOf_.end(), -1);
  const std::uint32_t** rows = rowPointers_.data();
  std::uint16_t* rowWeights = rowWeights_.data();
  for (int y = y1; y <= y2; ++y) {
    const int start = y_.first[y];
    const std::uint16_t* wy = &y_.weights[static_cast<std::size_t>(y) * yTaps];
    // Only the rows that weigh something: many targets read fewer source rows than the widest one.
    int used = 0;
    for (int t = 0; t < yTaps; ++t) {
      if (wy[t] == 0) continue;
      const int row = start + t;
      const int slot = row % yTaps;
      std::uint32_t* ring = &rows_[static_cast<std::size_t>(slot) * dstWidth_];
      if (rowOf_[slot] != row) {
        across(row, ring);
        rowOf_[slot] = row;
      }
      rows[used] = ring;
      rowWeights[used] = wy[t];
      ++used;
    }
    std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
    if (used == 1) {
      std::memcpy(out + x1, rows[0] + x1, sizeof(std::uint32_t) * (x2 - x1 + 1));
    } else if (used == 2) {
      const std::uint32_t *a = rows[0], *b = rows[1];
      const std::uint32_t wa = rowWeights[0], wb = rowWeights[1];
      for (int j = x1; j <= x2; ++j) out[j] = mix2(a[j], wa, b[j], wb);
    } else {
      for (int j = x1; j <= x2; ++j) out[j] = mixN(rows, rowWeights, used, j);
    }
  }
  return {x1, y1, x2, y2};
}

}  // namespace toneria
