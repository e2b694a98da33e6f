#pragma once

#include <string>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

class FontOutput;

namespace sfnt {

// How the glyphs are written: a strike of bitmaps alone, or outlines of their pixels with the
// strike beside them.
enum class Flavour { Bitmap, Outlines };

// The bytes of an sfnt of the table's glyphs (see ChooseGlyphs), named family, the tables
// assembled by HarfBuzz with their checksums. Codes that could not be mapped are told through
// note. Throws FormatError.
std::string WriteSfnt(const glyphs::GlyphTable& table, const std::string& family, Flavour flavour,
                      const std::function<void(const std::string&)>& note = {});
// The same bytes written to output.
void WriteSfnt(FontOutput& output, const glyphs::GlyphTable& table, const std::string& family,
               Flavour flavour, const std::function<void(const std::string&)>& note = {});
// The TrueType font compressed as WOFF2 by Google's library. Throws FormatError.
std::string CompressWoff2(const std::string& truetype);

}  // namespace sfnt

// The rows: a bitmap-only sfnt (.otb), TrueType of outlines and strike (.ttf) and that TrueType
// as WOFF2 (.woff2), each read back through FreeType.
extern const FormatRow OtbFormat;
extern const FormatRow TtfFormat;
extern const FormatRow Woff2Format;

}  // namespace velmo::formats
