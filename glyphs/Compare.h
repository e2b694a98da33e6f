#pragma once

#include <string>
#include <vector>

#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// The codes whose glyphs differ between two fonts; a code one of them does not reach counts
// as a blank glyph there.
std::vector<unsigned> DifferingCodes(const GlyphTable& a, const GlyphTable& b);

// The two glyphs of a code side by side as 16 lines: "A-ART | B-ART | marks", '#' set, '.'
// clear, and in the marks '^' where they differ.
std::string SideBySide(const GlyphTable& a, const GlyphTable& b, unsigned code);

}  // namespace velmo::glyphs
