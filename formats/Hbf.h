#pragma once

// HBF, the Hanzi Bitmap Font: a header of BDF-like keywords naming the code scheme, the glyph
// box, the second bytes codes take and the ranges of codes, each range's glyphs in a bitmap file
// of its own beside the header.

#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "formats/io/FolderFiles.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// The glyphs of an HBF font at the Unicode codes of its code scheme (GB 2312, Big5, KS C 5601,
// JIS X 0208 through iconv, or charset over it), each from the top left of its cell, the header
// lying in folder: its bitmap files are regular files of that folder, named by plain names and
// reached through no link, and only the bytes its ranges need are read, once for every name of
// a file, within FontInput::MaxBytes with the header. FormatError for a header it cannot read, a
// bitmap file it may not read (a path, a link, a FIFO, a device, a subfolder) or cannot read,
// one cut short, or too much to read.
glyphs::GlyphTable ReadHbf(std::string_view header, const FolderFiles& folder, bool clip = false,
                           const std::optional<std::string>& charset = std::nullopt);

bool LooksLikeHbf(std::string_view start);

// The format's row of the table.
extern const FormatRow HbfFormat;

}  // namespace velmo::formats
