#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "formats/UnifontHex.h"
#include "glyphs/GlyphPlacement.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

// The baseline, a shift of every glyph, and whether glyphs that leave the cell are cut.
using BdfReadOptions = glyphs::PlacementOptions;

// X11 BDF 2.1: glyphs are placed by PlaceGlyphs, each by its bounding box and advance, on one
// baseline at FONT_ASCENT (else the top of FONTBOUNDINGBOX) as that rule lowers it. Glyphs with
// codes beyond U+FFFF are counted and left out; those without an encoding (-1) are skipped.
glyphs::GlyphTable ReadBdf(std::string_view text, const BdfReadOptions& options = {});

// A 16 x 16 BDF of every defined glyph, with the given ascent (descent 16 - ascent).
std::string WriteBdf(const glyphs::GlyphTable& table, int ascent = UnifontBaseline);

bool LooksLikeBdf(std::string_view text);

// The format's row of the table.
extern const FormatRow BdfFormat;

}  // namespace velmo::formats
