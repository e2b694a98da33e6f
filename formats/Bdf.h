#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "GlyphTable.h"

namespace velmo::formats {

struct BdfReadOptions {
    // The cell row the baseline falls on (rows above it hold the ascent); by default the
    // font's FONT_ASCENT, or its bounding box's top.
    std::optional<int> baseline;
    // Drop the pixels that fall outside the 16 x 16 cell instead of refusing the glyph.
    bool clip = false;
};

// X11 BDF 2.1: each glyph is placed in its cell by its bounding box relative to the baseline.
// Glyphs with codes beyond U+FFFF or without an encoding (-1) are left out.
GlyphTable ReadBdf(std::string_view text, const std::string& fileName,
                   const BdfReadOptions& options = {});

// A 16 x 16 BDF of every defined glyph, with the given ascent (descent 16 - ascent).
std::string WriteBdf(const GlyphTable& table, int ascent = 14);

bool LooksLikeBdf(std::string_view text);

}  // namespace velmo::formats
