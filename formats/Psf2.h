#pragma once

#include <string>
#include <string_view>

#include "GlyphTable.h"

namespace velmo::formats {

// PSF2 console fonts. Reading takes glyphs of at most 16 x 16 pixels (placed at the cell's top
// left) and their codes from the Unicode table, or glyph i for code i without one. Writing makes
// 16 x 16 glyphs of every defined code, each with its code in the Unicode table.
GlyphTable ReadPsf2(std::string_view bytes, const std::string& fileName);
std::string WritePsf2(const GlyphTable& table);

bool LooksLikePsf2(std::string_view bytes);

}  // namespace velmo::formats
