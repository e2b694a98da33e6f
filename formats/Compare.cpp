/*
 * Compares two glyph tables code by code, draws one code of both as text, and copies a range of
 * one table's defined glyphs into another. Codes past a table's end read as a blank record, so
 * tables of different sizes compare as if padded.
 */
#include "Compare.h"

#include <algorithm>

namespace velmo::formats {

namespace {

const font::SymbolRecord& recordOr(const GlyphTable& table, unsigned code) {
    // Static so the reference returned for an out-of-range code outlives the call.
    static const font::SymbolRecord blank{};
    return code < table.size() ? table.records[code] : blank;
}

}  // namespace

std::vector<unsigned> DifferingCodes(const GlyphTable& a, const GlyphTable& b) {
    std::vector<unsigned> codes;
    const unsigned end = unsigned(std::max(a.size(), b.size()));
    for (unsigned code = 0; code < end; ++code)
        if (!(recordOr(a, code) == recordOr(b, code))) codes.push_back(code);
    return codes;
}

std::string SideBySide(const GlyphTable& a, const GlyphTable& b, unsigned code) {
    const font::SymbolRecord& left = recordOr(a, code);
    const font::SymbolRecord& right = recordOr(b, code);
    std::string out;
    for (int row = 0; row < 16; ++row) {
        std::string l, r, marks;
        for (int column = 0; column < 16; ++column) {
            const bool x = left.pixel(column, row), y = right.pixel(column, row);
            l += x ? '#' : '.';
            r += y ? '#' : '.';
            // Each differing pixel gets a '^'; trailing spaces are trimmed, so a row with no
            // differences ends after the right glyph.
            marks += x != y ? '^' : ' ';
        }
        while (!marks.empty() && marks.back() == ' ') marks.pop_back();
        out += l + " | " + r + (marks.empty() ? "" : " | " + marks) + "\n";
    }
    return out;
}

void MergeRange(GlyphTable& base, const GlyphTable& other, unsigned first, unsigned last) {
    // Grows base so it holds last; codes already there keep their defined state.
    if (base.size() <= last) {
        const std::size_t old = base.size();
        base.records.resize(last + 1);
        base.defined.resize(last + 1, false);
        // A record file holds every code below its end: the new blank records count as glyphs.
        std::fill(base.defined.begin() + std::ptrdiff_t(old), base.defined.end(), true);
    }
    // Only codes that other defines overwrite base's records; the rest stay as base had them.
    for (unsigned code = first; code <= last; ++code)
        if (other.isDefined(code)) base.records[code] = other.records[code];
}

}  // namespace velmo::formats
