#include "CellPlacer.h"

#include "font/AtlasGeometry.h"

namespace velmo::formats {

namespace {

bool insideCell(int column, int row) {
    return column >= 0 && column < font::CellSize && row >= 0 && row < font::CellSize;
}

}  // namespace

void CellPlacer::place(unsigned code, const MonoBitmap& glyph, int left, int top) {
    font::SymbolRecord record;
    bool fits = true;
    for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column) {
            if (!glyph.pixel(column, row)) continue;
            if (insideCell(left + column, top + row))
                setPixel(record, left + column, top + row);
            else
                fits = false;
        }
    if (!fits) {
        table_.noteNotFitting(code, clip_);
        if (!clip_) return;
    }
    table_.define(code) = record;
}

}  // namespace velmo::formats
