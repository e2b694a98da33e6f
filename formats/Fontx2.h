#pragma once

// FONTX2, the 16-dot fonts of Japanese DOS: a half-width font of single-byte codes (JIS X 0201,
// ANK) or a full-width one of Shift JIS codes in blocks, glyph after glyph of whole-byte rows.

#include <optional>
#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// The glyphs of a FONTX2 file at the Unicode codes glibc's Shift JIS gives theirs (a code it
// gives none is left out and counted), each from the top left of its cell. FormatError for a
// file cut short or a block that ends before it starts.
// charset names another set than Shift JIS.
glyphs::GlyphTable ReadFontx2(std::string_view bytes, bool clip = false,
                              const std::optional<std::string>& charset = std::nullopt);

bool LooksLikeFontx2(std::string_view start);

// The format's row of the table.
extern const FormatRow Fontx2Format;

}  // namespace velmo::formats
