#pragma once

// The installed fonts drawn for the players' cells of 16 rows, which complete fills from before
// any other: bitmap fonts with a strike of 16 rows and outline fonts whose em is that grid.

#include <optional>
#include <string>
#include <vector>

#include "systemfonts/FontByName.h"

namespace velmo::systemfonts {

// The CJK languages an ideograph is drawn for, as fontconfig tags them ("zh" for any of its
// zh-cn, zh-tw, zh-hk, zh-sg and zh-mo).
constexpr const char* Japanese = "ja";
constexpr const char* Korean = "ko";
constexpr const char* Chinese = "zh";

struct CellFont {
    InstalledFont font;
    bool bitmap = false;  // a strike of 16 rows; else outlines on a grid of 16 rows
    // Of Japanese, Korean and Chinese, those the font is for: those of fontconfig's lang of it,
    // narrowed to one where its family ends in a mark of one ("Unifont-JP", "Noto Sans CJK KR",
    // "... SC"); for a font fontconfig cannot read, that of the national set its X11 name gives.
    std::vector<std::string> languages;
    // Which of the characters asked its charmap has, as fontconfig says; nothing for a font
    // fontconfig cannot read, which must be read to know.
    std::optional<std::vector<char32_t>> has;
};

// The installed fonts drawn for 16-row cells, each only where its charmap has some of the
// characters (or where that is unknown), best first: those fontconfig reads, in its sort for
// monospace and the characters, then those it cannot read (national sets of ideographs, such as
// JIS X 0208's jiskan16 and GB 2312's gb16st) in the order of their paths.
//
// Found in the folders of fontconfig's configuration, without its rejection of bitmap fonts
// (Debian's 70-no-bitmaps.conf): each folder's fonts as fontconfig's cache of it has them, and
// those its cache lacks as the X font index there (fonts.dir) names them. A bitmap font counts
// where fontconfig gives it a pixel size of 16; an outline font where it is monospaced or of
// two widths, its em a multiple of 16 units, its ascent and descent together one em, and its
// ascent and bounding box on the grid of em / 16 (Unifont's 64 units, 4 to the pixel). Throws
// SystemFontError when fontconfig cannot load its configuration.
std::vector<CellFont> CellFontsFor(const std::vector<char32_t>& characters);

// Whether an outline font file's em is the grid of 16 rows, as above, read from its 'head' and
// 'hhea' tables (face: of a collection). False for a file that is no such font.
bool OnCellGrid(const std::string& file, int face);

}  // namespace velmo::systemfonts
