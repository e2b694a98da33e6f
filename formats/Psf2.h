#pragma once

#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// PSF2 console fonts. Reading places glyphs at the cell's top left (a larger glyph fits when its
// ink does; see CellPlacer) and takes their codes from the Unicode table, or glyph i for code i
// without one. Writing makes 16 x 16 glyphs of every defined code, each with its code in the
// Unicode table.
glyphs::GlyphTable ReadPsf2(std::string_view bytes, bool clip = false);
std::string WritePsf2(const glyphs::GlyphTable& table);

bool LooksLikePsf2(std::string_view bytes);

// The format's row of the table.
extern const FormatRow Psf2Format;

}  // namespace velmo::formats
