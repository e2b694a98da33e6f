#include "glyphs/Coverage.h"

namespace velmo::glyphs {

bool HasInk(const GlyphTable& table, unsigned code) {
    return code < table.size() && table.records[code] != font::SymbolRecord{};
}

bool Covers(const GlyphTable& table, unsigned code, bool blankDrawsIt) {
    return table.isDefined(code) && (blankDrawsIt || HasInk(table, code));
}

}  // namespace velmo::glyphs
