#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// Every font FreeType opens: TrueType and OpenType outlines and their collections (--face),
// WOFF and WOFF2, bitmap-only sfnt (.otb, EBDT), PCF, Windows FNT and FON. A bitmap face gives
// the strike that fits the cell's 16 rows (the tallest, or --size); an outline face is
// rendered at --size pixels per em, by default the largest size whose ascender-to-descender
// height fits 16 rows. Codes come from the Unicode charmap; a face without one is read at its own
// codes, and says so in the report's notes. Refusals give the reason; the caller names the file.
// Glyphs are placed by PlaceGlyphs.
glyphs::GlyphTable ReadFreeType(std::string_view bytes, const ReadOptions& options = {});

// ReadFreeType of the whole input: the reader of every row read through FreeType.
class FontInput;
glyphs::GlyphTable ReadFreeTypeInput(FontInput& input, const ReadOptions& options);
// The options of those rows: --face, --size, --wide-size, --threshold, --no-hinting.
extern const std::array<FormatOption, 5> FreeTypeReadOptions;

// Signatures: an sfnt or a collection of them, plain or WOFF/WOFF2; PCF; a Windows FON (an
// executable; a bare .fnt is known by its name).
bool LooksLikeSfnt(std::string_view start);
bool LooksLikePcf(std::string_view start);
bool LooksLikeWinFnt(std::string_view start);
// A TrueType sfnt alone, not a collection, a CFF font or a WOFF.
bool LooksLikeTrueType(std::string_view start);

// The rows of the formats read through FreeType, which share its own options.
extern const FormatRow SfntFormat;
extern const FormatRow PcfFormat;
extern const FormatRow WinFntFormat;

}  // namespace velmo::formats
