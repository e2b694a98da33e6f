#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "font/AtlasGeometry.h"
#include "font/SymbolRecord.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats::sfnt {

// One glyph of an OpenType font written from the cells: its code, its width in columns (8 or
// 16) and its cell's rows, column 0 in the top bit.
struct SfntGlyph {
    unsigned code = 0;
    int columns = font::HalfCell;
    font::RowMask rows[font::CellSize] = {};
};

// The glyphs an OpenType font of the table holds, in glyph order: first .notdef (blank, half
// width, mapped to no code), then each code the table defines with ink or Unicode expects blank,
// in code order, each as wide as the BDF writer writes it. The codes a (3,1) cmap cannot map
// (the surrogates and U+FFFF) are left out, with ink or not, and those with ink are listed.
struct SfntGlyphs {
    std::vector<SfntGlyph> glyphs;
    std::vector<unsigned> leftOut;
    // The cell row of the baseline: the font's own, else Unifont's.
    int baseline = 14;
    bool oneWidth() const;
};

SfntGlyphs ChooseGlyphs(const glyphs::GlyphTable& table);

// "the surrogates U+D800 U+D801 ... left out", naming the first of them, for the user; empty
// when none was.
std::string LeftOutText(const std::vector<unsigned>& codes);

}  // namespace velmo::formats::sfnt
