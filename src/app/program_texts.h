// Every text of the whole program, screen by screen, with the caption: what the glyph atlas is made
// from (tools/glyph_atlas) and what its coverage test walks.
#pragma once

namespace toneria {

class TextInventory;
class Cp932Texts;

void listProgramTexts(TextInventory& inventory);

// Converts every listed text once, at start-up: a text with a character the atlas lacks is then a
// start-up error rather than an error at every restart, and no screen converts for the first time.
void convertProgramTexts(Cp932Texts& texts);

}  // namespace toneria
