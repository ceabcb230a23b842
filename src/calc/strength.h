// The two tensile strengths of a bonded anchor: the sweep over hole lengths 1..420
// with its cone-curve points, and the rules that turn strengths into the result texts. Pure
// numbers: the caller draws, and learns when to draw through a SweepObserver.
// Precision rule: every formula line is evaluated in double and rounded to float when stored.
#pragma once
#include <array>

#include "calc/short_text.h"

namespace toneria {

inline constexpr float kPi = 3.1415f;  // the nearest float to 3.1415, not to 3.14159
inline constexpr float kLongTermFactor = 0.4f;
inline constexpr float kShortTermFactor = 0.6f;

struct StrengthInputs {
  float Fc;  // N/mm2
  float D;   // drilled hole diameter, mm
  float d;   // anchor diameter, mm
  float L;   // drilled hole length, mm: a multiple of 10 from 10 to 420
  float pi = kPi;
  float X0 = 100;
  float X1 = 520;
  float Y1 = 620;
};

// The strengths at one hole length Lx (Pa2 already limited to >= 0).
struct StepStrengths {
  float Le, tauA, Pa1, Ac, Pa2;
};
StepStrengths strengthsAt(const StrengthInputs& in, float Lx);

// P in N cut off to hundredths of a kN, text "wwW.hh" (" 74.24"), and the kN
// number read back from that text.
struct FormattedStrength {
  ShortText<6> text;
  float kN;
};
FormattedStrength formatStrength(float P);

// kN * factor rounded half away from zero, right-aligned in 3 (" 30").
ShortText<3> allowableText(float kN, float factor);

inline constexpr int kConePoints = 419;

struct SweepResults {
  ShortText<6> bondText, coneText;
  float bondKN = 0, coneKN = 0;
  ShortText<3> longBondText, longConeText, shortBondText, shortConeText;
  std::array<float, kConePoints> coneY{};  // y passed to plotPoint for Lx = 1..419; x is X0 + Lx
  int coneCount = 0;                       // points plotted: 419 with the standard graph corners
  float bondLineEndY = 0;                  // Y1 - Pa1(last step)/2000; the line starts at (X0, Y1)
  float lastPa1 = 0;                       // Pa1 of the last step (Lx = 420)
};

// What the sweep tells its caller, in program order. Any call may throw (an F1/F2 interrupt);
// the sweep then leaves its `out` untouched. The results passed in are the sweep's own
// in-progress copy, complete up to the field just set.
class SweepObserver {
 public:
  virtual ~SweepObserver() = default;
  virtual void beforeStep(int Lx) = 0;                 // a checkpoint, at the start of every pass
  virtual void bondFormed(const SweepResults& r) = 0;  // at Lx == L, bondText/bondKN just set
  virtual void coneFormed(const SweepResults& r) = 0;  // at Lx == L, coneText/coneKN just set
  virtual void conePoint(float x, float y) = 0;        // each plotted point, in order
};

// The sweep in its exact order, then the bond line end and the four allowable texts (from the
// kN numbers read back from the texts). `out` is assigned only when the sweep completes. The bond
// line itself, (X0, Y1) to (X1, bondLineEndY), is drawn by the caller.
void runStrengthSweep(const StrengthInputs& in, SweepResults& out, SweepObserver& obs);

// runStrengthSweep with an observer that does nothing.
SweepResults sweepFor(const StrengthInputs& in);

}  // namespace toneria
