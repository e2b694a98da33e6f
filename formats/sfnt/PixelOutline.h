#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "font/AtlasGeometry.h"
#include "font/SymbolRecord.h"

namespace velmo::formats::sfnt {

// A corner of an outline in font units: x to the right from the cell's left edge, y up from the
// baseline (0).
struct OutlinePoint {
    int x;
    int y;
};

// A closed contour of on-curve corners only: the last point joins the first, and no three
// consecutive points (the first after the last included) lie on one line.
using Contour = std::vector<OutlinePoint>;

// A glyph's contours in one flat list, so that a font's glyphs are traced one after another into
// the same buffers: the points of all its contours in order, and where each contour ends.
struct TracedInk {
    // Each of the 17 x 17 corners of the pixels turns at most twice (where two pixels meet
    // diagonally) and starts at most one contour.
    static constexpr int MostPoints = 2 * (font::CellSize + 1) * (font::CellSize + 1);
    static constexpr int MostContours = (font::CellSize + 1) * (font::CellSize + 1);
    std::array<OutlinePoint, MostPoints> points;
    std::array<std::uint16_t, MostContours> ends;  // one past the last point of each contour
    int pointCount = 0;
    int contourCount = 0;
};

// The boundary of a glyph's ink, for a TrueType glyf outline: one contour for each outer edge
// and one for each hole, with TrueType's winding, outer edges clockwise and holes
// counter-clockwise (y up), so that the ink is always on the right of the way a contour runs and
// the non-zero and the even-odd fill alike draw exactly the pixels. Only ink in the first
// `columns` (8 or 16) columns counts.
//
// Coordinates: column c spans x from c * unitsPerPixel to (c + 1) * unitsPerPixel; baselineRow
// is the number of cell rows above the baseline (Unifont's 14, the font's source.baseline and
// the BDF writer's ascent), so the baseline is the bottom edge of row baselineRow - 1 and row r
// spans y from (baselineRow - r - 1) * unitsPerPixel to (baselineRow - r) * unitsPerPixel. With
// baselineRow 14 and 64 units a pixel, row 0 spans y 832 to 896, row 13 spans 0 to 64 and row 15
// spans -128 to -64.
//
// Pixels that share only a corner are not connected: each gets its own contour (or, where they
// are joined elsewhere, one contour touches itself there), and the contours meet at that corner
// without crossing. A contour is walked turning right wherever it can, which keeps the ink of a
// corner apart; so the holes are the empty regions connected through edges or corners. The first
// point of each contour is its top-left corner (greatest y, then least x); the contours come in
// the order of their first points, from the top row down, left to right.
std::vector<Contour> TraceInk(const font::RowMask (&rows)[font::CellSize], int columns,
                              int baselineRow, int unitsPerPixel);
// The same contours, into `traced`, replacing what it held.
void TraceInk(const font::RowMask (&rows)[font::CellSize], int columns, int baselineRow,
              int unitsPerPixel, TracedInk& traced);

}  // namespace velmo::formats::sfnt
