#pragma once

#include <string>

#include "font/SymbolRecord.h"
#include "glyphs/GlyphTable.h"

namespace velmo::render {

// A glyph as 16 lines of 16 characters, '#' for a set pixel and '.' for a clear one.
std::string GlyphText(const font::SymbolRecord& glyph);

// The glyphs of a code in two fonts side by side as 16 lines: "A-ART | B-ART | marks", and in
// the marks '^' where they differ; a code a font does not reach is a blank glyph there.
std::string SideBySide(const glyphs::GlyphTable& a, const glyphs::GlyphTable& b, unsigned code);

}  // namespace velmo::render
