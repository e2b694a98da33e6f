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

}  // namespace velmo::glyphs
