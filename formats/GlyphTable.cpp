/*
 * Grows the table as codes are defined and keeps a note of glyphs that did not fit their cells.
 */
#include "GlyphTable.h"

namespace velmo::formats {

font::SymbolRecord& GlyphTable::define(unsigned code) {
    // records and defined are resized together, so both always cover the same codes.
    if (code >= records.size()) {
        records.resize(code + 1);
        defined.resize(code + 1, false);
    }
    defined[code] = true;
    return records[code];
}

void GlyphTable::noteNotFitting(unsigned code, bool clipped) {
    constexpr std::size_t CodesReported = 8;
    // Only the first eight codes are kept for the report, though every call is counted.
    if (firstNotFitting.size() < CodesReported) firstNotFitting.push_back(code);
    ++notFitting;
    // The flag reflects only the latest call.
    notFittingClipped = clipped;
}

}  // namespace velmo::formats
