#pragma once

#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// PSF1 console fonts: 256 or 512 glyphs 8 pixels wide, placed at the cell's top left (a glyph
// of more than 16 rows fits when its ink does; see CellPlacer). Codes come from the Unicode
// table when the font has one (sequences give no single code and are skipped), else glyph i
// is code i.
glyphs::GlyphTable ReadPsf1(std::string_view bytes, bool clip = false);

bool LooksLikePsf1(std::string_view bytes);

// The format's row of the table.
extern const FormatRow Psf1Format;

}  // namespace velmo::formats
