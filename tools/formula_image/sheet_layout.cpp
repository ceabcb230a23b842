// Placement of the formula sheet's rows and the construction of the root-over-fraction figure. The
// root sign is drawn with strokes rather than taken from a font so that it can stretch over a
// two-storey fraction, the way it is written by hand.
#include "sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "text_raster.h"

namespace toneria::formula {
namespace {

// Geometry of the root fraction, in pixels unless said otherwise.
constexpr int kFractionGap = 3;       // blank rows between the bar and each storey
constexpr int kBarOverhang = 2;       // bar beyond the wider storey on both sides
constexpr int kVinculumGap = 3;       // blank rows between the numerator and the root's overbar
constexpr int kVinculumOverhang = 1;  // overbar beyond the fraction bar on the right
constexpr int kRootFoot = 2;          // how far the root's point reaches below the denominator
constexpr int kCornerGap = 2;         // between the root's corner and the fraction bar
constexpr double kRootSlope = 0.30;   // run of the long stroke per pixel of its rise
// The short thick stroke of the sign: its width as a share of the long stroke's run, and the height
// of its top as a share of the whole rise. A small tick leads into it from the left.
constexpr double kHookReach = 0.42;
constexpr double kHookLevel = 0.45;
constexpr double kThinStroke = 1.1;
constexpr double kThickStroke = 2.2;

int floorHalf(int twice) {
  return twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
}

// Origin at the pen start on the baseline, like a text sprite, and the ink starts at the origin. The
// fraction bar sits on the maths axis of the serif face (the middle of "="), so it lines up with an
// "=" before it.
Sprite renderRootFraction(const FontSet& fonts, const Piece& piece, double pixelSize) {
  const Sprite numerator = renderText(fonts, piece.text, pixelSize, Slant::Italic);
  const Sprite denominator = renderText(fonts, piece.denominator, pixelSize);
  const InkBox equals = renderText(fonts, "=", pixelSize).inkBox();
  const InkBox num = numerator.inkBox();
  const InkBox den = denominator.inkBox();

  const int barY = floorHalf(equals.top + equals.bottom);
  const int numBottom = barY - kFractionGap - 1;
  const int denTop = barY + kFractionGap + 1;
  const int rootTop = numBottom - num.height() + 1 - kVinculumGap - 1;
  const int rootBottom = denTop + den.height() - 1 + kRootFoot;
  const double rise = rootBottom + 1 - rootTop;
  const double run = rise * kRootSlope;

  const double footX = run * kHookReach;
  const double cornerX = footX + run;
  const int barLeft = static_cast<int>(std::ceil(cornerX)) + kCornerGap;
  const int barRight = barLeft + std::max(num.width(), den.width()) + 2 * kBarOverhang - 1;

  Sprite out;
  mergeInto(out, solidBox(barLeft, barY, barRight, barY), 0, 0);
  mergeInto(out, numerator, floorHalf(barLeft + barRight - num.left - num.right), numBottom - num.bottom);
  mergeInto(out, denominator, floorHalf(barLeft + barRight - den.left - den.right), denTop - den.top);

  const double hookTopY = rootBottom + 1 - rise * kHookLevel - 0.6;
  const double hookTopX = footX * 0.45;
  const double footY = rootBottom + 0.5;
  mergeInto(out, strokeSegment(kThinStroke / 2, hookTopY + 2.2, hookTopX, hookTopY, kThinStroke), 0, 0);
  mergeInto(out, strokeSegment(hookTopX, hookTopY, footX, footY - 0.4, kThickStroke), 0, 0);
  mergeInto(out, strokeSegment(footX, footY, cornerX, rootTop + 0.5, kThinStroke), 0, 0);
  mergeInto(out,
            solidBox(static_cast<int>(std::floor(cornerX)), rootTop, barRight + kVinculumOverhang, rootTop),
            0, 0);
  return out;
}

Sprite renderPiece(const FontSet& fonts, const Piece& piece, double rowSize) {
  const double size = piece.pixelSize > 0 ? piece.pixelSize : rowSize;
  if (piece.kind == PieceKind::RootFraction) return renderRootFraction(fonts, piece, size);
  return renderText(fonts, piece.text, size, Slant::Upright, piece.faces);
}

int centreTwice(const InkBox& box) {
  return box.left + box.right;
}

PlacedRow placeRow(const FontSet& fonts, const Row& row, const std::vector<PlacedRow>& placed) {
  PlacedRow out;
  out.row = &row;
  InkBox local;  // union of the pieces' ink relative to the shared baseline
  for (const Piece& piece : row.pieces) {
    PlacedPiece p;
    p.sprite = renderPiece(fonts, piece, row.pixelSize);
    p.ink = p.sprite.inkBox();
    local = local.unitedWith(p.ink);
    out.pieces.push_back(std::move(p));
  }
  const int baseline = floorHalf(row.inkTop + row.inkBottom - local.top - local.bottom);

  auto place = [&](std::size_t i, int originX) {
    PlacedPiece& p = out.pieces[i];
    p.originX = originX;
    p.originY = baseline;
    p.ink = p.ink.shifted(originX, baseline);
  };
  // Gap pieces need both neighbours in place, so they go second.
  for (std::size_t i = 0; i < row.pieces.size(); ++i) {
    const Piece& piece = row.pieces[i];
    const InkBox ink = out.pieces[i].ink;
    switch (piece.anchor) {
      case Anchor::InkLeft:
        place(i, piece.at - ink.left);
        break;
      case Anchor::AfterPrevious:
        if (i == 0 || row.pieces[i - 1].anchor == Anchor::BetweenNeighbours) {
          throw std::logic_error("a piece placed after another needs a placed predecessor");
        }
        place(i, out.pieces[i - 1].ink.right + 1 + piece.at - ink.left);
        break;
      case Anchor::CentredUnder: {
        if (row.referenceRow < 0 || static_cast<std::size_t>(row.referenceRow) >= placed.size() ||
            static_cast<std::size_t>(piece.at) >= placed[row.referenceRow].pieces.size()) {
          throw std::logic_error("a centred piece refers to a piece that is not placed yet");
        }
        const InkBox above = placed[row.referenceRow].pieces[piece.at].ink;
        place(i, floorHalf(centreTwice(above) - centreTwice(ink)));
        break;
      }
      case Anchor::BetweenNeighbours:
        break;
    }
  }
  for (std::size_t i = 0; i < row.pieces.size(); ++i) {
    if (row.pieces[i].anchor != Anchor::BetweenNeighbours) continue;
    if (i == 0 || i + 1 == row.pieces.size()) throw std::logic_error("a gap piece needs two neighbours");
    const int gapTwice = out.pieces[i - 1].ink.right + 1 + out.pieces[i + 1].ink.left - 1;
    place(i, floorHalf(gapTwice - centreTwice(out.pieces[i].ink)));
  }
  for (const PlacedPiece& p : out.pieces) out.ink = out.ink.unitedWith(p.ink);
  return out;
}

}  // namespace

std::vector<PlacedRow> layoutSheet(const FontSet& fonts) {
  std::vector<PlacedRow> rows;
  for (const Row& row : sheetRows()) rows.push_back(placeRow(fonts, row, rows));
  return rows;
}

GreyCanvas renderSheet(const FontSet& fonts) {
  GreyCanvas canvas(kSheetWidth, kSheetHeight);
  for (const Frame& frame : sheetFrames()) canvas.drawFrame(frame);
  for (const PlacedRow& row : layoutSheet(fonts)) {
    for (const PlacedPiece& piece : row.pieces) canvas.stamp(piece.sprite, piece.originX, piece.originY);
  }
  return canvas;
}

}  // namespace toneria::formula
