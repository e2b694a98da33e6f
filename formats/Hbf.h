#pragma once

// HBF, the Hanzi Bitmap Font: a header of BDF-like keywords naming the code scheme, the glyph
// box, the second bytes codes take and the ranges of codes, each range's glyphs in a bitmap file
// of its own beside the header.

#include <functional>
#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// Gives the bytes of a bitmap file the header names (only a plain name: the reader refuses a
// path, so that a header reaches no file outside its own folder).
using BitmapFiles = std::function<std::string(const std::string& name)>;

// The glyphs of an HBF font at the Unicode codes of its code scheme (GB 2312, Big5, KS C 5601,
// JIS X 0208 through iconv, or charset over it), each from the top left of its cell.
// FormatError for a header it cannot read, a bitmap file named by a path, or one cut short.
glyphs::GlyphTable ReadHbf(std::string_view header, const BitmapFiles& files, bool clip = false,
                           const std::optional<std::string>& charset = std::nullopt);

bool LooksLikeHbf(std::string_view start);

// The format's row of the table.
extern const FormatRow HbfFormat;

}  // namespace velmo::formats
