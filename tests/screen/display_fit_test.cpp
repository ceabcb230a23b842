// The fit of the surface to a display, the way back from a display pixel to a surface pixel, and the
// sharp resampler behind fractional sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "screen/display_fit.h"
#include "support/alloc_counter.h"

namespace toneria {
namespace {

constexpr int kW = 1000, kH = 680;  // the program's surface
constexpr double kFillsWhatItGets = 1e9;

struct FitCase {
  const char* what;
  double wanted;
  int availWidth, availHeight;
  DisplayFit expected;
};

TEST(DisplayFit, WholeWhereItFillsNinetyPercentOtherwiseTheFittingSize) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const FitCase cases[] = {
      // Pages (the viewport in CSS pixels times the device scale, rounded down).
      {"phone 412x915 @2.625", kFillsWhatItGets, 1081, 2401, {1000, 680, 1}},
      {"phone 915x412 @2.625", kFillsWhatItGets, 2401, 1081, {1589, 1081, 0}},
      {"phone 390x844 @3", kFillsWhatItGets, 1170, 2532, {1170, 795, 0}},
      {"tablet 820x1180 @2", kFillsWhatItGets, 1640, 2360, {1640, 1115, 0}},
      {"laptop 1280x900 @1", kFillsWhatItGets, 1280, 900, {1280, 870, 0}},
      {"laptop 1280x900 @1.5", kFillsWhatItGets, 1920, 1350, {1920, 1305, 0}},
      {"infinity is no limit but the room", inf, 3000, 3000, {3000, 2040, 3}},
      // The 90 % edge: 2000 of 2222 is 90.009 %, 2000 of 2223 is 89.97 %.
      {"2x fills 90 %", kFillsWhatItGets, 2222, 5000, {2000, 1360, 2}},
      {"2x short of 90 %", kFillsWhatItGets, 2223, 5000, {2223, 1511, 0}},
      {"height binds the 90 % test", kFillsWhatItGets, 5000, 1511, {2000, 1360, 2}},
      // Desktops: DPI / 96 in a 1920 x 1040 work area.
      {"96 dpi", 1.0, 1920, 1040, {1000, 680, 1}},
      {"120 dpi", 1.25, 1920, 1040, {1250, 850, 0}},
      {"144 dpi", 1.5, 1920, 1040, {1500, 1020, 0}},
      {"168 dpi, the work area binds", 1.75, 1920, 1040, {1529, 1040, 0}},
      {"192 dpi, too large for the work area", 2.0, 1920, 1040, {1529, 1040, 0}},
      {"192 dpi on a 4K work area", 2.0, 3840, 2080, {2000, 1360, 2}},
      {"110 %: whole 1 is over 90 % of it", 1.1, 1920, 1040, {1000, 680, 1}},
      {"exactly the surface", 1.0, 1000, 680, {1000, 680, 1}},
      // Smaller than the surface.
      {"half the room", 1.0, 500, 500, {500, 340, 0}},
      {"a sliver keeps 1 x 1", 1.0, 1, 1, {1, 1, 0}},
      {"wanted below 1", 0.5, 1920, 1040, {500, 340, 0}},
      // Nothing usable from the display.
      {"NaN wanted", std::nan(""), 1920, 1040, {1000, 680, 1}},
      {"zero wanted", 0.0, 1920, 1040, {1000, 680, 1}},
      {"negative wanted", -2.0, 1920, 1040, {1000, 680, 1}},
      {"-infinity wanted", -inf, 1920, 1040, {1000, 680, 1}},
      {"no room", 1.0, 0, 1040, {1, 1, 0}},
      {"negative room", 1.5, 1920, -5, {1, 1, 0}},
  };
  for (const FitCase& c : cases) {
    const DisplayFit fit = fitDisplay(kW, kH, c.wanted, c.availWidth, c.availHeight);
    EXPECT_EQ(fit, c.expected) << c.what << ": got " << fit.width << " x " << fit.height << " at "
                               << fit.wholeScale;
  }
  EXPECT_EQ(fitDisplay(0, kH, 1.0, 1920, 1040), (DisplayFit{0, 0, 1})) << "an empty surface";
  EXPECT_EQ(fitDisplay(kW, -1, 1.0, 1920, 1040), (DisplayFit{0, 0, 1})) << "a negative surface";
}

// Over many surfaces, rooms and wanted scales: the picture stays inside the room and at least 1 x 1,
// whole scales are exact multiples, and a fractional picture keeps the surface's shape to a pixel.
TEST(DisplayFit, StaysInsideTheRoomAndKeepsTheShape) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> surface(1, 1200), room(1, 5000);
  std::uniform_real_distribution<double> wanted(0.3, 5.0);
  for (int i = 0; i < 20000; ++i) {
    const int sw = surface(random), sh = surface(random), aw = room(random), ah = room(random);
    const double want = i % 3 == 0 ? kFillsWhatItGets : wanted(random);
    const DisplayFit fit = fitDisplay(sw, sh, want, aw, ah);
    SCOPED_TRACE(::testing::Message() << sw << "x" << sh << " want " << want << " in " << aw << "x" << ah);
    ASSERT_GE(fit.width, 1);
    ASSERT_GE(fit.height, 1);
    ASSERT_LE(fit.width, aw);
    ASSERT_LE(fit.height, ah);
    if (fit.wholeScale > 0) {
      ASSERT_EQ(fit.width, sw * fit.wholeScale);
      ASSERT_EQ(fit.height, sh * fit.wholeScale);
      ASSERT_LE(fit.wholeScale, want);
    } else {
      // Both sides are the surface's times one scale, each rounded down (or raised to 1).
      const double s = std::min({want, double(aw) / sw, double(ah) / sh});
      ASSERT_NEAR(fit.width, std::max(1.0, std::floor(sw * s)), 1.0);
      ASSERT_NEAR(fit.height, std::max(1.0, std::floor(sh * s)), 1.0);
      ASSERT_TRUE(std::floor(s) < 1 || std::floor(s) < 0.9 * s + 1e-9) << "a whole scale was due";
    }
  }
}

// A backend that shows only whole scales takes the largest whole scale up to the wanted one that the
// room holds, and 1 where none does: the rule the desktops stepped down by before the fit existed.
TEST(DisplayFit, WholeScaleWithinIsTheLargestThatFits) {
  for (int wanted = 1; wanted <= 4; ++wanted) {
    for (int w = 0; w <= 4200; w += 50) {
      for (int h : {0, 600, 680, 1023, 1360, 1400, 2040, 2800}) {
        int expected = wanted;
        while (expected > 1 && (1000 * expected > w || 680 * expected > h)) --expected;
        EXPECT_EQ(wholeScaleWithin(fitDisplay(1000, 680, wanted, w, h), 1000), expected)
            << "wanted " << wanted << ", room " << w << " x " << h;
      }
    }
  }
}

TEST(SurfaceCoordinate, MapsEveryDisplayPixelToTheSurfacePixelUnderIt) {
  struct Case {
    int display, surfaceSize, displaySize, expected;
  } cases[] = {
      {0, 1000, 2000, 0},
      {1, 1000, 2000, 0},
      {2, 1000, 2000, 1},
      {1999, 1000, 2000, 999},
      {2000, 1000, 2000, 1000},  // past the right edge, not clamped
      {-1, 1000, 2000, -1},
      {-2, 1000, 2000, -1},
      {-3, 1000, 2000, -2},  // left of it rounds down
      {1, 1000, 1500, 0},
      {2, 1000, 1500, 1},
      {1499, 1000, 1500, 999},
      {-1, 1000, 1500, -1},
      {700, 1000, 500, 1400},  // a picture smaller than the surface
      {37, 1000, 0, 37},
      {37, 0, 1500, 37},  // nothing to map through: one to one
      {std::numeric_limits<int>::max(), 1000, 1, std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(surfaceCoordinate(c.display, c.surfaceSize, c.displaySize), c.expected)
        << c.display << " of " << c.displaySize << " onto " << c.surfaceSize;
  }
  // Every pixel of a picture lands on the surface, in order, and reaches both of its edges.
  for (int size : {1000, 1081, 1250, 1500, 1529, 2000, 3000, 640, 1}) {
    int previous = 0;
    for (int d = 0; d < size; ++d) {
      const int s = surfaceCoordinate(d, kW, size);
      ASSERT_GE(s, previous) << size;
      ASSERT_LE(s, kW - 1) << size;
      previous = s;
    }
    EXPECT_EQ(surfaceCoordinate(0, kW, size), 0);
    if (size >= kW) {
      EXPECT_EQ(surfaceCoordinate(size - 1, kW, size), kW - 1) << size;
    }
  }
}

using Pixels = std::vector<std::uint32_t>;

Pixels randomPixels(int width, int height, std::mt19937& random) {
  Pixels p(static_cast<std::size_t>(width) * height);
  for (auto& v : p) v = static_cast<std::uint32_t>(random());
  return p;
}

Pixels resampleAll(const SharpResampler& r, const Pixels& src) {
  Pixels dst(static_cast<std::size_t>(r.dstWidth()) * r.dstHeight(), 0xDEADBEEF);
  const Rect box = r.resample(src.data(), r.srcWidth(), dst.data(), r.dstWidth(),
                              {0, 0, r.srcWidth() - 1, r.srcHeight() - 1});
  EXPECT_EQ(box, (Rect{0, 0, r.dstWidth() - 1, r.dstHeight() - 1}));
  return dst;
}

// One byte of every pixel, in its own place.
Pixels plane(const Pixels& p, int byte) {
  Pixels out(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) out[i] = p[i] & (0xFFu << (8 * byte));
  return out;
}

struct Size {
  int srcWidth, srcHeight, dstWidth, dstHeight;
};
// The desktop's and the pages' fractional sizes, whole scales, reductions up to many taps, odd ones.
const Size kSizes[] = {
    {kW, kH, 1250, 850},  {kW, kH, 1500, 1020}, {kW, kH, 1529, 1040}, {kW, kH, 1589, 1081},
    {kW, kH, 2000, 1360}, {kW, kH, 900, 612},   {kW, kH, 700, 476},   {kW, kH, 90, 61},
    {7, 5, 11, 8},        {13, 9, 4, 3},        {5, 3, 5, 3},         {1, 1, 3, 2},
    {3, 2, 1, 1},
};

TEST(SharpResampler, IdentityCopiesAndWholeScalesRepeatPixels) {
  std::mt19937 random(11);
  for (int k : {1, 2, 3}) {
    SharpResampler r(kW, kH, kW * k, kH * k);
    const Pixels src = randomPixels(kW, kH, random);
    const Pixels dst = resampleAll(r, src);
    for (int y = 0; y < kH * k; ++y) {
      for (int x = 0; x < kW * k; ++x) {
        ASSERT_EQ(dst[std::size_t(y) * kW * k + x], src[std::size_t(y / k) * kW + x / k])
            << "at " << x << "," << y << " scale " << k;
      }
    }
  }
}

TEST(SharpResampler, FlatColourStaysExactlyFlat) {
  for (const Size& s : kSizes) {
    for (std::uint32_t colour : {0xFFFFFFFFu, 0x00000000u, 0x80FF7F01u, 0x12345678u}) {
      SharpResampler r(s.srcWidth, s.srcHeight, s.dstWidth, s.dstHeight);
      const Pixels src(std::size_t(s.srcWidth) * s.srcHeight, colour);
      const Pixels dst = resampleAll(r, src);
      ASSERT_TRUE(std::all_of(dst.begin(), dst.end(), [&](std::uint32_t v) { return v == colour; }))
          << s.dstWidth << " x " << s.dstHeight << " colour " << std::hex << colour;
    }
  }
}

// Against the area average worked in floating point: weights in 1/256 and one rounding per axis keep
// each byte within 3 of it wherever a target pixel mixes at most three source pixels on each axis.
// Each byte also comes out as if it were resampled on its own: no carry crosses from one to the next.
TEST(SharpResampler, AveragesEachByteByTheAreaItCovers) {
  // Per target pixel of one axis: the first source pixel it covers and the shares of up to three.
  struct Cover {
    int first;
    double share[3];
  };
  auto axis = [](int srcSize, int dstSize) {
    std::vector<Cover> covers(dstSize);
    for (int j = 0; j < dstSize; ++j) {
      const double a = double(j) * srcSize / dstSize, b = double(j + 1) * srcSize / dstSize;
      Cover& c = covers[j];
      c.first = int(a);
      for (int t = 0; t < 3; ++t) {
        const int i = std::min(c.first + t, srcSize - 1);
        c.share[t] = c.first + t < srcSize
                         ? std::max(0.0, std::min(b, i + 1.0) - std::max(a, double(i))) * dstSize / srcSize
                         : 0.0;
      }
    }
    return covers;
  };
  std::mt19937 random(3);
  for (const Size& s : kSizes) {
    if (s.srcWidth > 2 * s.dstWidth || s.srcHeight > 2 * s.dstHeight) continue;  // many taps
    SharpResampler r(s.srcWidth, s.srcHeight, s.dstWidth, s.dstHeight);
    const Pixels src = randomPixels(s.srcWidth, s.srcHeight, random);
    const Pixels dst = resampleAll(r, src);
    const std::vector<Cover> across = axis(s.srcWidth, s.dstWidth), down = axis(s.srcHeight, s.dstHeight);
    // The worst pixel of each kind, reported once (a failing pixel rarely comes alone).
    double worst = 0;
    int worstX = -1, worstY = -1, worstByte = -1, carries = 0;
    for (int byte = 0; byte < 4; ++byte) {
      const std::uint32_t mask = 0xFFu << (8 * byte);
      const Pixels alone = resampleAll(r, plane(src, byte));
      for (int y = 0; y < s.dstHeight; ++y) {
        for (int x = 0; x < s.dstWidth; ++x) {
          const std::size_t at = std::size_t(y) * s.dstWidth + x;
          carries += alone[at] != (dst[at] & mask);
          double exact = 0;
          for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 3; ++i) {
              const double share = across[x].share[i] * down[y].share[k];
              if (share == 0) continue;
              const std::uint32_t v = src[std::size_t(down[y].first + k) * s.srcWidth + across[x].first + i];
              exact += share * ((v >> (8 * byte)) & 0xFF);
            }
          }
          const double off = std::abs(double((dst[at] & mask) >> (8 * byte)) - exact);
          if (off > worst) worst = off, worstX = x, worstY = y, worstByte = byte;
        }
      }
    }
    EXPECT_EQ(carries, 0) << s.dstWidth << " x " << s.dstHeight << ": bytes not resampled on their own";
    EXPECT_LE(worst, 3.0) << s.dstWidth << " x " << s.dstHeight << " at " << worstX << "," << worstY
                          << " byte " << worstByte;
  }
}

// A one-pixel black line on white at 1.5x, at every position: each crossing of it keeps one pixel
// fully black, with at most one grey pixel beside it and white everywhere else.
TEST(SharpResampler, OnePixelLineKeepsAFullDarkPixelAndNoWideHalo) {
  constexpr std::uint32_t white = 0xFFFFFF, black = 0;
  SharpResampler r(kW, kH, 1500, 1020);
  for (bool vertical : {true, false}) {
    for (int at = 0; at < 8; ++at) {
      Pixels src(std::size_t(kW) * kH, white);
      for (int i = 0; i < (vertical ? kH : kW); ++i)
        src[vertical ? std::size_t(i) * kW + 200 + at : std::size_t(200 + at) * kW + i] = black;
      const Pixels dst = resampleAll(r, src);
      for (int line = 0; line < (vertical ? 1020 : 1500); line += 37) {
        int dark = 0, grey = 0;
        for (int across = 0; across < (vertical ? 1500 : 1020); ++across) {
          const std::uint32_t v =
              vertical ? dst[std::size_t(line) * 1500 + across] : dst[std::size_t(across) * 1500 + line];
          dark += v == black;
          grey += v != black && v != white;
        }
        EXPECT_EQ(dark, 1) << (vertical ? "vertical" : "horizontal") << " line at " << 200 + at;
        EXPECT_LE(grey, 1) << (vertical ? "vertical" : "horizontal") << " line at " << 200 + at;
      }
    }
  }
}

// A box resampled on its own gives, inside the box it returns, what the whole picture gives; it
// writes nothing outside that box; and every target pixel that a change inside the source box can
// alter lies inside it.
TEST(SharpResampler, ABoxEqualsTheWholePictureAndCoversWhatItInfluences) {
  std::mt19937 random(5);
  for (const Size& s : kSizes) {
    SharpResampler r(s.srcWidth, s.srcHeight, s.dstWidth, s.dstHeight);
    Pixels src = randomPixels(s.srcWidth, s.srcHeight, random);
    const Pixels whole = resampleAll(r, src);
    const int trials = s.dstWidth > 100 ? 6 : 60;  // the large ones are slow to compare whole
    for (int trial = 0; trial < trials; ++trial) {
      std::uniform_int_distribution<int> xs(-3, s.srcWidth + 2), ys(-3, s.srcHeight + 2);
      Rect box{xs(random), ys(random), 0, 0};
      box.x2 = std::min(s.srcWidth + 2, box.x1 + std::uniform_int_distribution<int>(0, 40)(random));
      box.y2 = std::min(s.srcHeight + 2, box.y1 + std::uniform_int_distribution<int>(0, 40)(random));
      SCOPED_TRACE(::testing::Message() << s.dstWidth << " x " << s.dstHeight << " box " << box.x1 << ","
                                        << box.y1 << " - " << box.x2 << "," << box.y2);
      // Wider strides on both sides, so that a stride taken for a width shows.
      const int srcStride = s.srcWidth + 5, dstStride = s.dstWidth + 3;
      Pixels strided(std::size_t(srcStride) * s.srcHeight, 0x55555555);
      for (int y = 0; y < s.srcHeight; ++y)
        std::copy_n(&src[std::size_t(y) * s.srcWidth], s.srcWidth, &strided[std::size_t(y) * srcStride]);
      constexpr std::uint32_t sentinel = 0xA5A5A5A5;
      Pixels part(std::size_t(dstStride) * s.dstHeight, sentinel);
      const Rect out = r.resample(strided.data(), srcStride, part.data(), dstStride, box);

      const Rect clipped{std::max(box.x1, 0), std::max(box.y1, 0), std::min(box.x2, s.srcWidth - 1),
                         std::min(box.y2, s.srcHeight - 1)};
      if (clipped.empty()) {
        EXPECT_TRUE(out.empty());
      } else {
        ASSERT_FALSE(out.empty());
        ASSERT_GE(out.x1, 0);
        ASSERT_GE(out.y1, 0);
        ASSERT_LT(out.x2, s.dstWidth);
        ASSERT_LT(out.y2, s.dstHeight);
      }
      for (int y = 0; y < s.dstHeight; ++y) {
        for (int x = 0; x < s.dstWidth; ++x) {
          const std::uint32_t got = part[std::size_t(y) * dstStride + x];
          if (out.holds(x, y)) {
            ASSERT_EQ(got, whole[std::size_t(y) * s.dstWidth + x]) << "at " << x << "," << y;
          } else {
            ASSERT_EQ(got, sentinel) << "written outside the returned box at " << x << "," << y;
          }
        }
      }
      if (clipped.empty()) continue;

      Pixels changed = src;
      for (int y = clipped.y1; y <= clipped.y2; ++y)
        for (int x = clipped.x1; x <= clipped.x2; ++x) changed[std::size_t(y) * s.srcWidth + x] ^= 0xFFFFFFFF;
      const Pixels after = resampleAll(r, changed);
      for (int y = 0; y < s.dstHeight; ++y) {
        for (int x = 0; x < s.dstWidth; ++x) {
          const std::size_t at = std::size_t(y) * s.dstWidth + x;
          if (after[at] != whole[at]) {
            ASSERT_TRUE(out.holds(x, y)) << "changed outside the box at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(SharpResampler, EmptySizesWriteNothing) {
  for (const Size& s : {Size{0, 680, 1500, 1020}, Size{1000, 680, 0, 10}, Size{1000, -1, 10, 10}}) {
    SharpResampler r(s.srcWidth, s.srcHeight, s.dstWidth, s.dstHeight);
    std::uint32_t src = 1, dst = 7;
    EXPECT_TRUE(r.resample(&src, 1, &dst, 1, {0, 0, 0, 0}).empty());
    EXPECT_EQ(dst, 7u);
  }
}

TEST(SharpResampler, ResamplingAllocatesNothing) {
  for (const Size& s : kSizes) {
    SharpResampler r(s.srcWidth, s.srcHeight, s.dstWidth, s.dstHeight);
    const Pixels src(std::size_t(s.srcWidth) * s.srcHeight, 0x336699);
    Pixels dst(std::size_t(s.dstWidth) * s.dstHeight);
    const std::uint64_t before = allocationCount();
    ASSERT_GT(before, 0u) << "the counting operator new is not in use";
    r.resample(src.data(), s.srcWidth, dst.data(), s.dstWidth, {0, 0, s.srcWidth - 1, s.srcHeight - 1});
    r.resample(src.data(), s.srcWidth, dst.data(), s.dstWidth, {2, 1, 3, 2});
    EXPECT_EQ(allocationCount() - before, 0u) << s.dstWidth << " x " << s.dstHeight;
  }
}

}  // namespace
}  // namespace toneria
