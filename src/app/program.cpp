#include "app/program.h"

#include <cstdio>
#include <exception>

#include "app/program_texts.h"
#include "app/restart_point.h"
#include "input/formula_screen.h"
#include "input/help_overlay.h"
#include "platform/window.h"
#include "screen/glyph_source.h"

namespace toneria {

Program::Program(Window& window, const GlyphSource& glyphs)
    : window_(window),
      surface_(kSurfaceWidth, kSurfaceHeight, window.surfaceMemory()),
      input_(window, surface_, texts_),
      context_{state_, surface_, input_, texts_} {
  surface_.setGlyphSource(&glyphs);
  surface_.setHost(&input_);
}

void Program::startUp() {
  convertProgramTexts(texts_);
  const int left = window_.outerLeft();
  const int top = window_.outerTop();
  window_.maximise();
  window_.moveTo(left, top - 20);
  state_.imageHandle = surface_.createImage();
  input_.setInputMethodMode(kInputMethodOff);
  input_.setErrorTrap([this] {
    surface_.clearWindow();
    // An error inside the help, about or formula screen would otherwise leave F1 and F2 disabled
    // for the rest of the session; the main screen always has both.
    input_.enableFunctionKeys();
    input_.resumeFromTrap();
  });
  input_.hookFunctionKey(kFunctionKeyF1, [this] { showHelpOverlay(context_); });
  input_.hookFunctionKey(kFunctionKeyF2, [this] { showFormulaScreen(context_); });
  input_.enableFunctionKeys();
  state_.Fc = 25;
}

int Program::run() {
  try {
    startUp();
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (const std::exception& e) {
    window_.reportFailure(ProgramFailure::StartUp, e.what());
    return 1;
  }
  for (;;) {
    try {
      try {
        runFromRestartPoint(context_);
      } catch (const std::exception&) {
        // Every runtime error after start-up ends here: the trap clears the window and the main
        // screen is built afresh, without a message.
        input_.enterErrorTrap();
      }
    } catch (const RestartRequest&) {
      continue;
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    } catch (const std::exception& e) {
      window_.reportFailure(ProgramFailure::Recovery, e.what());
      return 70;
    }
  }
}

}  // namespace toneria
