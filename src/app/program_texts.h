// Every text of the whole program, screen by screen, with the caption: what the glyph atlas is made
// from (tools/glyph_atlas) and what its coverage test walks.
#pragma once

namespace toneria {

class TextInventory;

void listProgramTexts(TextInventory& inventory);

}  // namespace toneria
