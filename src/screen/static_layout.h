// The fixed part of the main screen: title and function-key hints, the Fc control, the frames of the
// allowable-load boxes, the material grid and the graph frame with its strength axis and hole-length
// scale. Drawn once per restart, after the surface was cleared; the panels that every cycle redraws
// belong to cycle_panels, and deciding which material label to highlight belongs to the caller.
#pragma once
#include "calc/catalogue.h"
#include "screen/colours.h"

namespace toneria {

class Surface;
class Cp932Texts;
class TextInventory;

// The whole fixed screen in drawing order, with the Fc value and M16 highlighted.
void drawStaticLayout(Surface& surface, Cp932Texts& texts, float Fc);

// The Fc value alone, wiped first: what the FC buttons redraw after a change.
void drawFcValue(Surface& surface, float Fc);

// One material label of the grid at its catalogue position.
void drawMaterialLabel(Surface& surface, const MaterialEntry& entry, int colour);
// All twenty, bolts then bars, in catalogue order.
void drawAllMaterialLabels(Surface& surface, int colour);

// Every text of the fixed screen, the grid's labels and the Fc value included.
void listStaticLayoutTexts(TextInventory& inventory);

}  // namespace toneria
