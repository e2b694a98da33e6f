#pragma once

// Opening a face and choosing its size, for the reader of the fonts FreeType opens.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats::freetype {

// FreeType's error in words, with what it means for the file where it says the file is damaged.
std::string Reason(FT_Error error);

struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDone>;
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Face = std::unique_ptr<FT_FaceRec_, FaceDone>;

Library NewLibrary();
// Opens face index of the font in bytes, which must outlive it.
FT_Error OpenFace(FT_Library library, std::string_view bytes, long index, Face& face);

// FreeType's own options, as its rows declare them.
struct FreeTypeOptions {
    int face = 0;                  // the face of a collection (.ttc, .otc, a .fon of several)
    std::optional<int> size;       // pixels per em of an outline face, the strike of a bitmap one
    std::optional<int> wideSize;   // pixels per em of an outline face's full-width glyphs
    std::optional<int> threshold;  // render anti-aliased, keep coverage of this (of 255) or more
    bool hinting = true;
};
FreeTypeOptions OwnOptions(const ReadOptions& options);

// The heights of a bitmap face's strikes, "12, 14, 16 px".
std::string SizesOf(FT_Face face);
// The strike of a bitmap face: the one of options.size pixels, else the tallest that fits 16
// rows, else the smallest.
int ChooseStrike(FT_Face face, const FreeTypeOptions& options);
// The strike of an outline face that is 16 pixels and holds every glyph (a TrueType font written
// here, whose outlines trace it), by its index; none where it has no such strike.
std::optional<int> WholeCellStrike(FT_Face face);
// The outline's size: options.size, else the largest whose ascender-to-descender height fits
// (said in the report's notes).
int ChooseOutlineSize(FT_Face face, const FreeTypeOptions& options, glyphs::ReadReport& report);
// The largest outline size whose ascender-to-descender height fits 16 rows; 16 where none does.
// Leaves the face at that size.
int MetricSize(FT_Face face);
// The ascent of the size set, in whole pixels.
int AscentOf(FT_Face face);

}  // namespace velmo::formats::freetype
