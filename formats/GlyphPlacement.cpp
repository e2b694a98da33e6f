#include "GlyphPlacement.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "font/AtlasGeometry.h"

namespace velmo::formats {

namespace {

constexpr unsigned LastCode = 0xFFFF;
constexpr int HalfCell = font::CellSize / 2;

// The rows and columns of a bitmap that hold ink; empty for a blank glyph.
struct Ink {
    int firstRow = INT_MAX, lastRow = INT_MIN, firstColumn = INT_MAX, lastColumn = INT_MIN;
    bool empty() const { return firstRow > lastRow; }
};

Ink inkOf(const MonoBitmap& bitmap) {
    Ink ink;
    const std::size_t bytes = std::size_t(bitmap.width + 7) / 8;
    for (int row = 0; row < bitmap.height; ++row) {
        const std::uint8_t* line = bitmap.rows + std::size_t(row) * bitmap.pitch;
        // A byte at a time, most of a glyph's bytes being blank; bits past the width are none.
        for (std::size_t i = 0; i < bytes; ++i) {
            std::uint8_t byte = line[i];
            if (i + 1 == bytes && bitmap.width % 8)
                byte &= std::uint8_t(0xFF << (8 - bitmap.width % 8));
            if (!byte) continue;
            ink.firstRow = std::min(ink.firstRow, row);
            ink.lastRow = row;
            const int first = int(8 * i) + std::countl_zero(byte);
            const int last = int(8 * i) + 7 - std::countr_zero(byte);
            ink.firstColumn = std::min(ink.firstColumn, first);
            ink.lastColumn = std::max(ink.lastColumn, last);
        }
    }
    return ink;
}

// The glyph's left edge in the cell: its bearing, a mark moved right past the pen.
int leftInCell(const GlyphImage& glyph, const Ink& ink) {
    int left = glyph.left;
    if (glyph.advance == 0 && !ink.empty() && left + ink.firstColumn < 0) {
        const int short_ = -(left + ink.firstColumn);
        left += (short_ + HalfCell - 1) / HalfCell * HalfCell;
    }
    return left;
}

// The columns a glyph's ink may take: half the cell for a narrow one.
int columnsFor(const GlyphImage& glyph) {
    return glyph.advance > 0 && glyph.advance <= HalfCell ? HalfCell : font::CellSize;
}

bool fitsAcross(const GlyphImage& glyph, const Ink& ink, int left) {
    return ink.empty() ||
           (left + ink.firstColumn >= 0 && left + ink.lastColumn < columnsFor(glyph));
}

// The cell row of a glyph's top row. In 64 bits, as a baseline given by a caller may be any
// int; a row that far out puts every pixel outside the cell all the same.
int rowInCell(int baseline, int glyphTop, int shift) {
    constexpr std::int64_t FarOut = 1 << 20;
    return int(std::clamp(std::int64_t(baseline) - glyphTop + shift, -FarOut, FarOut));
}

}  // namespace

void PlaceGlyphs(std::span<const GlyphImage> glyphs, int ascent, const PlacementOptions& options,
                 GlyphTable& table) {
    std::vector<Ink> inks;
    inks.reserve(glyphs.size());
    int unionTop = INT_MIN, unionBottom = INT_MAX;
    for (const GlyphImage& glyph : glyphs) {
        inks.push_back(inkOf(glyph.bitmap));
        if (glyph.code > LastCode || glyph.bitmap.width <= 0 || glyph.bitmap.height <= 0) continue;
        unionTop = std::max(unionTop, glyph.top);
        unionBottom = std::min(unionBottom, glyph.top - glyph.bitmap.height);
    }
    int baseline = ascent;
    if (options.baseline)
        baseline = *options.baseline;
    else if (unionTop != INT_MIN && unionTop > ascent && unionTop - unionBottom <= font::CellSize)
        baseline = unionTop;
    // Where the baseline lands once every glyph has moved: what a fallback font is aligned to.
    table.source.baseline =
        int(std::clamp<std::int64_t>(std::int64_t(baseline) + options.shift, INT_MIN, INT_MAX));

    CellPlacer placer(table, options.clip);
    // The baselines that would keep every glyph inside the cell, narrowed glyph by glyph.
    int lowest = INT_MIN, highest = INT_MAX;
    bool acrossFails = false;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphImage& glyph = glyphs[i];
        if (glyph.code > LastCode) {
            ++table.leftOut;
            continue;
        }
        const Ink& ink = inks[i];
        const int left = leftInCell(glyph, ink);
        CellPlacer::Fitted fitted =
            CellPlacer::Fit(glyph.bitmap, left, rowInCell(baseline, glyph.top, options.shift));
        if (columnsFor(glyph) == HalfCell) {
            // The right half of the record: columns 8 to 15.
            auto right = fitted.record.bytes.begin() + 2 * HalfCell;
            if (std::any_of(right, fitted.record.bytes.end(), [](auto b) { return b != 0; })) {
                fitted.fits = false;
                std::fill(right, fitted.record.bytes.end(), 0);
            }
        }
        placer.place(glyph.code, fitted);
        if (ink.empty()) continue;
        if (!fitsAcross(glyph, ink, left)) acrossFails = true;
        // top + firstRow >= 0 and top + lastRow < 16, as a range of baselines.
        lowest = std::max(lowest, glyph.top - options.shift - ink.firstRow);
        highest = std::min(highest, font::CellSize - 1 + glyph.top - options.shift - ink.lastRow);
    }
    if (table.notFitting > 0 && !acrossFails && lowest <= highest)
        table.baselineKeepingAll = std::clamp(baseline, lowest, highest);
}

void ShiftGlyphs(GlyphTable& table, int shift, bool clip) {
    if (shift == 0) return;
    CellPlacer placer(table, clip);
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        const font::SymbolRecord record = table.records[code];
        if (record == font::SymbolRecord{}) continue;
        // The record as a bitmap of its own: two bytes a row, the leftmost pixel in the top bit.
        font::RowMask rows[font::CellSize];
        font::RowsOfRecord(record, rows);
        std::uint8_t bytes[2 * font::CellSize];
        for (int row = 0; row < font::CellSize; ++row) {
            bytes[2 * row] = std::uint8_t(rows[row] >> 8);
            bytes[2 * row + 1] = std::uint8_t(rows[row]);
        }
        const CellPlacer::Fitted fitted =
            CellPlacer::Fit(MonoBitmap{bytes, font::CellSize, font::CellSize, 2}, 0, shift);
        if (!fitted.fits && !clip) {  // left out: its code is free for a fallback
            table.records[code] = {};
            table.defined[code] = false;
        }
        placer.place(code, fitted);
    }
    if (table.source.baseline) *table.source.baseline += shift;
}

}  // namespace velmo::formats
