#include "formats/sfnt/SfntGlyphs.h"

#include <algorithm>
#include <bit>

#include "charsets/UnicodeClasses.h"
#include "formats/Bdf.h"
#include "formats/UnifontHex.h"
#include "glyphs/GlyphPlacement.h"
#include "glyphs/ReadReport.h"

namespace velmo::formats::sfnt {

namespace {

constexpr unsigned FirstSurrogate = 0xD800, LastSurrogate = 0xDFFF, NotACharacter = 0xFFFF;

bool unmappable(unsigned code) {
    return (code >= FirstSurrogate && code <= LastSurrogate) || code == NotACharacter;
}

// A blank glyph is mapped only where Unicode expects one that shows nothing; a control
// character is no glyph a program draws, so even the player's blank cell of one is left out.
bool mappedBlank(unsigned code) {
    return charsets::IsExpectedBlank(char32_t(code)) && !charsets::IsControl(char32_t(code));
}

}  // namespace

bool SfntGlyphs::oneWidth() const {
    return std::all_of(glyphs.begin(), glyphs.end(), [&](const SfntGlyph& glyph) {
        return glyph.columns == glyphs.back().columns;
    });
}

SfntGlyphs ChooseGlyphs(const glyphs::GlyphTable& table) {
    SfntGlyphs chosen;
    const std::optional<int>& baseline = table.source.baseline;
    chosen.baseline =
        baseline && *baseline >= 0 && *baseline <= font::CellSize ? *baseline : UnifontBaseline;
    for (const glyphs::ReadReport::AppliedTransform& applied : table.report.transforms)
        chosen.bold = chosen.bold || applied.name == "--bold";
    chosen.glyphs.reserve(table.size() + 1);
    chosen.glyphs.emplace_back();  // .notdef
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        SfntGlyph& glyph = chosen.glyphs.emplace_back();
        glyph.code = code;
        font::RowsOfRecord(table.record(code), glyph.rows);
        // The ink's box from the rows just made, not the record transposed again.
        const InkExtent extent = InkExtentOf(glyph.rows);
        const unsigned columns = extent.columns;
        const bool ink = columns != 0;
        glyphs::Ink box;
        if ((!ink && !mappedBlank(code)) || unmappable(code)) {
            if (ink && unmappable(code)) chosen.leftOut.push_back(code);
            chosen.glyphs.pop_back();
            continue;
        }
        if (ink) {
            box.firstRow = std::countr_zero(extent.rows);
            box.lastRow = font::CellSize - 1 - std::countl_zero(std::uint16_t(extent.rows));
            box.firstColumn = std::countl_zero(std::uint16_t(columns));
            box.lastColumn = font::CellSize - 1 - std::countr_zero(columns);
        }
        glyph.columns = WrittenWidthOf(table, code, box);
    }
    // .notdef as wide as most glyphs, so that a font of one width keeps it.
    const auto full = std::count_if(chosen.glyphs.begin() + 1, chosen.glyphs.end(),
                                    [](const SfntGlyph& g) { return g.columns == font::CellSize; });
    if (2 * std::size_t(full) > chosen.glyphs.size() - 1) chosen.glyphs[0].columns = font::CellSize;
    return chosen;
}

std::string LeftOutText(const std::vector<unsigned>& codes) {
    if (codes.empty()) return {};
    return std::to_string(codes.size()) + (codes.size() == 1 ? " glyph" : " glyphs") +
           " left out, as OpenType maps no surrogate code and not U+FFFF:" +
           glyphs::FirstCodesText(codes, codes.size());
}

}  // namespace velmo::formats::sfnt
