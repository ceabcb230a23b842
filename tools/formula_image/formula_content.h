// What the formula picture shows and where: the frames, and the rows of text and formulas with the
// ink positions they must land on. The layout code reads these tables and nothing else, so the picture
// is changed here.
#pragma once
#include <span>
#include <string_view>

#include "fonts.h"

namespace toneria::formula {

inline constexpr int kSheetWidth = 1000;
inline constexpr int kSheetHeight = 690;

// A 1-pixel black rectangle, corners included.
struct Frame {
  int left;
  int top;
  int right;
  int bottom;
};

enum class PieceKind {
  Text,
  RootFraction,  // a root sign over numerator / denominator, the numerator in italic
};

enum class Anchor {
  InkLeft,            // `at` is the x of the left edge of the ink
  AfterPrevious,      // `at` is the gap in pixels after the ink of the previous piece
  BetweenNeighbours,  // centred in the gap between the previous and the next piece (`at` unused)
  CentredUnder,       // centred under piece number `at` of the row's reference row
};

struct Piece {
  PieceKind kind = PieceKind::Text;
  std::string_view text = {};         // the characters; for a root fraction its numerator
  std::string_view denominator = {};  // root fraction only
  Anchor anchor = Anchor::InkLeft;
  int at = 0;
  double pixelSize = 0;  // 0: the row's size
  FacePreference faces = FacePreference::ByCharacter;
};

enum class RowFit {
  InkExtent,  // the ink must span inkTop..inkBottom: the pixel size is chosen for it
  CentredIn,  // the ink is only centred on inkTop..inkBottom and may be shorter
};

// Pieces on one baseline. The row is placed so that the vertical centre of its ink is the centre of
// inkTop..inkBottom.
struct Row {
  int inkTop;
  int inkBottom;
  RowFit fit;
  double pixelSize;
  std::span<const Piece> pieces;
  int referenceRow = -1;  // index into sheetRows() for CentredUnder pieces
};

std::span<const Frame> sheetFrames();
std::span<const Row> sheetRows();

}  // namespace toneria::formula
