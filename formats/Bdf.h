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
// charset names the set of its codes over the one the font names.
glyphs::GlyphTable ReadBdf(std::string_view text, const BdfReadOptions& options = {},
                           const std::optional<std::string>& charset = std::nullopt);

// A BDF of every defined glyph on the ascent given, else the font's own baseline row, else 14
// (descent 16 - ascent): each
// glyph's box the tight box of its ink, its advance 8 where its source says it is half-width,
// or says nothing and its ink fits the half cell, 16 otherwise.
std::string WriteBdf(const glyphs::GlyphTable& table, std::optional<int> ascent = std::nullopt);

// The columns a glyph of that ink is written with, by BDF and the OpenType writers: its source's
// width, or, where the source gives none, the half cell for ink that fits it.
int WrittenWidthOf(const glyphs::GlyphTable& table, unsigned code, const glyphs::Ink& ink);

bool LooksLikeBdf(std::string_view text);

// The format's row of the table.
extern const FormatRow BdfFormat;

}  // namespace velmo::formats
