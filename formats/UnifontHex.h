#pragma once

#include <string>
#include <string_view>

#include "GlyphTable.h"

namespace velmo::formats {

// GNU Unifont's .hex: one "CODE:DIGITS" line per glyph, 32 hex digits for an 8-wide glyph (it
// goes in the left half) or 64 for a 16-wide one, rows from the top, leftmost pixel in the most
// significant bit. Codes beyond U+FFFF are counted in skipped and left out.
GlyphTable ReadHex(std::string_view text, const std::string& fileName, int* skipped = nullptr);

// Every defined glyph, 16 wide; with narrow, a glyph whose right half is empty is written 8 wide.
std::string WriteHex(const GlyphTable& table, bool narrow);

}  // namespace velmo::formats
