// What every screen cycle redraws on the main screen, one function per step: the plot area, the
// length cursor with its label and the anchor bar, the material panel with the effective-length
// note, the result panel's frame, captions and strengths, the cone points and bond line, and the
// allowable loads. The order of the steps, the cursor bookkeeping and every number are the caller's.
#pragma once
#include <string_view>

namespace toneria {

class Surface;
class Cp932Texts;
class TextInventory;
struct SweepResults;

// Wipes the inside of the plot frame, and what a bond line beyond 800 kN left just above it; the
// frames, ticks and labels stay.
void clearPlotArea(Surface& surface);
// Wipes the strip above the plot frame where the cursor label stands.
void clearCursorStrip(Surface& surface);
// Removes exactly the dots of the cursor drawn at x = 100 + erasedOffset.
void eraseOldCursor(Surface& surface, float erasedOffset);

// The dotted cursor at x = 100 + cursorOffset, its "13cm" label, and the anchor bar d pixels thick
// from x = 102 up to the cursor, after wiping the old bar up to x = 101 + erasedOffset. L and d in mm.
void drawLengthCursor(Surface& surface, float L, float d, float cursorOffset, float erasedOffset);

// Frames of the result panel and the material panel, the panel's contents, the effective-length note
// (L - d) and the result captions. materialName is ASCII ("M16").
void drawMaterialPanel(Surface& surface, Cp932Texts& texts, std::string_view materialName, float D, float L,
                       float d);

// The two strength texts of the result panel (" 74.24"); the bond value clears the panel first.
void drawBondValue(Surface& surface, std::string_view bondText);
void drawConeValue(Surface& surface, std::string_view coneText);

// One point of the cone curve, and the bond line from the graph's origin to (520, endY).
void plotConePoint(Surface& surface, float x, float y);
void drawBondLine(Surface& surface, float endY);

// The long-term and short-term loads into their boxes, with the red and blue legend lines.
void drawAllowableLoads(Surface& surface, Cp932Texts& texts, const SweepResults& results);

// Every text the panels can show: captions, labels, material names and numbers, at their scales.
void listCyclePanelTexts(TextInventory& inventory);

}  // namespace toneria
