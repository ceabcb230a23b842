// What every screen and handler works on: the one state record, the surface, the input services and
// the UI texts in CP932. The program owns all four; handlers borrow them through this bundle.
#pragma once
#include "state/app_state.h"

namespace toneria {

class Surface;
class InputServices;
class Cp932Texts;

struct Context {
  AppState& state;
  Surface& surface;
  InputServices& input;
  Cp932Texts& texts;
};

// What a main-screen handler asks of the wait loop once it is done.
enum class Next { Wait, Cycle };

}  // namespace toneria
