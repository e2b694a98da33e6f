#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/AtlasGeometry.h"
#include "font/FreshPages.h"
#include "font/SymbolRecord.h"
#include "font/VectorPaths.h"
#include "glyphs/GlyphTable.h"

#if VELMO_USE_SSE2
#include <emmintrin.h>
#endif

namespace velmo::formats::sfnt {

// One glyph of an OpenType font written from the cells: its code, its width in columns (8 or
// 16) and its cell's rows, column 0 in the top bit.
struct SfntGlyph {
    unsigned code = 0;
    int columns = font::HalfCell;
    font::RowMask rows[font::CellSize] = {};
};

// Where a cell's ink lies: bit r of `rows` for a row r with ink, and the columns with ink as a
// row mask. Without a branch for each row, as whether a row has ink follows no pattern.
struct InkExtent {
    unsigned rows = 0;
    unsigned columns = 0;
};
inline InkExtent InkExtentOf(const font::RowMask (&rows)[font::CellSize]) {
    InkExtent extent;
#if VELMO_USE_SSE2
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 8));
    const __m128i zero = _mm_setzero_si128();
    // A byte for each row, all ones where the row is blank.
    const __m128i blank =
        _mm_packs_epi16(_mm_cmpeq_epi16(upper, zero), _mm_cmpeq_epi16(lower, zero));
    extent.rows = ~unsigned(_mm_movemask_epi8(blank)) & 0xFFFFu;
    __m128i both = _mm_or_si128(upper, lower);
    both = _mm_or_si128(both, _mm_srli_si128(both, 8));
    both = _mm_or_si128(both, _mm_srli_si128(both, 4));
    both = _mm_or_si128(both, _mm_srli_si128(both, 2));
    extent.columns = unsigned(_mm_cvtsi128_si32(both)) & 0xFFFFu;
#else
    for (int row = 0; row < font::CellSize; ++row) {
        extent.rows |= unsigned(rows[row] != 0) << row;
        extent.columns |= rows[row];
    }
#endif
    return extent;
}

// The box of a cell's ink in font units: x from the cell's left edge, y up from the baseline,
// which lies under the first `baseline` rows; all zero for a blank cell.
struct InkBox {
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
inline InkBox InkBoxOf(const InkExtent& ink, int baseline, int unitsPerPixel) {
    if (!ink.rows) return {};
    // Column 0 is the top bit of the 16.
    const int top = std::countr_zero(ink.rows);
    const int bottom = font::CellSize - std::countl_zero(std::uint16_t(ink.rows));
    const int left = std::countl_zero(std::uint16_t(ink.columns));
    const int right = font::CellSize - std::countr_zero(ink.columns);
    return {left * unitsPerPixel, (baseline - bottom) * unitsPerPixel, right * unitsPerPixel,
            (baseline - top) * unitsPerPixel};
}

// The glyphs an OpenType font of the table holds, in glyph order: first .notdef (blank, half
// width, mapped to no code), then each code the table defines with ink or Unicode expects blank,
// in code order, each as wide as the BDF writer writes it. The codes a (3,1) cmap cannot map
// (the surrogates and U+FFFF) are left out, with ink or not, and those with ink are listed.
struct SfntGlyphs {
    // In fresh pages: a whole font's cells are a few megabytes.
    std::vector<SfntGlyph, font::FreshPageAllocator<SfntGlyph>> glyphs;
    std::vector<unsigned> leftOut;
    // The cell row of the baseline: the font's own, else Unifont's.
    int baseline = 14;
    // Made bold by --bold: written as of weight 700, else 400.
    bool bold = false;
    bool oneWidth() const;
};

SfntGlyphs ChooseGlyphs(const glyphs::GlyphTable& table);

// "the surrogates U+D800 U+D801 ... left out", naming the first of them, for the user; empty
// when none was.
std::string LeftOutText(const std::vector<unsigned>& codes);

}  // namespace velmo::formats::sfnt
