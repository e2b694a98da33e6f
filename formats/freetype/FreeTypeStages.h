#pragma once

// The stages of reading a font through FreeType, each handing its values to the next: open the
// face, choose how its glyphs are loaded, choose the charmap, choose the sizes, render, fit,
// place; then what info shows of it, said once at the end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/freetype/FreeTypeCharmap.h"
#include "formats/freetype/FreeTypeFace.h"
#include "formats/freetype/FreeTypeRender.h"
#include "formats/freetype/FreeTypeSizing.h"

namespace velmo::formats::freetype {

// A face of the font, open; the bytes it is read from must outlive it.
struct OpenedFace {
    Library library;
    Face face;  // after the library, so that it is done first
    long faces = 0;
    int index = 0;
};
// Opens face `index` of the font in bytes; refuses a font FreeType cannot read (known as no
// font of its formats where FreeType says so), and a face the file does not hold.
OpenedFace OpenTheFace(std::string_view bytes, int index);

// How the face's glyphs are loaded: a bitmap face at its strike (chosen and set here), an
// outline one as the options say, at a size chosen later.
Rendering ChooseRendering(FT_Face face, const FreeTypeOptions& own);

// The codes of the face's glyphs and how they were read.
struct FaceCodes {
    CodesRead read;
    std::optional<charsets::CodeMapper> mapper;
    std::vector<Entry> entries;  // in the order of the codes
    std::size_t beyond = 0;      // codes past U+FFFF
};
// Chooses the charmap (as the set given, where one is) and reads the codes; refuses a face
// with no glyph at a code. What is not read is said in the report's notes.
FaceCodes ReadCodes(FT_Face face, const std::optional<std::string>& charset,
                    glyphs::ReadReport& report);

// The sizes of an outline face (none for a bitmap one), by its letters' ink where fitting, by
// its metrics where not; the face is left at the size of its half-width glyphs, which the
// rendering takes.
OutlineSizes ChooseSizes(std::string_view bytes, FT_Face face, const FaceCodes& codes,
                         const ReadOptions& options, Rendering& rendering,
                         glyphs::ReadReport& report);

// The glyphs rendered: those at the face's size, and the full-width ones rendered apart at a
// size of their own (and how), where they have one.
struct RenderedFont {
    RenderedGlyphs half, wide;
    Rendering wideRendering;
};
// Renders every glyph, taking the samples the sizes were chosen by where they were rendered at
// those sizes. Glyphs FreeType cannot load are left out and said; refuses a font none of whose
// glyphs load, or none of which has ink.
RenderedFont RenderTheGlyphs(std::string_view bytes, FT_Face face, const Rendering& rendering,
                             const std::vector<Entry>& entries, OutlineSizes& sizes,
                             Progress& progress, glyphs::ReadReport& report);

// Fits both sets of glyphs to the cells (see FitToTheCells), each on its baseline, counting
// those past the budget in the report; the face is left at the rendering's size.
void FitTheGlyphs(std::string_view bytes, FT_Face face, const Rendering& rendering,
                  const OutlineSizes& sizes, RenderedFont& rendered, Progress& progress,
                  glyphs::ReadReport& report);

// Places the glyphs (both sets, by code) in the table's cells on the baseline given, else the
// one the sizes chose, else by the ascent, the full-width ones where the sizes put theirs
// apart; says the source's glyph size and count.
void PlaceTheGlyphs(RenderedFont rendered, int ascent, const FaceCodes& codes,
                    const ReadOptions& options, const OutlineSizes& sizes,
                    glyphs::GlyphTable& table);

// What info shows of the font read, in the table's details.
void Describe(const OpenedFace& opened, const Rendering& rendering, const FreeTypeOptions& own,
              const OutlineSizes& sizes, const FaceCodes& codes, int ascent,
              glyphs::GlyphTable& table);

}  // namespace velmo::formats::freetype
