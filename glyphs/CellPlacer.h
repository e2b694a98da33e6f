#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "font/AtlasGeometry.h"
#include "glyphs/GlyphRows.h"
#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// A glyph bitmap as fonts store it: rows from the top, `pitch` bytes apart, the leftmost pixel
// in the most significant bit of a row's first byte (PSF, BDF and FreeType all keep this form).
struct MonoBitmap {
    const std::uint8_t* rows = nullptr;
    int width = 0;
    int height = 0;
    std::size_t pitch = 0;

    bool pixel(int column, int row) const {
        return (rows[std::size_t(row) * pitch + std::size_t(column / 8)] >> (7 - column % 8)) & 1;
    }
    // Bytes of a row: (width + 7) / 8, the bits of the last past the width cleared, as fonts
    // may leave padding there that is no pixel.
    std::size_t rowBytes() const { return std::size_t(width + 7) / 8; }
    std::uint8_t byte(int row, std::size_t i) const {
        const std::uint8_t value = rows[std::size_t(row) * pitch + i];
        return i + 1 == rowBytes() && width % 8 ? std::uint8_t(value & (0xFF << (8 - width % 8)))
                                                : value;
    }
};

// Puts glyphs of any size into the 16 x 16 cells of a table. A glyph whose ink lies inside the
// cell is copied as it is. One whose ink reaches outside is never changed silently: it is left
// out (so that a fallback font can fill its code), or with clip cut to the cell, and either way
// counted in the table's report of glyphs that did not fit.
class CellPlacer {
  public:
    explicit CellPlacer(GlyphTable& table, bool clip) : table_(table), clip_(clip) {}

    // The bitmap with its top-left pixel at cell column `left`, row `top`.
    static CellGlyph Fit(const MonoBitmap& glyph, int left, int top);
    // The same into row masks (the leftmost pixel in the top bit, which start clear); false
    // when some ink fell outside the cell.
    static bool FitRows(const MonoBitmap& glyph, int left, int top,
                        font::RowMask rows[font::CellSize]);

    // Gives the code its glyph, or leaves it out, as the glyph fitted; one that did not is
    // counted of the kind given.
    void place(unsigned code, const CellGlyph& glyph,
               ReadReport::Kind kind = ReadReport::Kind::NotFitting);
    void place(unsigned code, const MonoBitmap& glyph, int left, int top) {
        place(code, Fit(glyph, left, top));
    }
    // Leaves out a glyph too large to render, clip or not, and counts it apart.
    void leaveOutTooLarge(unsigned code);

  private:
    void leaveOut(unsigned code);

    GlyphTable& table_;
    bool clip_;
};

}  // namespace velmo::glyphs
