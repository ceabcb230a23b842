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

// Geometry of the root fraction, in pixels.
constexpr int kFractionGap = 3;        // between the bar and each storey
constexpr int kBarOverhang = 2;        // bar beyond the wider storey on both sides
constexpr int kVinculumGap = 4;        // between the numerator's ink and the root's overbar
constexpr int kVinculumOverhang = 1;   // overbar beyond the fraction bar on the right
constexpr int kRootFoot = 2;           // how far the root's point reaches below the denominator
constexpr double kRootSlope = 0.30;    // horizontal run of the long stroke per pixel of its height
constexpr double kThinStroke = 1.1;
constexpr double kThickStroke = 2.2;

int floorHalf(int twice) { return twice >= 0 ? twice / 2 : -((-twice + 1) / 2); }

InkBox inkOf(const Sprite& sprite) { return sprite.inkBox(); }

// Origin at the pen start on the baseline, like a text sprite; the fraction bar sits on the maths
// axis of the serif face (the middle of "="), so it lines up with the "=" before it.
Sprite renderRootFraction(const FontSet& fonts, const Piece& piece, double pixelSize) {
  const Sprite numerator = renderText(fonts, piece.text, pixelSize, Slant::Italic);
  const Sprite denominator = renderText(fonts, piece.denominator, pixelSize);
  const InkBox equals = inkOf(renderText(fonts, "=", pixelSize));
  const InkBox num = inkOf(numerator);
  const InkBox den = inkOf(denominator);

  const int barY = floorHalf(equals.top + equals.bottom);
  const int fractionWidth = std::max(num.width(), den.width()) + 2 * kBarOverhang;
  const int rootTop = barY - kFractionGap - num.height() - kVinculumGap;
  const int rootBottom = barY + kFractionGap + den.height() + kRootFoot;
  const double rise = rootBottom + 1 - rootTop;
  const double run = rise * kRootSlope;

  // The hook starts at x = 0 so that the figure's ink begins at its origin.
  const double bottomX = run * 0.42;
  const double cornerX = bottomX + run;
  const int barLeft = static_cast<int>(std::ceil(cornerX)) + 2;
  const int barRight = barLeft + fractionWidth - 1;

  Sprite out;
  mergeInto(out, solidBox(barLeft, barY, barRight, barY), 0, 0);
  const int numX = floorHalf(barLeft + barRight - num.left - num.right);
  mergeInto(out, numerator, numX, barY - kFractionGap - 1 - num.bottom);
  const int denX = floorHalf(barLeft + barRight - den.left - den.right);
  mergeInto(out, denominator, denX, barY + kFractionGap + 1 - den.top);

  const double hookY = rootBottom + 1 - rise * 0.45;
  const double footY = rootBottom + 0.5;
  const double topY = rootTop + 0.5;
  mergeInto(out, strokeSegment(0.6, hookY + 1.6, bottomX * 0.45, hookY - 0.6, kThinStroke), 0, 0);
  mergeInto(out, strokeSegment(bottomX * 0.45, hookY - 0.6, bottomX, footY - 0.4, kThickStroke), 0, 0);
  mergeInto(out, strokeSegment(bottomX, footY, cornerX, topY, kThinStroke), 0, 0);
  mergeInto(out, solidBox(static_cast<int>(std::floor(cornerX)), rootTop, barRight + kVinculumOverhang, rootTop), 0, 0);
  return out;
}

Sprite renderPiece(const FontSet& fonts, const Piece& piece, double pixelSize) {
  if (piece.kind == PieceKind::RootFraction) return renderRootFraction(fonts, piece, pixelSize);
  return renderText(fonts, piece.text, pixelSize);
}

int centreTwice(const InkBox& box) { return box.left + box.right; }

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
