/*
 * Decides whether a table draws a code: a defined record that differs from the blank one, or a
 * defined code that Unicode expects blank.
 */
#include "glyphs/Coverage.h"

#include "charsets/UnicodeClasses.h"

namespace velmo::glyphs {

bool HasInk(const GlyphTable& table, unsigned code) {
    return table.record(code) != font::SymbolRecord{};
}

bool Covers(const GlyphTable& table, unsigned code) {
    return table.isDefined(code) && (HasInk(table, code) || charsets::IsExpectedBlank(code));
}

}  // namespace velmo::glyphs
