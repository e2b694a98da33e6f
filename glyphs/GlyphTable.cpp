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

void GlyphTable::setWidth(unsigned code, Width width) {
    if (code >= widths.size()) {
        if (width == Width::Unknown) return;
        widths.resize(code + 1, Width::Unknown);
    }
    widths[code] = width;
}

}  // namespace velmo::glyphs
