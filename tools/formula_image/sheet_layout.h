// Turns the content tables into placed ink: every piece of every row rendered to a sprite and given
// its position on the picture, then the whole sheet drawn onto a grey canvas. The placed rows are
// also what checks of the layout look at.
#pragma once
#include <vector>

#include "fonts.h"
#include "formula_content.h"
#include "grey_canvas.h"
#include "sprite.h"

namespace toneria::formula {

struct PlacedPiece {
  Sprite sprite;
  int originX = 0;  // where the sprite's origin lands on the picture
  int originY = 0;
  InkBox ink;  // in picture coordinates
};

struct PlacedRow {
  const Row* row = nullptr;
  std::vector<PlacedPiece> pieces;
  InkBox ink;  // union of the pieces' ink
};

// One entry per row of sheetRows(), in the same order. Throws std::logic_error for a table that asks
// for an impossible placement (a reference to a row not yet placed, a gap piece without neighbours).
std::vector<PlacedRow> layoutSheet(const FontSet& fonts);

GreyCanvas renderSheet(const FontSet& fonts);

}  // namespace toneria::formula
