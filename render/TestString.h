#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/Color32.h"
#include "glyphs/GlyphTable.h"

namespace velmo::render {

// The grey of a code the font does not reach: the editor's background for a cell without a
// glyph, a grey whose channels are equal.
constexpr std::uint8_t MissingGrey = std::uint8_t(font::BackgroundColor & 0xFF);

struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row: 0 black, 255 white, MissingGrey
};

// The widest picture RenderTestString makes: libpng's limit for the PNG it is written to (its
// default user limit, which readers of PNG files apply too). With the 256 rows of the largest
// scale, this keeps a picture within 256 MB.
constexpr std::int64_t MaxPictureWidth = 1000000;

struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The size of the test string's picture; the text may be long enough to overflow an int.
PictureSize TestStringSize(std::size_t units, int advance, int scale);

// Throws FormatError, saying the limit, when the picture would be wider than MaxPictureWidth.
void CheckTestStringSize(std::size_t units, int advance, int scale);

// The test string as the editor's preview sets it: one 16 x 16 cell per UTF-16 code unit,
// advance pixels apart on black, a later cell covering what it overlaps; codes at or beyond the
// font's end are grey squares. The image is as wide as the drawn cells, scaled by scale.
// Throws FormatError before allocating anything when it would be too wide.
GrayImage RenderTestString(const glyphs::GlyphTable& table, const std::u16string& units,
                           int advance, int scale);

// UTF-8 to UTF-16 code units; throws FormatError for malformed UTF-8.
std::u16string Utf16Of(const std::string& utf8);

}  // namespace velmo::render
