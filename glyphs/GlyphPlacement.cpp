#include "glyphs/GlyphPlacement.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "font/AtlasGeometry.h"
#include "glyphs/GlyphRows.h"

namespace velmo::glyphs {

namespace {

using font::HalfCell;
using font::LastCode;

}  // namespace

Ink InkOf(const MonoBitmap& bitmap) {
    Ink ink;
    const std::size_t bytes = bitmap.rowBytes();
    for (int row = 0; row < bitmap.height; ++row) {
        // A byte at a time, most of a glyph's bytes being blank.
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint8_t byte = bitmap.byte(row, i);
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

namespace {

// A bitmap of at most 16 columns and 16 rows as row masks, the leftmost pixel in the top bit:
// most glyphs of every font at this size. False for a larger one.
bool smallRows(const MonoBitmap& bitmap, font::RowMask rows[font::CellSize]) {
    if (bitmap.width <= 0 || bitmap.width > font::CellSize || bitmap.height > font::CellSize)
        return false;
    const unsigned keep = 0xFFFFu << (font::CellSize - bitmap.width) & 0xFFFFu;
    for (int row = 0; row < bitmap.height; ++row) {
        const std::uint8_t* line = bitmap.rows + std::size_t(row) * bitmap.pitch;
        const unsigned second = bitmap.pitch > 1 ? line[1] : 0;
        rows[row] = font::RowMask((unsigned(line[0]) << 8 | second) & keep);
    }
    return true;
}

Ink inkOf(const font::RowMask rows[], int height) {
    Ink ink;
    unsigned columns = 0;
    for (int row = 0; row < height; ++row) {
        if (!rows[row]) continue;
        ink.firstRow = std::min(ink.firstRow, row);
        ink.lastRow = row;
        columns |= rows[row];
    }
    if (columns) {
        ink.firstColumn = std::countl_zero(std::uint16_t(columns));
        ink.lastColumn = font::CellSize - 1 - std::countr_zero(std::uint16_t(columns));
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
    if (glyph.columns) return glyph.columns;
    return glyph.advance > 0 && glyph.advance <= HalfCell ? HalfCell : font::CellSize;
}

// A half-width glyph whose ink would fit the half cell but lies partly outside it, or one its
// reader gave the whole cell whose ink would fit that: left moves by the least that brings the
// ink inside. False, left as it was, for any other glyph.
bool movedInside(const GlyphImage& glyph, const Ink& ink, int& left) {
    const int columns = columnsFor(glyph);
    if (glyph.advance <= 0 || ink.empty()) return false;
    if (columns != HalfCell && glyph.columns != font::CellSize) return false;
    if (ink.columns() > columns) return false;
    if (left + ink.firstColumn < 0) {
        left = -ink.firstColumn;
        return true;
    }
    if (left + ink.lastColumn >= columns) {
        left = columns - 1 - ink.lastColumn;
        return true;
    }
    return false;
}

// A half-width glyph whose ink lies inside the rows but is wider than the half cell: said
// apart from the glyphs reaching outside the cell, and with clip only where the cut takes
// more than a column of it.
bool widerThanHalfCell(const GlyphImage& glyph, const Ink& ink, int top, bool clip) {
    return columnsFor(glyph) == HalfCell && ink.columns() > HalfCell + (clip ? 1 : 0) &&
           top + ink.firstRow >= 0 && top + ink.lastRow < font::CellSize;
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

Ink InkOf(const font::SymbolRecord& record) {
    font::RowMask rows[font::CellSize];
    font::RowsOfRecord(record, rows);
    return inkOf(rows, font::CellSize);
}

void PlaceGlyphs(std::span<const GlyphImage> glyphs, int ascent, const PlacementOptions& options,
                 GlyphTable& table) {
    int unionTop = INT_MIN, unionBottom = INT_MAX;
    unsigned highestCode = 0;
    for (const GlyphImage& glyph : glyphs) {
        if (glyph.code > LastCode) continue;
        highestCode = std::max(highestCode, glyph.code);
        if (glyph.bitmap.width <= 0 || glyph.bitmap.height <= 0) continue;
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

    // The table at its whole size at once: grown code by code, each move to a larger block
    // would touch fresh memory again. What no glyph ends up defining is taken off after.
    const std::size_t oldSize = table.size();
    if (!glyphs.empty() && table.size() <= highestCode) {
        table.reserve(std::size_t(highestCode) + 1);
        table.padTo(std::size_t(highestCode) + 1);
    }

    CellPlacer placer(table, options.clip);
    // The baselines that would keep every glyph inside the cell, narrowed glyph by glyph.
    int lowest = INT_MIN, highest = INT_MAX;
    bool acrossFails = false;
    for (const GlyphImage& glyph : glyphs) {
        if (glyph.code > LastCode) {
            table.report.add(ReadReport::Kind::BeyondLastCode, 1);
            continue;
        }
        if (glyph.tooLarge) {
            placer.leaveOutTooLarge(glyph.code);
            acrossFails = true;  // no baseline keeps it
            continue;
        }
        font::RowMask small[font::CellSize];
        const bool isSmall = smallRows(glyph.bitmap, small);
        const Ink ink = isSmall ? inkOf(small, glyph.bitmap.height) : InkOf(glyph.bitmap);
        int left = leftInCell(glyph, ink);
        const bool moved = options.fit && movedInside(glyph, ink, left);
        const int top = rowInCell(baseline, glyph.top, options.shift);
        font::RowMask rows[font::CellSize] = {};
        bool fits = true;
        if (isSmall && left >= 0 && left + glyph.bitmap.width <= font::CellSize && top >= 0 &&
            top + glyph.bitmap.height <= font::CellSize) {
            // The whole box inside the cell, as for most glyphs: its rows move as they are.
            for (int row = 0; row < glyph.bitmap.height; ++row)
                rows[top + row] = font::RowMask(small[row] >> left);
        } else {
            fits = CellPlacer::FitRows(glyph.bitmap, left, top, rows);
        }
        if (columnsFor(glyph) == HalfCell)
            for (font::RowMask& row : rows)
                if (row & RightHalfColumns) {
                    fits = false;
                    row = font::RowMask(row & ~RightHalfColumns);
                }
        placer.place(glyph.code, {font::RecordOfRows(rows), fits},
                     widerThanHalfCell(glyph, ink, top, options.clip)
                         ? ReadReport::Kind::WiderThanHalfCell
                         : ReadReport::Kind::NotFitting);
        if (table.isDefined(glyph.code))
            table.setWidth(glyph.code, glyph.advance <= 0
                                           ? GlyphTable::Width::Unknown
                                           : GlyphTable::WidthOfColumns(columnsFor(glyph)));
        if (moved && (fits || options.clip))
            table.report.count(ReadReport::Kind::Moved, glyph.code);
        if (glyph.narrowed && (fits || options.clip))
            table.report.count(ReadReport::Kind::Narrowed, glyph.code);
        if (glyph.smaller && (fits || options.clip))
            table.report.count(ReadReport::Kind::DrawnSmaller, glyph.code);
        if (ink.empty()) continue;
        if (!fitsAcross(glyph, ink, left)) acrossFails = true;
        // top + firstRow >= 0 and top + lastRow < 16, as a range of baselines.
        lowest = std::max(lowest, glyph.top - options.shift - ink.firstRow);
        highest = std::min(highest, font::CellSize - 1 + glyph.top - options.shift - ink.lastRow);
    }
    table.trimUndefinedEnd(oldSize);
    if (table.report.countOf(ReadReport::Kind::NotFitting) > 0 && !acrossFails && lowest <= highest)
        table.report.baselineKeepingAll = std::clamp(baseline, lowest, highest);
}

void ShiftGlyphs(GlyphTable& table, int shift, bool clip) {
    if (shift == 0) return;
    CellPlacer placer(table, clip);
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        const font::SymbolRecord record = table.record(code);
        if (record == font::SymbolRecord{}) continue;
        const CellGlyph moved = MoveRows(record, shift);
        placer.place(code, {moved.record, moved.fits});
    }
    if (table.source.baseline) *table.source.baseline += shift;
}

}  // namespace velmo::glyphs
