#pragma once

// Choosing an outline face's sizes and baseline from the ink of its common letters, not from the
// metrics it declares (which many fonts overstate, and which say nothing of where the ink of
// accented capitals and descenders actually lies).

#include <optional>
#include <string>

#include "formats/freetype/FreeTypeEmBox.h"
#include "formats/freetype/FreeTypeFace.h"
#include "formats/freetype/FreeTypeRender.h"

namespace velmo::formats::freetype {

struct OutlineSizes {
    int half = 0;                 // pixels per em of every glyph but those of full-width codes
    int wide = 0;                 // pixels per em of the glyphs of full-width codes (wcwidth 2)
    std::optional<int> baseline;  // the cell row chosen from the ink; none where no letter told
    // The cell row of the full-width glyphs' baseline: where their em box lays them, for a face
    // with ideographs, kana or Hangul; the baseline for any other.
    std::optional<int> wideBaseline;
    std::optional<EmBox> emBox;      // the em box they are laid by, where they are
    std::optional<int> gridAdvance;  // a monospaced face's letters', where half was chosen by it
    // The common letters and the sample of full-width glyphs as rendered at those sizes, where
    // they were: for the reader to take rather than render them again.
    RenderedGlyphs halfSample, wideSample;
};

// The sizes and baseline of an outline face, as fitting its glyphs to the cells wants them:
// The face is that of the font in bytes; the entries give its glyphs by code, in the order of
// the codes.
// - half: options.size, else the largest size at which every one of the face's common letters
//   (printable ASCII, Latin-1, Latin Extended-A, basic Cyrillic), rendered as rendering says,
//   fits 16 rows on one baseline (the one given, where given); for a monospaced face (its Latin
//   letters of one advance) the largest size at which they advance 8 columns or less, so that
//   they need no narrowing, and nineteen in twenty of them fit 16 rows so;
// - baseline: the one given, else the row keeping the most of those letters at that size, ties
//   to the row nearer the ascent;
// - wide and wideBaseline, for a face with ideographs (lacking those, kana, lacking those,
//   Hangul), grid or not: laid by their ideographic em box (see IdeographicEmBox), its centre
//   on the cell's (of the two rows nearest, the one keeping more of a fixed sample of them in
//   the rows), at options.wideSize, else the largest size at which nine in ten of the sample
//   fit 16 rows so laid; for any other face options.wideSize, else half, on the baseline.
// A face with none of those letters (a symbol font) takes the size its ascent and descent give
// and no baseline. The choice is said in the report's notes.
// The face's size is left at half.
OutlineSizes ChooseSizesByInk(std::string_view bytes, FT_Face face,
                              const std::vector<Entry>& entries, const FreeTypeOptions& options,
                              std::optional<int> baseline, const Rendering& rendering,
                              glyphs::ReadReport& report);

}  // namespace velmo::formats::freetype
