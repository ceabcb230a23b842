// Sets a UTF-8 string on one baseline as an anti-aliased coverage sprite. The string may mix faces: it
// is split into runs by the face that draws each character, and the pen simply carries on across runs.
#pragma once
#include <string_view>

#include "fonts.h"
#include "sprite.h"

namespace toneria::formula {

// Origin: the pen position where the text starts, on the baseline. Throws std::runtime_error on an
// invalid UTF-8 sequence or a FreeType failure.
Sprite renderText(const FontSet& fonts, std::string_view utf8, double pixelSize, Slant slant = Slant::Upright,
                  FacePreference faces = FacePreference::ByCharacter);

}  // namespace toneria::formula
