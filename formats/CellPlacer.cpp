/*
 * Places a glyph bitmap into a cell record at an offset, then stores it in the table. A glyph
 * whose ink leaves the cell is always noted, and is kept (clipped) only when clipping is on.
 */
#include "CellPlacer.h"

#include "font/AtlasGeometry.h"

namespace velmo::formats {

namespace {

bool insideCell(int column, int row) {
    return column >= 0 && column < font::CellSize && row >= 0 && row < font::CellSize;
}

}  // namespace

CellPlacer::Fitted CellPlacer::Fit(const MonoBitmap& glyph, int left, int top) {
    Fitted fitted;
    for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column) {
            if (!glyph.pixel(column, row)) continue;
            // Ink past CellSize is dropped, but it still marks the whole glyph as not fitting.
            if (insideCell(left + column, top + row))
                fitted.record.setPixel(left + column, top + row);
            else
                fitted.fits = false;
        }
    return fitted;
}

void CellPlacer::place(unsigned code, const Fitted& glyph) {
    if (!glyph.fits) {
        table_.noteNotFitting(code, clip_);
        if (!clip_) return;
    }
    table_.define(code) = glyph.record;
}

}  // namespace velmo::formats
