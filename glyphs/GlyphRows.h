#pragma once

#include "font/AtlasGeometry.h"
#include "font/SymbolRecord.h"

namespace velmo::glyphs {

// Columns 8 to 15 of a row mask: the half a half-width glyph leaves blank.
constexpr font::RowMask RightHalfColumns = 0x00FF;

// True when the glyph has no ink in columns 8 to 15, so that it fits the half cell.
inline bool InkInLeftHalf(const font::SymbolRecord& glyph) {
    font::RowMask rows[font::CellSize];
    font::RowsOfRecord(glyph, rows);
    for (const font::RowMask row : rows)
        if (row & RightHalfColumns) return false;
    return true;
}

// A glyph as it lands in the cell, what fell outside cut, and whether all its ink stayed inside:
// what placing a bitmap in the cell and moving a glyph's rows alike give.
struct CellGlyph {
    font::SymbolRecord record;
    bool fits = true;
};

// A glyph moved down by rows (negative: up): the one way glyphs move whole, for --shift and
// merge's --align alike.
inline CellGlyph MoveRows(const font::SymbolRecord& glyph, int rows) {
    if (rows == 0) return {glyph, true};
    font::RowMask from[font::CellSize], to[font::CellSize] = {};
    font::RowsOfRecord(glyph, from);
    bool fits = true;
    for (int row = 0; row < font::CellSize; ++row) {
        if (!from[row]) continue;
        const long target = long(row) + rows;
        if (target < 0 || target >= font::CellSize)
            fits = false;
        else
            to[target] = from[row];
    }
    return {font::RecordOfRows(to), fits};
}

}  // namespace velmo::glyphs
