// The program's one state record. Every number is single precision, flags and whole numbers included,
// because the calculation's displayed results depend on single-precision storage. The restart point
// owns the material and geometry fields; Fc and the cursor bookkeeping survive restarts.
#pragma once
#include "calc/catalogue.h"
#include "calc/short_text.h"
#include "calc/strength.h"
#include "screen/surface.h"

namespace toneria {

struct AppState {
  float Fc = 0;
  float D = 0;
  float d = 0;
  float L = 0;
  ShortText<8> materialName;
  float pi = 0;
  float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  float frameX0 = 0, frameY0 = 0, frameX1 = 0, frameY1 = 0;
  float lengthChanged = 0;
  float prevCursorOffset = 0;
  float erasedCursorOffset = 0;
  ShortText<1> lastKey;
  ImageHandle imageHandle = -1;
  SweepResults results;
};

// The one place where a material goes into the state: its name and its standard dimensions.
inline void copyMaterial(AppState& s, const MaterialEntry& entry) {
  s.materialName = ShortText<8>(entry.materialName);
  s.D = entry.D;
  s.d = entry.d;
  s.L = entry.L;
}

}  // namespace toneria
