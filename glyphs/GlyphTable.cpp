#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

font::SymbolRecord& GlyphTable::define(unsigned code) {
    if (code >= records.size()) {
        records.resize(code + 1);
        defined.resize(code + 1, false);
    }
    defined[code] = true;
    return records[code];
}

void GlyphTable::noteNotFitting(unsigned code, bool clipped) {
    if (firstNotFitting.size() < ReportedCodes) firstNotFitting.push_back(code);
    ++notFitting;
    notFittingClipped = clipped;
}

void GlyphTable::noteTooLarge(unsigned code) {
    if (firstNotFitting.size() < ReportedCodes) firstNotFitting.push_back(code);
    ++notFitting;
    ++tooLargeToCut;
}

}  // namespace velmo::glyphs
