/*
 * Places the glyphs that a PSF Unicode table maps to codes. Each glyph's fitted cell is kept in a
 * map keyed by glyph index, so a glyph shared by several codes is fitted once and then placed at
 * each of them.
 */
#include "formats/PsfCodeTable.h"

#include <unordered_map>

namespace velmo::formats {

void PlaceByCode(glyphs::CellPlacer& placer, std::span<const std::uint32_t> glyphOfCode,
                 const std::function<glyphs::MonoBitmap(std::uint32_t glyph)>& bitmapOf) {
    std::unordered_map<std::uint32_t, glyphs::CellGlyph> fitted;
    for (std::size_t code = 0; code < glyphOfCode.size(); ++code) {
        const std::uint32_t glyph = glyphOfCode[code];
        if (glyph == NoGlyph) continue;
        auto found = fitted.find(glyph);
        if (found == fitted.end())
            found = fitted.emplace(glyph, glyphs::CellPlacer::Fit(bitmapOf(glyph), 0, 0)).first;
        placer.place(unsigned(code), found->second);
    }
}

}  // namespace velmo::formats
