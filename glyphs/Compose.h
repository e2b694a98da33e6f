#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

struct CodeRange {
    unsigned first, last;
};

// Whether a code lies in one of the ranges.
bool InRanges(unsigned code, const std::vector<CodeRange>& ranges);

struct ComposeOptions {
    // The codes to take from OTHER; none given means every code it defines.
    std::vector<CodeRange> ranges;
    // Take only the codes that BASE does not draw (Covers): those it does not define, and
    // those it defines blank that are not expected blank (a letter without ink).
    bool fill = false;
    // Rows every glyph taken moves down (negative: up), to put OTHER's baseline on BASE's.
    int move = 0;
};

// Copies the glyphs OTHER defines in the ranges into BASE. BASE grows with blank records to
// cover the end of the furthest range given, or the last code taken when no range is; the blank
// records count as glyphs only where BASE is a record file, which defines every code below its
// count, so that a composed font in another format leaves them free for a later fallback.
// Reports the glyphs that stayed where they were because the move would have
// put their ink outside the cell.
ReadReport Compose(GlyphTable& base, const GlyphTable& other, const ComposeOptions& options);

// Leaves out every code in the ranges: no glyph of the table's any more.
void LeaveOut(GlyphTable& table, const std::vector<CodeRange>& ranges);

// Pads the table with blank records to count; false when it already holds more.
bool PadRecords(GlyphTable& table, std::size_t count);

}  // namespace velmo::glyphs
