#pragma once

// Raw bitmap dumps, as DOS (.f08, .f14, .f16) and many ROMs keep fonts: glyph after glyph of
// whole-byte rows, no header, the codes those of code page 437.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "charsets/Charsets.h"
#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// The glyphs of a dump of width x height cells, glyph i at code page 437's code i (glyphs past
// 255, which the code page has no code for, left out and counted), each from the top left of
// its cell. FormatError for bytes that are not whole glyphs.
// charset names another set than code page 437.
glyphs::GlyphTable ReadRawDump(std::string_view bytes, int width, int height, bool clip = false,
                               const std::optional<std::string>& charset = std::nullopt);

// Places `count` glyphs of width x height cells, whole-byte rows one after another from rows,
// glyph g at the set's code g for the first `coded` of them (the rest have no code and are
// counted so); says the set's counts, and gives every glyph the width of its cell.
void PlaceCellsOfSet(glyphs::GlyphTable& table, const std::uint8_t* rows, std::size_t count,
                     std::size_t coded, int width, int height, const charsets::Charset& set,
                     bool clip);

// The format's row of the table.
extern const FormatRow RawFormat;

}  // namespace velmo::formats
