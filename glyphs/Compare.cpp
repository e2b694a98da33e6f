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

}  // namespace velmo::glyphs
