#pragma once

// The walk along the boundary of a glyph's ink that TraceInk makes, for what takes its points one
// at a time: TraceInk's list, and the glyf encoder, which writes them as it goes.

#include <bit>
#include <cstdint>

#include "font/AtlasGeometry.h"
#include "font/SymbolRecord.h"
#include "glyphs/GlyphRows.h"

namespace velmo::formats::sfnt::walk {

using font::CellSize;

// The corners of the pixels: x from the cell's left edge, line from its top edge, both 0..16.
constexpr int GridLines = CellSize + 1;

// Bit c for column c (the row masks keep column 0 in the top bit), so that the edges along a
// row or a column come out of shifts, and a straight run of them out of one count.
inline std::uint32_t columnsFromBitZero(font::RowMask row) {
    std::uint32_t v = row;
    v = ((v >> 1) & 0x5555u) | ((v & 0x5555u) << 1);
    v = ((v >> 2) & 0x3333u) | ((v & 0x3333u) << 2);
    v = ((v >> 4) & 0x0F0Fu) | ((v & 0x0F0Fu) << 4);
    return ((v >> 8) & 0x00FFu) | ((v & 0x00FFu) << 8);
}

// Rows into columns: bit c of row r becomes bit r of column c, by swapping ever smaller blocks.
inline void transpose(const std::uint32_t (&rows)[CellSize], std::uint32_t (&columns)[CellSize]) {
    for (int i = 0; i < CellSize; ++i) columns[i] = rows[i];
    std::uint32_t mask = 0x00FFu;
    for (int width = 8; width > 0; width >>= 1, mask ^= mask << width)
        for (int k = 0; k < CellSize; ++k) {
            if (k & width) continue;
            const std::uint32_t swapped = ((columns[k] >> width) ^ columns[k + width]) & mask;
            columns[k + width] ^= swapped;
            columns[k] ^= swapped << width;
        }
}

// How many bits are set in a row from bit `from` up, and from it down, of 17 bits at most. The
// bit that stops the count is made sure of, so that no test of zero (a branch that cannot be
// foreseen, where the processor has no instruction counting zeros of zero) is left.
inline int onesUpFrom(std::uint32_t bits, int from) {
    return std::countr_zero(~(bits >> from) | 0x80000000u);
}
inline int onesDownFrom(std::uint32_t bits, int from) {
    return std::countl_zero(~(bits << (31 - from)) | 1u);
}

// The ink in the first `columns` (8 or 16) columns of the cell, as TraceInk describes its
// contours: sink.start(x, line) for the first corner of each contour, in cell units (x from the
// left edge, line from the top edge), then sink.alongLine(x) for each corner reached along a
// line and sink.alongColumn(line) for each reached along a column (the other coordinate the
// last corner's), and sink.endContour() after each contour's last corner. The sink
// is the walk's own while it runs (so that what it writes through its pointers is not taken
// to change it, and its state stays in registers), and given back.
template <class Sink>
Sink WalkInk(const font::RowMask (&rows)[CellSize], int columns, Sink sink) {
    const font::RowMask columnsMask =
        columns >= CellSize ? font::RowMask(0xFFFF) : font::RowMask(~glyphs::RightHalfColumns);
    std::uint32_t ink[CellSize], inkByColumn[CellSize];
    for (int row = 0; row < CellSize; ++row) ink[row] = columnsFromBitZero(rows[row] & columnsMask);
    transpose(ink, inkByColumn);

    // The edges of the ink's boundary, each running with the ink on its right, as bits of the
    // corners they leave: along line L, bit x of eastOn[L] and westOn[L] for corner (x, L); along
    // the vertical line X, bit L of southOn[X] and northOn[X] for corner (X, L). Each also the
    // other way round (eastAt[X] bit L is eastOn[L] bit x), so that whether the way turns right
    // where a run ends is a bit of a word chosen before the run's end is known. None changes as
    // the contours are walked.
    std::uint32_t eastOn[GridLines], westOn[GridLines], southAt[GridLines], northAt[GridLines];
    std::uint32_t southOn[GridLines], northOn[GridLines], eastAt[GridLines], westAt[GridLines];
    for (int i = 0; i < GridLines; ++i) {
        const std::uint32_t above = i > 0 ? ink[i - 1] : 0;
        const std::uint32_t below = i < CellSize ? ink[i] : 0;
        eastOn[i] = below & ~above;
        westOn[i] = (above & ~below) << 1;
        southAt[i] = (below << 1) & ~below;
        northAt[i] = above & ~(above << 1);
        const std::uint32_t left = i > 0 ? inkByColumn[i - 1] : 0;
        const std::uint32_t right = i < CellSize ? inkByColumn[i] : 0;
        southOn[i] = left & ~right;
        northOn[i] = (right & ~left) << 1;
        eastAt[i] = right & ~(right << 1);
        westAt[i] = (left << 1) & ~left;
    }
    // Each contour is met first, scanning the corners from the top, at its top-left corner,
    // where a run of edges east (an outer edge) or south (a hole) begins: the corners where
    // such a run begins, and those a walk has turned into one at.
    std::uint32_t starts[GridLines], walked[GridLines] = {};
    for (int line = 0; line < GridLines; ++line) {
        const std::uint32_t southAbove = line > 0 ? southAt[line - 1] : 0;
        starts[line] = (eastOn[line] & ~(eastOn[line] << 1)) | (southAt[line] & ~southAbove);
    }

    for (int startLine = 0; startLine < GridLines; ++startLine) {
        for (;;) {
            const std::uint32_t open = starts[startLine] & ~walked[startLine];
            if (!open) break;
            const int startX = std::countr_zero(open);
            int x = startX, line = startLine;
            sink.start(x, line);
            // Walked a straight run at a time, along a line and along a column in turn. Where a
            // run ends the way turns right, or where it cannot, left: right first keeps pixels
            // that meet at a corner apart, and a boundary never turns back. Both ways of a run
            // are counted and one kept, as which it is cannot be foreseen.
            bool alongLine = (eastOn[line] >> x) & 1;
            bool eastward = true, southward = true;
            walked[line] |= 1u << x;
            for (;;) {
                if (alongLine) {
                    const int eastRun = onesUpFrom(eastOn[line], x);
                    const int westRun = onesDownFrom(westOn[line], x);
                    x = eastward ? x + eastRun : x - westRun;
                    // South after east, north after west.
                    southward = eastward ? (southAt[line] >> x) & 1 : !((northAt[line] >> x) & 1);
                    walked[line] |= std::uint32_t(southward) << x;
                    if (x == startX && line == startLine) break;
                    sink.alongLine(x);
                } else {
                    const int southRun = onesUpFrom(southOn[x], line);
                    const int northRun = onesDownFrom(northOn[x], line);
                    line = southward ? line + southRun : line - northRun;
                    // West after south, east after north.
                    eastward = southward ? !((westAt[x] >> line) & 1) : (eastAt[x] >> line) & 1;
                    walked[line] |= std::uint32_t(eastward) << x;
                    if (x == startX && line == startLine) break;
                    sink.alongColumn(line);
                }
                alongLine = !alongLine;
            }
            sink.endContour();
        }
    }
    return sink;
}

}  // namespace velmo::formats::sfnt::walk
