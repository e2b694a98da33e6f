/*
 * Draws glyphs as text: rowText turns one row into '#' and '.', GlyphText stacks all rows of one
 * glyph, and SideBySide pairs the rows of one code's glyph from two tables, marking the columns
 * that differ.
 */
#include "render/GlyphText.h"

#include "font/AtlasGeometry.h"

namespace velmo::render {

namespace {

// One row of a glyph in '#' and '.'.
std::string rowText(const font::SymbolRecord& glyph, int row) {
    std::string line(font::CellSize, '.');
    for (int column = 0; column < font::CellSize; ++column)
        if (glyph.pixel(column, row)) line[std::size_t(column)] = '#';
    return line;
}

}  // namespace

std::string GlyphText(const font::SymbolRecord& glyph) {
    std::string text;
    for (int row = 0; row < font::CellSize; ++row) text += rowText(glyph, row) + "\n";
    return text;
}

std::string SideBySide(const glyphs::GlyphTable& a, const glyphs::GlyphTable& b, unsigned code) {
    const font::SymbolRecord& left = a.record(code);
    const font::SymbolRecord& right = b.record(code);
    std::string out;
    for (int row = 0; row < font::CellSize; ++row) {
        std::string marks;
        for (int column = 0; column < font::CellSize; ++column)
            marks += left.pixel(column, row) != right.pixel(column, row) ? '^' : ' ';
        while (!marks.empty() && marks.back() == ' ') marks.pop_back();
        // Each output line is the left row, " | ", the right row, then " | " and the marks only
        // where some column differs.
        out += rowText(left, row) + " | " + rowText(right, row) +
               (marks.empty() ? "" : " | " + marks) + "\n";
    }
    return out;
}

}  // namespace velmo::render
