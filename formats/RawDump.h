#pragma once

// Raw bitmap dumps, as DOS (.f08, .f14, .f16) and many ROMs keep fonts: glyph after glyph of
// whole-byte rows, no header, the codes those of code page 437.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// The cell a dump's name or length tells: .f08, .f14, .f16 8 wide and 8, 14 or 16 rows; a .rom
// of 256 glyphs 8 wide and 8, 14 or 16 rows by its length; nothing otherwise.
std::optional<std::pair<int, int>> RawCellOf(const std::string& name, std::size_t length);

// The glyphs of a dump of width x height cells, glyph i at code page 437's code i (glyphs past
// 255, which the code page has no code for, left out and counted), each from the top left of
// its cell. FormatError for bytes that are not whole glyphs.
// charset names another set than code page 437.
glyphs::GlyphTable ReadRawDump(std::string_view bytes, int width, int height, bool clip = false,
                               const std::optional<std::string>& charset = std::nullopt);

// The format's row of the table.
extern const FormatRow RawFormat;

}  // namespace velmo::formats
