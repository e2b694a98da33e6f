#include "glyphs/CellPlacer.h"

#include "font/AtlasGeometry.h"

namespace velmo::glyphs {

CellGlyph CellPlacer::Fit(const MonoBitmap& glyph, int left, int top) {
    font::RowMask rows[font::CellSize] = {};
    const bool fits = FitRows(glyph, left, top, rows);
    return {font::RecordOfRows(rows), fits};
}

bool CellPlacer::FitRows(const MonoBitmap& glyph, int left, int top,
                         font::RowMask rows[font::CellSize]) {
    // A byte of the bitmap at cell column x lands in a window of columns -8 to 23, column c at
    // bit 23 - c; the cell's 16 columns are its bits 23 to 8, as a row mask shifted by 8.
    constexpr std::uint32_t CellColumns = 0x00FFFF00u;
    bool fits = true;
    const std::size_t bytes = glyph.rowBytes();
    for (int row = 0; row < glyph.height; ++row) {
        const int y = top + row;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint8_t byte = glyph.byte(row, i);
            if (!byte) continue;
            const long x = long(left) + long(8 * i);
            if (y < 0 || y >= font::CellSize || x <= -8 || x >= font::CellSize) {
                fits = false;
                continue;
            }
            const std::uint32_t window = std::uint32_t(byte) << (16 - x);
            if (window & ~CellColumns) fits = false;
            rows[y] = font::RowMask(rows[y] | ((window & CellColumns) >> 8));
        }
    }
    return fits;
}

void CellPlacer::place(unsigned code, const CellGlyph& glyph, ReadReport::Kind kind) {
    if (!glyph.fits) {
        table_.report.count(kind, code);
        table_.report.clipped = clip_;
        if (!clip_) {
            leaveOut(code);
            return;
        }
    }
    table_.define(code) = glyph.record;
}

void CellPlacer::leaveOutTooLarge(unsigned code) {
    table_.report.count(ReadReport::Kind::NotFitting, code);
    table_.report.count(ReadReport::Kind::TooLargeToCut, code);
    leaveOut(code);
}

void CellPlacer::leaveOut(unsigned code) {
    // The code is free for a fallback: a glyph an earlier one of the same code gave, which this
    // one replaces, does not stay.
    table_.leaveOut(code);
}

}  // namespace velmo::glyphs
