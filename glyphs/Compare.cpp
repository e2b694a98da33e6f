#include "glyphs/Compare.h"

#include <algorithm>

namespace velmo::glyphs {

namespace {

const font::SymbolRecord& recordOr(const GlyphTable& table, unsigned code) {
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
            marks += x != y ? '^' : ' ';
        }
        while (!marks.empty() && marks.back() == ' ') marks.pop_back();
        out += l + " | " + r + (marks.empty() ? "" : " | " + marks) + "\n";
    }
    return out;
}

}  // namespace velmo::glyphs
