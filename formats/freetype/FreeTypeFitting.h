#pragma once

// Fitting the glyphs rendered from an outline face to the player's cells.

#include <optional>
#include <span>
#include <string_view>

#include "formats/freetype/FreeTypeRender.h"

namespace velmo::formats::freetype {

// Whether a face is drawn on the players' grid, as Unifont's: most of the advances of its
// glyphs of half-width codes are half an em of `pixels` (Unifont draws some scripts whole). Its
// advances tell half from full width, and its glyphs are kept as drawn.
bool OnThePlayersGrid(std::span<const int> advances, int pixels);

// Fits the glyphs of an outline face rendered at rendering's size, unless the face is drawn on
// the players' grid:
// - each takes the half cell (columns 0 to 7) or the whole one as its code does in text
//   (wcwidth: a Latin, Greek or Cyrillic letter half, an ideograph, kana or Hangul whole); a
//   mark keeps the rule of marks and is otherwise left as drawn;
// - ink wider than its cell is drawn again at the largest narrower horizontal size whose ink
//   fits it (and, with a baseline, the rows on it), the height the same;
// - with a baseline, ink that would reach above or below the cell on it is drawn alone at the
//   largest smaller size that fits it, narrowed there as above where it must be;
// - a full-width glyph advancing less than 16 columns is centred by its advance, the odd
//   column to the right.
// Glyphs drawn again are marked narrowed or smaller. The face's size stays as it was.
// The face is that of the font in bytes, which a second thread opens again where there are
// enough glyphs to share.
void FitToTheCells(std::string_view bytes, FT_Face face, const Rendering& rendering,
                   std::optional<int> baseline, RenderedGlyphs& rendered);

}  // namespace velmo::formats::freetype
