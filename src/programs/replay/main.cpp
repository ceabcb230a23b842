// toneria-replay SCRIPT [--trace FILE] [--shot-size WxH]: runs the calculator headless from an event
// script, writing trace lines at "idle" and screenshots at "shot" (at WxH: as a window shows the
// surface at that size). Exit code 0 when the script ran to its end, 2 when the script, a file or
// memory failed, otherwise the program's own exit code.
#include <cstdio>
#include <new>
#include <string>

#include "replay/replay_driver.h"

namespace {

constexpr const char* kUsage = "usage: toneria-replay SCRIPT [--trace FILE] [--shot-size WxH]\n";

int run(const std::string& scriptPath, const toneria::ReplayOptions& options) {
  std::vector<toneria::ScriptCommand> script;
  try {
    script = toneria::parseScript(toneria::readScriptFile(scriptPath));
  } catch (const toneria::ScriptError& e) {
    std::fprintf(stderr, "toneria-replay: %s: %s\n", toneria::excerpt(scriptPath, 200).c_str(), e.what());
    return 2;
  }
  const toneria::ReplayResult r = toneria::runReplay(script, options);
  if (r.exitCode != 0) {
    std::fprintf(stderr, "toneria-replay: %s\n", r.error.empty() ? "the program failed" : r.error.c_str());
  }
  return r.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath;
  toneria::ReplayOptions options;
  options.keepPixels = false;
  options.keepIdles = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--trace" && i + 1 < argc) {
      options.tracePath = argv[++i];
    } else if (a == "--shot-size" && i + 1 < argc) {
      if (!toneria::parseShotSize(argv[++i], options.shotWidth, options.shotHeight)) {
        std::fprintf(stderr, "toneria-replay: --shot-size takes WxH, 1x1 to %dx%d\n", toneria::kMaxShotWidth,
                     toneria::kMaxShotHeight);
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 2;
    } else if (scriptPath.empty() && !a.empty() && a[0] != '-') {
      scriptPath = a;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (scriptPath.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return run(scriptPath, options);
  } catch (const std::bad_alloc&) {
    std::fputs("toneria-replay: out of memory\n", stderr);
    return 2;
  }
}
