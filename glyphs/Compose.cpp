#include "glyphs/Compose.h"

#include <algorithm>

#include "font/AtlasGeometry.h"
#include "glyphs/Coverage.h"
#include "glyphs/GlyphRows.h"

namespace velmo::glyphs {

namespace {

void growTo(GlyphTable& table, std::size_t size) {
    if (table.size() >= size) return;
    if (table.source.everyCodeBelowCount)
        table.defineRange(table.size(), size);
    else
        table.padTo(size);
}

}  // namespace

ReadReport Compose(GlyphTable& base, const GlyphTable& other, const ComposeOptions& options) {
    std::vector<CodeRange> ranges = options.ranges;
    if (ranges.empty() && other.size() > 0) ranges.push_back({0, unsigned(other.size() - 1)});
    const std::size_t oldSize = base.size();
    ReadReport report;
    for (const CodeRange& range : ranges) {
        for (unsigned code = range.first; code <= range.last && code < other.size(); ++code) {
            // A fill keeps what BASE draws: a glyph with ink, or a blank one expected blank.
            if (!other.isDefined(code) || (options.fill && Covers(base, code))) continue;
            const font::SymbolRecord& glyph = other.record(code);
            // A glyph whose ink the move would put outside the cell stays where it was.
            const CellGlyph placed = MoveRows(glyph, options.move);
            if (!placed.fits) report.count(ReadReport::Kind::NotMoved, code);
            base.define(code, placed.fits ? placed.record : glyph, other.widthOf(code));
        }
    }
    // The records that came between the old end and a glyph taken.
    if (base.source.everyCodeBelowCount) base.defineRange(oldSize, base.size());
    for (const CodeRange& range : options.ranges) growTo(base, std::size_t(range.last) + 1);
    return report;
}

bool InRanges(unsigned code, const std::vector<CodeRange>& ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const CodeRange& range) {
        return code >= range.first && code <= range.last;
    });
}

void LeaveOut(GlyphTable& table, const std::vector<CodeRange>& ranges) {
    for (const CodeRange& range : ranges)
        for (unsigned code = range.first; code <= range.last && code < table.size(); ++code)
            table.leaveOut(code);
}

bool PadRecords(GlyphTable& table, std::size_t count) {
    if (table.size() > count) return false;
    growTo(table, count);
    return true;
}

}  // namespace velmo::glyphs
