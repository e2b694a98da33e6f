#pragma once

#include <string>
#include <vector>

#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// The codes whose glyphs differ between two fonts; a code one of them does not reach counts
// as a blank glyph there.
std::vector<unsigned> DifferingCodes(const GlyphTable& a, const GlyphTable& b);

}  // namespace velmo::glyphs
