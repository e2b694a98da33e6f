#pragma once

// Where an outline face's ideographs stand: their em box, the frame they are drawn in, which
// the full-width glyphs are laid on the cell by rather than by the Latin baseline.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmo::formats::freetype {

// The ideographic em box in font units, y up from the baseline, and whence it was taken.
struct EmBox {
    long bottom = 0, top = 0;
    std::string from;                              // "its BASE table", ...
    long centre2() const { return bottom + top; }  // twice the centre, in whole units
};

// The two cell rows nearest the one a baseline must lie on for the box's centre, at `pixels`
// per em, to lie on the cell's (8 rows down): the nearer first, the upper on a tie; `other`
// equals `nearer` where the centre lands on a row.
struct BoxRows {
    int nearer = 0, other = 0;
};
BoxRows RowsOfTheEmBox(const EmBox& box, long unitsPerEm, int pixels);

// The ideographic em box of a BASE table's horizontal axis (the bytes of the table): its
// 'ideo' and 'idtp' baselines for the script of ideographs (else of kana, of Hangul, the
// default), 'idtp' an em above 'ideo' where only that is given; none where the table gives no
// 'ideo' or is damaged.
std::optional<EmBox> EmBoxOfBase(std::span<const unsigned char> base, long unitsPerEm);

// The face's ideographic em box: its BASE table's, else the box of OS/2's typographic ascender
// and descender where that box is an em high and the ink of the sample glyphs (the face's
// common ideographs, kana or Hangul) is centred in it within 1/32 em (many CJK fonts carry the
// Latin box of the font they were made from there), else the sample's ink itself (the median
// of their bottoms to the median of their tops). None for a face none of whose sample glyphs
// has ink, lacking a BASE table and a usable OS/2 box, and where the box is not one an em's
// ideographs can be drawn in (from half an em to two high, centred within an em of the
// baseline).
std::optional<EmBox> IdeographicEmBox(FT_Face face, const std::vector<FT_UInt>& sample);

}  // namespace velmo::formats::freetype
