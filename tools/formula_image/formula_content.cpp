// The content of the formula picture: three framed blocks (bond strength of the resin, cone failure
// strength of the concrete, reduction coefficient) and the legend of symbols below them. Pixel sizes
// are chosen so that each row's ink fills the vertical extent given for it.
#include "formula_content.h"

namespace toneria::formula {
namespace {

constexpr double kLabelSize = 22;       // Mincho captions at the left of the frames
constexpr double kConeLabelSize = 20;   // the longer caption with half-width katakana sits lower
constexpr double kFormulaSize = 21;     // formula lines and root fractions
constexpr double kFactorNameSize = 22;  // its brackets reach below the formula line's descenders
constexpr double kValueSize = 22;       // the two stacked reduction coefficients
constexpr double kNoteSize = 20;        // explanations beside and below the formulas, the legend

constexpr Frame kFrames[] = {
    {56, 59, 932, 239},   // bond strength of the resin
    {56, 266, 932, 463},  // cone failure strength of the concrete
    {58, 489, 934, 612},  // reduction coefficient
};

// Bond strength of the resin.
constexpr Piece kBondLabel[] = {{.text = "樹脂付着強度", .at = 72}};
constexpr Piece kBondFormula[] = {
    {.text = "Pa1 =", .at = 274},
    {.text = "τa", .at = 359},
    {.text = "×", .anchor = Anchor::BetweenNeighbours},
    {.text = "π", .at = 468},
    {.text = "×", .anchor = Anchor::BetweenNeighbours},
    {.text = "D", .at = 575},
    {.text = "×", .anchor = Anchor::BetweenNeighbours},
    {.text = "Le", .at = 680},
    {.text = "×", .anchor = Anchor::BetweenNeighbours},
    {.text = "φ1", .at = 808},
};
constexpr int kBondFormulaRow = 1;  // index in kRows; checked below
constexpr Piece kBondFactorNames[] = {
    {.text = "(N/mm²)", .anchor = Anchor::CentredUnder, .at = 1},
    {.text = "(円周率)", .anchor = Anchor::CentredUnder, .at = 3},
    {.text = "(穿孔径)", .anchor = Anchor::CentredUnder, .at = 5},
    {.text = "(有効長)", .anchor = Anchor::CentredUnder, .at = 7},
    {.text = "(低減係数)", .anchor = Anchor::CentredUnder, .at = 9},
};
constexpr Piece kBondStress[] = {
    {.text = "τa= 10", .at = 351},
    {.kind = PieceKind::RootFraction,
     .text = "Fc",
     .denominator = "21",
     .anchor = Anchor::AfterPrevious,
     .at = 6},
};
constexpr Piece kBondEffectiveLength[] = {{.text = "Le=L-d ： 有効長=穿孔長-材径", .at = 567}};

// Cone failure strength of the concrete.
constexpr Piece kConeLabel[] = {{.text = "ｺﾝｸﾘｰﾄ破壊強度", .at = 80}};
constexpr Piece kConeFormula[] = {
    {.text = "Pa2 =", .at = 281},
    {.kind = PieceKind::RootFraction,
     .text = "Fc",
     .denominator = "21",
     .anchor = Anchor::AfterPrevious,
     .at = 6},
    {.text = "× Ac × φ1", .anchor = Anchor::AfterPrevious, .at = 8},
};
// The formula part is set a size larger than its explanation, as in the formulas above it.
constexpr Piece kConeArea[] = {
    {.text = "Ac=π×Le(Le+D)", .at = 436, .pixelSize = 22.5},
    {.text = "： 有効水平投影面積(mm²)", .anchor = Anchor::AfterPrevious, .at = 7},
};
constexpr Piece kConeEffectiveLength[] = {
    {.text = "Le=L-d", .at = 509},
    {.text = "：(有効長)", .anchor = Anchor::AfterPrevious, .at = 12, .faces = FacePreference::Mincho},
};

// Reduction coefficient: one symbol before two stacked values.
constexpr Piece kReductionLabel[] = {{.text = "低減係数", .at = 94}};
constexpr Piece kReductionSymbol[] = {{.text = "φ1 =", .at = 329}};
constexpr int kStackedValuesX = 390;
constexpr Piece kLongTermValue[] = {{.text = "0.4 ：長期荷重係数", .at = kStackedValuesX}};
constexpr Piece kShortTermValue[] = {{.text = "0.6 ：短期荷重係数", .at = kStackedValuesX}};

// Legend of the symbols, below the frames.
constexpr Piece kLegend[] = {
    {.text = "D: 穿孔径", .at = 91},
    {.text = "L: 穿孔長", .at = 281},
    {.text = "d: アンカー材径", .at = 481},
    {.text = "Fc: ｺﾝｸﾘｰﾄ圧縮強度", .at = 722},
};

constexpr Row kRows[] = {
    {127, 147, RowFit::InkExtent, kLabelSize, kBondLabel},
    {83, 103, RowFit::InkExtent, kFormulaSize, kBondFormula},
    {110, 131, RowFit::InkExtent, kFactorNameSize, kBondFactorNames, kBondFormulaRow},
    {166, 213, RowFit::InkExtent, kFormulaSize, kBondStress},
    {187, 205, RowFit::InkExtent, kNoteSize, kBondEffectiveLength},

    {334, 352, RowFit::InkExtent, kConeLabelSize, kConeLabel},
    {288, 335, RowFit::InkExtent, kFormulaSize, kConeFormula},
    {353, 377, RowFit::InkExtent, kNoteSize, kConeArea},
    {411, 429, RowFit::InkExtent, kNoteSize, kConeEffectiveLength},

    {518, 538, RowFit::InkExtent, kLabelSize, kReductionLabel},
    {517, 560, RowFit::CentredIn, kFormulaSize, kReductionSymbol},
    {517, 537, RowFit::InkExtent, kValueSize, kLongTermValue},
    {540, 560, RowFit::InkExtent, kValueSize, kShortTermValue},

    {632, 650, RowFit::InkExtent, kNoteSize, kLegend},
};
static_assert(kRows[kBondFormulaRow].pieces.data() == kBondFormula);

}  // namespace

std::span<const Frame> sheetFrames() {
  return kFrames;
}
std::span<const Row> sheetRows() {
  return kRows;
}

}  // namespace toneria::formula
