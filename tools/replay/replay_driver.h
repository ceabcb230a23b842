// Runs the real program against a HeadlessWindow from a replay script. Each event is delivered when
// the program waits with nothing pending (or, after "after N", at a checkpoint inside the work), so
// the program sees input the way it would from a person. Tests and the replay tool share this driver.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "replay/script.h"
#include "state/app_state.h"

namespace toneria {

class GlyphSource;

struct IdleSnapshot {
  std::string screen;
  AppState state;
  std::uint64_t checkpoints = 0;
  bool hookF1 = false;
  bool hookF2 = false;
  std::vector<std::uint32_t> pixels;  // the surface at that moment, row by row
  std::string traceLine;
  std::string announced;  // what the window was last told the screen shows, in words
};

struct ReplayResult {
  int exitCode = 0;
  std::string error;  // what failed, when exitCode is not 0
  std::vector<IdleSnapshot> idles;
  std::vector<std::uint32_t> finalPixels;
  AppState finalState;
  std::uint64_t checkpoints = 0;
  std::uint64_t presents = 0;
};

struct ReplayOptions {
  std::string tracePath;   // empty: no trace file
  bool keepPixels = true;  // copy the surface into every idle snapshot
  bool keepIdles = true;   // false: idle snapshots go to the trace only, so a long script needs no memory
  const GlyphSource* glyphs = nullptr;  // null: the program's own, sharedGlyphs()
  // 0: shots at the surface's size. Otherwise every shot is the surface as a window shows it at this
  // size: through fitDisplay's filter (SharpResampler), so that a window at a fractional scale can be
  // compared pixel for pixel.
  int shotWidth = 0;
  int shotHeight = 0;
};

// Four times the surface on each axis is more than any display shows it at.
inline constexpr int kMaxShotWidth = 4 * 1000;
inline constexpr int kMaxShotHeight = 4 * 680;
// A shot size "WxH", both whole numbers from 1 to the limits; false for anything else.
bool parseShotSize(std::string_view text, int& width, int& height);

// The program's glyphs, made ready once per process and shared by every run.
const GlyphSource& sharedGlyphs();

ReplayResult runReplay(const std::vector<ScriptCommand>& script, const ReplayOptions& options = {});
ReplayResult runReplay(std::string_view scriptText, const ReplayOptions& options = {});

std::string traceLine(std::string_view screen, const AppState& state, std::uint64_t checkpoints);

}  // namespace toneria
