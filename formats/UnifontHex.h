#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// The cell row of Unifont's baseline: where a hex font's glyphs stand, and the ascent a font
// without a baseline of its own is written with.
constexpr int UnifontBaseline = 14;

// GNU Unifont's .hex: one "CODE:DIGITS" line per glyph, 32 hex digits for an 8-wide glyph (it
// goes in the left half) or 64 for a 16-wide one, rows from the top, leftmost pixel in the most
// significant bit. Codes beyond U+FFFF are counted in the table's leftOut. Read piece by piece,
// so that a large file can pass through a small buffer that stays in the processor's cache.
class HexReader {
  public:
    HexReader();

    // Reads the whole lines at the start of text and returns how many bytes they took; the rest
    // (a line not yet complete, at most 73 characters: a longer one is refused at once) is to be
    // given again, with what follows it, to the next call. With last, text is the end of the
    // file and all of it is read.
    std::size_t read(std::string_view text, bool last);

    glyphs::GlyphTable& table() { return table_; }

  private:
    // The longest valid line: 8 code digits, the colon and 64 glyph digits (its end not counted).
    static constexpr int MaxCodeDigits = 8;
    static constexpr std::ptrdiff_t MaxLineLength = MaxCodeDigits + 1 + 64;

    void readGlyph(const char* line, const char* colon, const char* lineEnd, unsigned code);
    [[noreturn]] void tooLong(const char* line, const char* colon) const;
    [[noreturn]] void fail(const std::string& what) const;

    glyphs::GlyphTable table_;
    std::size_t lineNumber_ = 0;
};

// Every defined glyph, 16 wide; with narrow, a glyph whose right half is empty is written 8 wide.
std::string WriteHex(const glyphs::GlyphTable& table, bool narrow);

// The format's row of the table.
extern const FormatRow HexFormat;

}  // namespace velmo::formats
