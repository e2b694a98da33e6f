#include "PixelOutline.h"

#include <bit>
#include <cstdint>

#include "glyphs/GlyphRows.h"

namespace velmo::formats::sfnt {

namespace {

using font::CellSize;

// The corners of the pixels: x from the cell's left edge, line from its top edge, both 0..16.
constexpr int GridLines = CellSize + 1;

// The ways an edge runs, in clockwise order as the glyph is seen.
enum Direction { East, South, West, North };

// Bit c for column c (the row masks keep column 0 in the top bit), so that the edges along a
// row or a column come out of shifts, and a straight run of them out of one count.
std::uint32_t columnsFromBitZero(font::RowMask row) {
    std::uint32_t v = row;
    v = ((v >> 1) & 0x5555u) | ((v & 0x5555u) << 1);
    v = ((v >> 2) & 0x3333u) | ((v & 0x3333u) << 2);
    v = ((v >> 4) & 0x0F0Fu) | ((v & 0x0F0Fu) << 4);
    return ((v >> 8) & 0x00FFu) | ((v & 0x00FFu) << 8);
}

// Rows into columns: bit c of row r becomes bit r of column c, by swapping ever smaller blocks.
void transpose(const std::uint32_t (&rows)[CellSize], std::uint32_t (&columns)[CellSize]) {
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

// How many of the bits from `from` upwards are set in a row.
int onesUpFrom(std::uint32_t bits, int from) {
    return std::countr_one(bits >> from);
}
// How many of the bits from `from` downwards are set in a row.
int onesDownFrom(std::uint32_t bits, int from) {
    return std::countl_one(bits << (31 - from));
}

}  // namespace

void TraceInk(const font::RowMask (&rows)[CellSize], int columns, int baselineRow,
              int unitsPerPixel, TracedInk& traced) {
    const font::RowMask columnsMask =
        columns >= CellSize ? font::RowMask(0xFFFF) : font::RowMask(~glyphs::RightHalfColumns);
    std::uint32_t ink[CellSize], inkByColumn[CellSize];
    for (int row = 0; row < CellSize; ++row) ink[row] = columnsFromBitZero(rows[row] & columnsMask);
    transpose(ink, inkByColumn);

    // The edges of the ink's boundary, each running with the ink on its right, as bits: east[L]
    // and west[L] those leaving corner (x, L) along line L, bit x; south[X] and north[X] those
    // along the vertical line X, bit r for the edge beside row r.
    std::uint32_t east[GridLines], west[GridLines], south[GridLines], north[GridLines];
    for (int line = 0; line < GridLines; ++line) {
        const std::uint32_t above = line > 0 ? ink[line - 1] : 0;
        const std::uint32_t below = line < CellSize ? ink[line] : 0;
        east[line] = below & ~above;
        west[line] = (above & ~below) << 1;
        const std::uint32_t left = line > 0 ? inkByColumn[line - 1] : 0;
        const std::uint32_t right = line < CellSize ? inkByColumn[line] : 0;
        south[line] = left & ~right;
        north[line] = right & ~left;
    }

    traced.pointCount = 0;
    traced.contourCount = 0;
    auto add = [&](int x, int line) {
        traced.points[std::size_t(traced.pointCount++)] = {x * unitsPerPixel,
                                                           (baselineRow - line) * unitsPerPixel};
    };
    // Scanning the corners from the top, each contour is met first at its top-left corner, a
    // turn, where the one edge leaving it runs east (an outer edge) or south (a hole). The edges
    // that start contours are taken as they are walked; west and north edges never start one.
    for (int startLine = 0; startLine < GridLines; ++startLine) {
        const std::uint32_t southHere =
            startLine < CellSize ? (ink[startLine] << 1) & ~ink[startLine] : 0;
        for (int from = 0;;) {
            const std::uint32_t open = (east[startLine] | southHere) >> from << from;
            if (!open) break;
            const int startX = std::countr_zero(open);
            from = startX + 1;
            Direction direction;
            if ((east[startLine] >> startX) & 1)
                direction = East;
            else if ((south[startX] >> startLine) & 1)
                direction = South;
            else
                continue;
            int x = startX, line = startLine;
            add(x, line);
            // Walked a straight run at a time. Where a run ends the way turns right, or where it
            // cannot, left: right first keeps pixels that meet at a corner apart, and a boundary
            // never turns back.
            for (;;) {
                switch (direction) {
                    case East: {
                        const int run = onesUpFrom(east[line], x);
                        east[line] &= ~(((1u << run) - 1) << x);
                        x += run;
                        direction = (south[x] >> line) & 1 ? South : North;
                        break;
                    }
                    case South: {
                        const int run = onesUpFrom(south[x], line);
                        south[x] &= ~(((1u << run) - 1) << line);
                        line += run;
                        direction = (west[line] >> x) & 1 ? West : East;
                        break;
                    }
                    case West:
                        x -= onesDownFrom(west[line], x);
                        direction = (north[x] >> (line - 1)) & 1 ? North : South;
                        break;
                    case North:
                        line -= onesDownFrom(north[x], line - 1);
                        direction = (east[line] >> x) & 1 ? East : West;
                        break;
                }
                if (x == startX && line == startLine) break;
                add(x, line);
            }
            traced.ends[std::size_t(traced.contourCount++)] = std::uint16_t(traced.pointCount);
        }
    }
}

std::vector<Contour> TraceInk(const font::RowMask (&rows)[CellSize], int columns, int baselineRow,
                              int unitsPerPixel) {
    TracedInk traced;
    TraceInk(rows, columns, baselineRow, unitsPerPixel, traced);
    std::vector<Contour> contours;
    contours.reserve(std::size_t(traced.contourCount));
    int from = 0;
    for (int i = 0; i < traced.contourCount; ++i) {
        const int end = traced.ends[std::size_t(i)];
        contours.emplace_back(traced.points.begin() + from, traced.points.begin() + end);
        from = end;
    }
    return contours;
}

}  // namespace velmo::formats::sfnt
