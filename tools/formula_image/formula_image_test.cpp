// Checks the stored formula picture: its fixed header and grey palette, the three frames, the white
// margins (the band under the return box, the rows the surface cuts off), and that the generator
// still draws exactly the stored bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 690;
// The 40-byte header and 1024 bytes of palette put the first pixel at 1064, which makes the whole
// file 691064 bytes.
constexpr std::size_t kPixelOffset = 40 + 256 * 4;
constexpr std::size_t kTotalSize = kPixelOffset + std::size_t{kWidth} * kHeight;
// The generator's exit code that the tests below turn into a skip instead of a failure.
constexpr int kExitMissingFont = 3;

// A file that cannot be opened reads as empty, which the size checks of the callers then catch.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the top byte needs widening first: shifted by 24 as an int it could reach the sign bit.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The picture is read once and shared by the tests of this suite, which only read it. SetUp
// asserts the exact size before each test, so the bodies can index bytes_ without bounds checks of
// their own.
class StoredPicture : public testing::Test {
 protected:
  static void SetUpTestSuite() { bytes_ = readFile(TONERIA_FORMULA_DIB); }
  void SetUp() override { ASSERT_EQ(bytes_.size(), kTotalSize) << TONERIA_FORMULA_DIB; }

  // Rows are stored bottom row first.
  static int pixel(int x, int y) {
    // No row padding enters the sum because 1000 is already a multiple of 4. The top left pixel
    // (0, 0) is at 1064 + 689 * 1000 = 690064, and (0, 689) is at 1064.
    return bytes_[kPixelOffset + static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x];
  }

  static inline std::vector<std::uint8_t> bytes_;
};

TEST_F(StoredPicture, InformationHeaderHasTheFixedFields) {
  struct Field {
    const char* name;
    std::size_t offset;
    int size;
    std::uint32_t value;
  };
  const Field fields[] = {
      {"biSize", 0, 4, 40},           {"biWidth", 4, 4, 1000},          {"biHeight", 8, 4, 690},
      {"biPlanes", 12, 2, 1},         {"biBitCount", 14, 2, 8},         {"biCompression", 16, 4, 0},
      {"biSizeImage", 20, 4, 690000}, {"biXPelsPerMeter", 24, 4, 2835}, {"biYPelsPerMeter", 28, 4, 2835},
      {"biClrUsed", 32, 4, 0},        {"biClrImportant", 36, 4, 0},
  };
  for (const Field& f : fields) {
    // The two 16-bit fields are read on their own, since a 32-bit read would take in the field
    // that follows.
    const std::uint32_t value =
        f.size == 2 ? (bytes_[f.offset] | bytes_[f.offset + 1] << 8) : le32(bytes_, f.offset);
    EXPECT_EQ(value, f.value) << f.name;
  }
}

// With entry i equal to grey level i, a pixel's index is also its brightness. The tests that
// compare pixel() with 0, 64 and 255 rely on that.
TEST_F(StoredPicture, PaletteIsTheGreyRamp) {
  for (int i = 0; i < 256; ++i) {
    const std::size_t at = 40 + static_cast<std::size_t>(i) * 4;
    EXPECT_EQ(bytes_[at], i) << "blue of entry " << i;
    EXPECT_EQ(bytes_[at + 1], i) << "green of entry " << i;
    EXPECT_EQ(bytes_[at + 2], i) << "red of entry " << i;
    EXPECT_EQ(bytes_[at + 3], 0) << "reserved byte of entry " << i;
  }
}

// All four edges are inclusive, so the loops over a Rect run with <=.
struct Rect {
  int left, top, right, bottom;
};

// The same coordinates as the frame table in formula_content.cpp. Moving a frame means changing
// both, and also the regions and areas below that are laid out around these edges.
constexpr Rect kFrames[] = {{56, 59, 932, 239}, {56, 266, 932, 463}, {58, 489, 934, 612}};

TEST_F(StoredPicture, FramesAreOnePixelBlackRectangles) {
  for (const Rect& f : kFrames) {
    SCOPED_TRACE("frame from (" + std::to_string(f.left) + ", " + std::to_string(f.top) + ")");
    for (int x = f.left; x <= f.right; ++x) {
      for (int y : {f.top, f.bottom}) EXPECT_EQ(pixel(x, y), 0) << "x " << x << " y " << y;
      // Nothing drawn along the lines on either side: the frame is exactly one pixel wide.
      for (int y : {f.top - 1, f.top + 1, f.bottom - 1, f.bottom + 1}) {
        // The end columns are left out because the rows next to a horizontal line are black there:
        // they belong to the vertical sides. The loop over y leaves out the end rows for the same
        // reason.
        if (x > f.left && x < f.right) {
          EXPECT_EQ(pixel(x, y), 255) << "x " << x << " y " << y;
        }
      }
    }
    for (int y = f.top; y <= f.bottom; ++y) {
      for (int x : {f.left, f.right}) EXPECT_EQ(pixel(x, y), 0) << "x " << x << " y " << y;
      for (int x : {f.left - 1, f.left + 1, f.right - 1, f.right + 1}) {
        if (y > f.top && y < f.bottom) {
          EXPECT_EQ(pixel(x, y), 255) << "x " << x << " y " << y;
        }
      }
    }
  }
}

TEST_F(StoredPicture, EverythingAroundTheFramesAndTheLegendIsWhite) {
  struct Region {
    const char* name;
    Rect rect;
  };
  // Bounds are inclusive and stop one pixel short of the ink. The side margins clear the widest
  // extent of all three frames: the leftmost edge is 56, so the left margin ends at 55, and the
  // rightmost is 934, so the right one starts at 935.
  const Region regions[] = {
      {"band above the frames, under the return box", {0, 0, 999, 58}},
      {"bottom ten rows, cut off by the surface", {0, 680, 999, 689}},
      {"left margin", {0, 59, 55, 689}},
      {"right margin", {935, 59, 999, 689}},
      {"gap between the first two frames", {0, 240, 999, 265}},
      {"gap between the last two frames", {0, 464, 999, 488}},
      {"gap above the legend", {0, 613, 999, 625}},
      {"below the legend", {0, 657, 999, 689}},
  };
  for (const Region& r : regions) {
    // Counting first gives one message per region instead of one for every stray pixel.
    int dark = 0;
    for (int y = r.rect.top; y <= r.rect.bottom; ++y) {
      for (int x = r.rect.left; x <= r.rect.right; ++x) dark += pixel(x, y) != 255;
    }
    EXPECT_EQ(dark, 0) << r.name;
  }
}

TEST_F(StoredPicture, EachFrameAndTheLegendHoldSmoothedBlackText) {
  // The first three areas are the frames shrunk by one pixel on each side, 56..932 becoming
  // 57..931, so the border cannot count as text. The last is the band between the two white gaps
  // around the legend.
  const Rect areas[] = {{57, 60, 931, 238}, {57, 267, 931, 462}, {59, 490, 933, 611}, {0, 626, 999, 656}};
  for (const Rect& a : areas) {
    int black = 0;
    int grey = 0;
    for (int y = a.top; y <= a.bottom; ++y) {
      for (int x = a.left; x <= a.right; ++x) {
        const int v = pixel(x, y);
        // Pure white falls in neither count. Values from 64 to 254 are the smoothed edges, which
        // text drawn without anti-aliasing would lack.
        black += v < 64;
        grey += v >= 64 && v < 255;
      }
    }
    EXPECT_GT(black, 200) << "area from y " << a.top;
    EXPECT_GT(grey, 200) << "area from y " << a.top << ": edges are not anti-aliased";
  }
}

// Runs the generator; returns its exit code, or -1 when it could not be run or was killed.
int runGenerator(const std::string& arguments) {
  // The command goes through the shell, so arguments is split into words there: a caller must
  // quote a path itself, while "a b" arrives as two arguments.
  const std::string command =
      std::string("'") + TONERIA_FORMULA_GENERATOR + "' " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FormulaGenerator, RedrawsTheStoredPictureByteForByte) {
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's output.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("toneria-formula-" + std::to_string(getpid()) + ".dib");
  std::string quoted = "'";
  quoted += out.string();
  quoted += "'";
  const int exitCode = runGenerator(quoted);
  // Has to come before the assertion on 0, which would otherwise report missing fonts as a
  // failure.
  if (exitCode == kExitMissingFont) GTEST_SKIP() << "the fonts of the picture are not installed";
  ASSERT_EQ(exitCode, 0);
  const std::vector<std::uint8_t> drawn = readFile(out.string());
  std::filesystem::remove(out);
  const std::vector<std::uint8_t> stored = readFile(TONERIA_FORMULA_DIB);
  // Equal sizes are required first, so the loop can index both vectors with i.
  ASSERT_EQ(drawn.size(), stored.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == stored[i]) continue;
    std::string where = "header or palette byte " + std::to_string(i);
    if (i >= kPixelOffset) {
      // Reverses the offset calculation in pixel(): byte 2065 gives p = 1001, which is x 1, y 688.
      const std::size_t p = i - kPixelOffset;
      where = "pixel x " + std::to_string(p % kWidth) + " y " + std::to_string(kHeight - 1 - p / kWidth);
    }
    FAIL() << "the stored picture differs from the generator's first at " << where
           << "; after a deliberate change, rebuild the target toneria-formula-image-update";
  }
}

TEST(FormulaGenerator, FailsWithoutAUsableOutputPath) {
  EXPECT_EQ(runGenerator(""), 1) << "no argument";
  EXPECT_EQ(runGenerator("a b"), 1) << "two arguments";
  const int unwritable = runGenerator("/nonexistent-directory/formula.dib");
  // Without the fonts the run may end before the output path matters, so that exit code says
  // nothing about the case tested here.
  if (unwritable == kExitMissingFont) GTEST_SKIP() << "the fonts of the picture are not installed";
  EXPECT_EQ(unwritable, 1) << "unwritable path";
}

}  // namespace
