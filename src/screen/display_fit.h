// How large the surface is shown on a display, one rule for every backend: a whole number of display
// pixels per surface pixel where that fills the room well, otherwise the size that fits, drawn through
// SharpResampler so that one-pixel lines and text stay crisp. And the way back, from a display pixel
// to the surface pixel under it, for clicks and taps.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/rect.h"

namespace toneria {

// How the surface is shown on a display whose pixels are finer than, or as fine as, the surface's.
struct DisplayFit {
  int width = 0;  // display pixels the surface covers
  int height = 0;
  int wholeScale = 0;  // > 0: exactly wholeScale display pixels per surface pixel, nearest neighbour;
                       // 0: a fractional size, drawn through SharpResampler
  constexpr bool operator==(const DisplayFit&) const = default;
};

// wanted: the scale the display asks for (DPI / 96 on a desktop; a page passes a huge number, or
// infinity, since it fills what it is given). availWidth, availHeight: the display pixels the picture
// may take. The scale is s = min(wanted, availWidth / surfaceWidth, availHeight / surfaceHeight).
// Where floor(s) >= 1 and floor(s) >= 0.9 s, the picture is shown at the whole scale floor(s): it
// then fills at least 90 % of the binding dimension. Otherwise it is shown at the fractional size
// floor(surfaceWidth s) x floor(surfaceHeight s), the binding dimension filled exactly, never below
// 1 x 1; below 1 the picture is smaller than the surface.
// A wanted scale that is NaN, zero or negative means the display said nothing usable: scale 1. An
// available dimension of zero or less leaves no room: the 1 x 1 picture. A surface of zero or less
// has nothing to show: 0 x 0 at whole scale 1.
DisplayFit fitDisplay(int surfaceWidth, int surfaceHeight, double wanted, int availWidth, int availHeight);

// The largest whole scale no larger than the fit, for a backend that shows only whole scales: the
// fit's own where it is whole, otherwise its size rounded down to a whole multiple of the surface;
// never below 1 (a room smaller than the surface shows it at 1, cut off).
int wholeScaleWithin(const DisplayFit& fit, int surfaceWidth);

// The surface pixel under a display pixel, along one axis, for a picture of displaySize display
// pixels showing surfaceSize surface pixels: floor(displayCoordinate surfaceSize / displaySize),
// rounded down for negative coordinates too. Not clamped: a press beside the picture is a press past
// the surface's edge (-1 or surfaceSize and beyond), and what that means is the caller's rule. A
// displaySize of zero or less maps one to one.
int surfaceCoordinate(int displayCoordinate, int surfaceSize, int displaySize);

// Shows a source picture at another size, sharply. Conceptually a whole-pixel (nearest-neighbour)
// enlargement to the next whole scale up, then an area-average reduction to the target size; as the
// enlargement only repeats pixels, that is the area average of the source itself, computed directly:
// a target pixel mixes the source pixels it covers by the share of its area each covers. Enlarging,
// a target pixel covers at most two source pixels on each axis, so a one-pixel line keeps a pixel of
// its own colour with at most one mixed pixel beside it; whole scales and the identity are exact.
// Each of the four bytes of a pixel is mixed on its own, so any byte order works. Integer arithmetic
// (weights in 1/256) makes the result the same on every platform.
//
// The tables are built once per size in the constructor; resample() allocates nothing. It keeps its
// row scratch in the object, so one object must not resample on two threads at once.
class SharpResampler {
 public:
  // Sizes of zero or less make an empty resampler, which writes nothing.
  SharpResampler(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

  // Writes the part of the destination that srcBox (inclusive, source pixels; clipped to the source)
  // influences, reading whatever source pixels those destination pixels need, and returns that
  // destination box (inclusive; empty when srcBox misses the source). Inside it the result equals
  // that of resampling the whole picture. Strides are in pixels.
  Rect resample(const std::uint32_t* src, int srcStride, std::uint32_t* dst, int dstStride,
                const Rect& srcBox) const;

  int srcWidth() const { return srcWidth_; }
  int srcHeight() const { return srcHeight_; }
  int dstWidth() const { return dstWidth_; }
  int dstHeight() const { return dstHeight_; }

 private:
  // One axis: for each target pixel the first source pixel it reads and the weights of the source
  // pixels from there on (summing to 256, unused taps 0); and for each source pixel the range of
  // target pixels that read it.
  struct Axis {
    int taps = 0;
    std::vector<int> first;              // per target pixel
    std::vector<std::uint16_t> weights;  // per target pixel, `taps` each
    std::vector<int> influencedFirst;    // per source pixel
    std::vector<int> influencedLast;     // per source pixel
    void build(int srcSize, int dstSize);
    // The target range that reads any of the source pixels lo..hi (clipped), or lo > hi.
    void influenced(int lo, int hi, int& outFirst, int& outLast) const;
  };

  int srcWidth_ = 0, srcHeight_ = 0, dstWidth_ = 0, dstHeight_ = 0;
  Axis x_, y_;
  // Source rows resampled across, kept while the target rows that read them are written: slot
  // r % y_.taps holds source row r (the one in rowOf_).
  mutable std::vector<std::uint32_t> rows_;
  mutable std::vector<int> rowOf_;
  // The rows and weights one target row mixes.
  mutable std::vector<const std::uint32_t*> rowPointers_;
  mutable std::vector<std::uint16_t> rowWeights_;
};

}  // namespace toneria
