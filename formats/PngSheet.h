#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// A PNG glyph sheet in the atlas layout: 16 cells of 16 x 16 across (256 pixels), one row of
// cells per 16 codes, set pixels white on black. Reading refuses a sheet of another width, a
// height that is not whole rows of cells, or a pixel that is neither opaque black nor white.
glyphs::GlyphTable ReadPngSheet(std::string_view bytes);
std::string WritePngSheet(const glyphs::GlyphTable& table);

bool LooksLikePng(std::string_view bytes);

// An 8-bit greyscale PNG of the given pixels, row by row.
std::string WriteGrayPng(const std::vector<std::uint8_t>& pixels, int width, int height);

// The format's row of the table.
extern const FormatRow PngFormat;

}  // namespace velmo::formats
