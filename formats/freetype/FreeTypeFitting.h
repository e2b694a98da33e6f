#pragma once

// Fitting the glyphs rendered from an outline face to the player's cells.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/freetype/FreeTypeEmBox.h"
#include "formats/freetype/FreeTypeRender.h"

namespace velmo::formats::freetype {

// Whether a face is drawn on the players' grid, as Unifont's: most of the advances of its
// glyphs of half-width codes are half an em of `pixels` (Unifont draws some scripts whole). Its
// advances tell half from full width, and its glyphs are kept as drawn.
bool OnThePlayersGrid(std::span<const int> advances, int pixels);

// Fits the glyphs of an outline face rendered at rendering's size:
// - each takes the half cell (columns 0 to 7) or the whole one as its code does in text
//   (wcwidth: a Latin, Greek or Cyrillic letter half, an ideograph, kana or Hangul whole); a
//   mark keeps the rule of marks and is otherwise left as drawn; a face drawn on the players'
//   grid has only its printable ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic U+0400 to
//   U+045F fitted to the half cell, its other glyphs kept as drawn;
// - a half-width letter (Unicode's L) of a face not on the grid is narrowed to 7 columns, so
//   that letters leave a column blank between them, where a width gives that on the same rows;
// - ink wider than its cell is drawn again at the largest narrower horizontal size whose ink
//   fits it and keeps the top and bottom rows of the full width (else the largest whose ink
//   fits it), where with a baseline it fits the rows on it, the height the same; a glyph served
//   from a strike of a face with outlines is drawn again from its outline;
// - with a baseline, ink that would reach above or below the cell on it, or that no narrower
//   width fits, is drawn alone at the largest smaller size that fits it, narrowed there as
//   above where it must be;
// - a full-width glyph advancing less or more than 16 columns is centred by its advance, the
//   odd column to the right;
// - glyphs laid on an em box (the full-width ones of a face with ideographs, on the baseline
//   that puts the box's centre nearest the cell's, of the two rows nearest it) that reach above
//   or below the cell on that baseline stand on the other of those rows where they fit there,
//   and those drawn smaller on the nearer of the two at that size where they fit it, else the
//   other;
// Glyphs drawn again are marked narrowed or smaller. The face's size stays as it was.
// Each glyph is fitted once for each cell width (and columns wanted) it takes, however many codes
// share it, and the codes sharing it take the same image. Fitting may render 16 x 64 x 64 pixels
// for each glyph it draws again, in all (what a font of many narrow sizes needs many times over);
// the glyphs past that budget, in the order of their codes, are left out, and their codes returned
// in that order. Each glyph drawn again counts once in progress. The face is that of the font in
// bytes, which a second thread opens again where there are enough glyphs to share.
std::vector<unsigned> FitToTheCells(std::string_view bytes, FT_Face face,
                                    const Rendering& rendering, std::optional<int> baseline,
                                    RenderedGlyphs& rendered, Progress& progress,
                                    const std::optional<EmBox>& emBox = std::nullopt);

}  // namespace velmo::formats::freetype
