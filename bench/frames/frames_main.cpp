// toneria-bench-frames OUT X,Y [X,Y ...]: the surface of the first main screen and after each
// press at X,Y in turn (surface pixels), as the real program draws them headless, written to OUT one
// frame after the other in a canvas's byte order (R, G, B, 255). The bare page and the bare X11 program
// that answer a press with the calculator's own damage are made from them.
#include <cstdio>
#include <string>
#include <vector>

#include "replay/replay_driver.h"

namespace {

constexpr const char* kUsage = "usage: toneria-bench-frames OUT X,Y [X,Y ...]\n";

bool parsePoint(const std::string& text, int& x, int& y) {
  char rest = 0;
  return std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &rest) == 2 && x >= 0 && y >= 0 &&
         x < toneria::kSurfaceWidth && y < toneria::kSurfaceHeight;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string script = "idle\n";
  for (int i = 2; i < argc; ++i) {
    int x = 0;
    int y = 0;
    if (!parsePoint(argv[i], x, y)) {
      std::fprintf(stderr, "toneria-bench-frames: '%s' is not a surface point X,Y\n%s", argv[i], kUsage);
      return 2;
    }
    script += "click " + std::to_string(x) + " " + std::to_string(y) + "\nidle\n";
  }
  const toneria::ReplayResult r = toneria::runReplay(script);
  const auto want = static_cast<std::size_t>(argc - 1);
  if (r.exitCode != 0 || r.idles.size() != want) {
    std::fprintf(stderr, "toneria-bench-frames: the program ran %zu of %zu steps: %s\n", r.idles.size(), want,
                 r.error.empty() ? "it ended early" : r.error.c_str());
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "toneria-bench-frames: cannot write %s\n", argv[1]);
    return 2;
  }
  std::vector<unsigned char> bytes;
  bool written = true;
  for (const toneria::IdleSnapshot& s : r.idles) {
    bytes.clear();
    for (const std::uint32_t p : s.pixels) {
      bytes.insert(bytes.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                 static_cast<unsigned char>(p), 0xFF});
    }
    written = written && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  }
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "toneria-bench-frames: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
