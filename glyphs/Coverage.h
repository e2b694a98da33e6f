#pragma once

// Whether a font has a glyph for a character.

#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// Whether the code's glyph has any ink.
bool HasInk(const GlyphTable& table, unsigned code);

// Whether the table draws the code: it defines it with ink, or defines it at all where blank is
// what the character looks like (a space, a format character: the caller knows which).
bool Covers(const GlyphTable& table, unsigned code, bool blankDrawsIt);

}  // namespace velmo::glyphs
