// toneria-replay SCRIPT [--trace FILE]: runs the calculator headless from an event script, writing
// trace lines at "idle" and screenshots at "shot". Exit code 0 unless the script or the program failed.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "replay/replay_driver.h"

int main(int argc, char** argv) {
  std::string scriptPath;
  toneria::ReplayOptions options;
  options.keepPixels = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--trace" && i + 1 < argc) {
      options.tracePath = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::puts("usage: toneria-replay SCRIPT [--trace FILE]");
      return 0;
    } else if (scriptPath.empty() && !a.empty() && a[0] != '-') {
      scriptPath = a;
    } else {
      std::fprintf(stderr, "usage: toneria-replay SCRIPT [--trace FILE]\n");
      return 2;
    }
  }
  if (scriptPath.empty()) {
    std::fprintf(stderr, "usage: toneria-replay SCRIPT [--trace FILE]\n");
    return 2;
  }
  std::ifstream in(scriptPath);
  if (!in) {
    std::fprintf(stderr, "toneria-replay: cannot read %s\n", scriptPath.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    auto script = toneria::parseScript(text.str());
    toneria::ReplayResult r = toneria::runReplay(script, options);
    if (r.exitCode != 0) {
      std::fprintf(stderr, "toneria-replay: %s\n", r.error.empty() ? "the program failed" : r.error.c_str());
    }
    return r.exitCode;
  } catch (const toneria::ScriptError& e) {
    std::fprintf(stderr, "toneria-replay: %s: %s\n", scriptPath.c_str(), e.what());
    return 2;
  }
}
