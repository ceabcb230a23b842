// The calculator as one object over a window: start-up, the restart loop that every screen and every
// runtime error comes back through, and the main screen's cycle. The same code runs in the desktop
// window and headless under the replay tool and the tests.
#pragma once
#include <memory>

#include "input/context.h"
#include "input/input_services.h"
#include "screen/cp932.h"
#include "screen/surface.h"
#include "state/app_state.h"

namespace toneria {

class Window;
class GlyphSource;

inline constexpr const char* kCaptionUtf8 = "ﾄﾈﾘｱｱﾝｶｰ";

class Program {
 public:
  Program(Window& window, const GlyphSource& glyphs);
  // Runs until the program ends; returns the exit code.
  int run();

  const AppState& state() const { return state_; }
  AppState& state() { return state_; }
  const Surface& surface() const { return surface_; }
  InputServices& input() { return input_; }
  Context& context() { return context_; }

 private:
  void startUp();

  Window& window_;
  Cp932Texts texts_;
  Surface surface_;
  InputServices input_;
  AppState state_;
  Context context_;
};

}  // namespace toneria
