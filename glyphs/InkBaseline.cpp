/*
 * Finds a baseline by a vote. Each capital letter with ink, J and Q aside, votes for the row just
 * below its lowest ink, and the row with the most votes wins. BaselineFromInk turns to the digits
 * only where no capital letter has ink.
 */
#include "glyphs/InkBaseline.h"

#include <array>
#include <string_view>

#include "font/AtlasGeometry.h"
#include "glyphs/GlyphPlacement.h"

namespace velmo::glyphs {

namespace {

// The row under the lowest ink of most of the glyphs of the codes, where any has ink.
std::optional<int> mostCommonBottom(const GlyphTable& table, unsigned first, unsigned last,
                                    std::string_view skipped) {
    std::array<int, font::CellSize + 1> votes{};
    bool any = false;
    for (unsigned code = first; code <= last; ++code) {
        if (skipped.find(char(code)) != std::string_view::npos || !table.isDefined(code)) continue;
        const Ink ink = InkOf(table.record(code));
        if (ink.empty()) continue;
        ++votes[std::size_t(ink.lastRow + 1)];
        any = true;
    }
    if (!any) return std::nullopt;
    // Only strictly more votes replace best, so a tie goes to the smaller row: 5 votes each for
    // rows 12 and 13 gives 12.
    int best = 0;
    for (int row = 1; row <= font::CellSize; ++row)
        if (votes[std::size_t(row)] > votes[std::size_t(best)]) best = row;
    return best;
}

}  // namespace

std::optional<int> BaselineFromInk(const GlyphTable& table) {
    if (auto capitals = mostCommonBottom(table, 'A', 'Z', "JQ")) return capitals;
    return mostCommonBottom(table, '0', '9', "");
}

}  // namespace velmo::glyphs
