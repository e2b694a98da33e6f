#pragma once

// The baseline of a font that says none (a record file), as its glyphs show it.

#include <optional>

#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// The row under the ink of most of the font's capital Latin letters (J and Q, which may reach
// below, aside), else of most of its digits; nothing where it has neither.
std::optional<int> BaselineFromInk(const GlyphTable& table);

}  // namespace velmo::glyphs
