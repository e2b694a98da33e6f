#pragma once

#include <cstdint>
#include <vector>

#include "font/SymbolRecord.h"

namespace velmo::render {

// The codes a thumbnail shows, line by line: "Aa" over "Яя", so that a Latin and a Cyrillic
// version of a font look different at a glance.
constexpr font::SymbolCode ThumbnailSample[2][2] = {{0x0041, 0x0061}, {0x042F, 0x044F}};

// The records a thumbnail reads at most: past every sample code, and enough for the first inked
// glyphs of a font whose sample is blank, while a full 2 MiB font is never read whole.
constexpr int ThumbnailRecordLimit = 4096;

// The smallest picture that holds one glyph cell, and the largest a thumbnail is drawn at (the
// largest size a file manager asks for); larger requests get this size.
constexpr int ThumbnailMinSize = 16;
constexpr int ThumbnailMaxSize = 1024;

struct GrayPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row, 0 ink, 255 ground
};

// The thumbnail of a font from its first records (at most ThumbnailRecordLimit of them; a code
// past them is one the font lacks): the sample glyphs the font has with ink, else its first
// glyphs with ink, black on white, a glyph whose ink fits the left 8 columns drawn 8 wide, at the
// largest whole scale that keeps the picture within size x size (size from ThumbnailMinSize to
// ThumbnailMaxSize). Width 0 when no record has ink.
GrayPicture DrawThumbnail(const std::vector<font::SymbolRecord>& records, int size);

}  // namespace velmo::render
