#pragma once

// Whether a font has a glyph for a character.

#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// Whether the code's glyph has any ink.
bool HasInk(const GlyphTable& table, unsigned code);

// Whether the table draws the character: it defines it with ink, or defines it at all where
// Unicode expects it blank (a space, a format character; charsets::IsExpectedBlank). The one
// rule of coverage, complete, merge --fill and info's count of glyphs.
bool Covers(const GlyphTable& table, unsigned code);

}  // namespace velmo::glyphs
