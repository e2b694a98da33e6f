/*
 * Collects, in ascending order, the codes below the larger table's size whose records differ. Only
 * records are compared, so an undefined code matches a blank one.
 */
#include "glyphs/Compare.h"

#include <algorithm>

namespace velmo::glyphs {

std::vector<unsigned> DifferingCodes(const GlyphTable& a, const GlyphTable& b) {
    std::vector<unsigned> codes;
    const unsigned end = unsigned(std::max(a.size(), b.size()));
    for (unsigned code = 0; code < end; ++code)
        if (!(a.record(code) == b.record(code))) codes.push_back(code);
    return codes;
}

}  // namespace velmo::glyphs
