#include "formats/RawDump.h"

#include <algorithm>

#include "charsets/Charsets.h"
#include "font/AtlasGeometry.h"
#include "formats/io/FontInput.h"
#include "glyphs/CellPlacer.h"
#include "glyphs/CharsetMapping.h"

namespace velmo::formats {

namespace {

// The glyphs a code page holds: past these a dump's glyphs have no code.
constexpr std::size_t CodePageGlyphs = 256;
// The largest cell a dump's glyphs may have, either way: four times the player's.
constexpr int LargestCell = 4 * font::CellSize;

// The cell a dump's name or length tells: .f08, .f14, .f16 8 wide and 8, 14 or 16 rows; a .rom
// of 256 glyphs 8 wide and 8, 14 or 16 rows by its length; nothing otherwise.
std::optional<std::pair<int, int>> RawCellOf(const std::string& name, std::size_t length) {
    const std::string extension = ExtensionOf(name);
    if (extension == "f08") return std::pair{8, 8};
    if (extension == "f14") return std::pair{8, 14};
    if (extension == "f16") return std::pair{8, 16};
    if (extension == "rom")
        for (const int rows : {8, 14, 16})
            if (length == CodePageGlyphs * std::size_t(rows)) return std::pair{8, rows};
    return std::nullopt;
}

glyphs::GlyphTable readRaw(FontInput& input, const ReadOptions& options) {
    // The cell is decided before the bytes are read, so that a dump refused costs nothing: by
    // --cell, the name, or a .rom's length, which a pipe or a gzip stream tells only once read.
    auto cell = options.own.size("--cell");
    if (!cell) {
        std::optional<std::size_t> length = input.knownSize();
        if (!length && ExtensionOf(input.name()) == "rom") length = input.whole().size();
        cell = RawCellOf(input.name(), length.value_or(0));
    }
    if (!cell)
        throw glyphs::FormatError(
            "a raw dump tells its cell only by its name (.f08, .f14, .f16) or, for a .rom, by a "
            "length of 256 glyphs of 8 x 8, 8 x 14 or 8 x 16; give --cell WxH");
    return ReadRawDump(input.whole(), cell->first, cell->second, options.clip, options.charset);
}

constexpr std::string_view Names[] = {"raw"};
constexpr std::string_view Extensions[] = {"f08", "f14", "f16", "rom"};
constexpr FormatOption ReadOwn[] = {
    {"--cell", "WxH",
     "raw dumps: the cell of each glyph, such as 8x16 (default: by the name,\n"
     ".f08 8x8, .f14 8x14, .f16 8x16, or a .rom's length)",
     1, LargestCell, true},
};

}  // namespace

glyphs::GlyphTable ReadRawDump(std::string_view bytes, int width, int height, bool clip,
                               const std::optional<std::string>& charset) {
    const std::size_t pitch = std::size_t(width + 7) / 8;
    const std::size_t glyphBytes = pitch * std::size_t(height);
    if (bytes.size() % glyphBytes != 0)
        throw glyphs::FormatError(std::to_string(bytes.size()) + " bytes are no whole glyphs of " +
                                  std::to_string(width) + " x " + std::to_string(height) + " (" +
                                  std::to_string(glyphBytes) + " bytes each)");
    const std::size_t count = bytes.size() / glyphBytes;
    glyphs::GlyphTable table;
    table.source.glyphWidth = width;
    table.source.glyphHeight = height;
    table.source.glyphCount = count;
    // A set of double bytes may give a code to every glyph a font can hold.
    const std::size_t coded = charset ? std::min(count, std::size_t(font::MaxSymbolCount))
                                      : std::min(count, CodePageGlyphs);
    PlaceCellsOfSet(
        table, reinterpret_cast<const std::uint8_t*>(bytes.data()), count, coded, width, height,
        charset ? glyphs::RequireCharsetNamed(*charset)
                : charsets::Charset::Mapped("CP437", "CP437", charsets::Charset::Form::Byte),
        clip);
    return table;
}

void PlaceCellsOfSet(glyphs::GlyphTable& table, const std::uint8_t* rows, std::size_t count,
                     std::size_t coded, int width, int height, const charsets::Charset& set,
                     bool clip) {
    const std::size_t pitch = std::size_t(width + 7) / 8;
    const std::size_t glyphBytes = pitch * std::size_t(height);
    charsets::CodeMapper mapper(set);
    glyphs::CellPlacer placer(table, clip);
    for (std::size_t g = 0; g < coded; ++g)
        if (const auto code = mapper.map(unsigned(g)))
            placer.place(*code, glyphs::MonoBitmap{rows + g * glyphBytes, width, height, pitch}, 0,
                         0);
    // The glyphs past the set's last code have none: counted without a look at each.
    mapper.unmapped += count - coded;
    glyphs::ReportMapping(mapper, table);
    table.setEveryWidth(glyphs::GlyphTable::WidthOfColumns(width));
}

extern constinit const FormatRow RawFormat = {
    .names = Names,
    .extensions = Extensions,
    .description = "raw bitmap dumps, rows of whole bytes (DOS .f08/.f14/.f16, ROMs), CP437",
    .title = "raw dumps",
    .looksLike = nullptr,
    .read = readRaw,
    .readOptions = ReadOwn,
    .placement = Placement::FromTop,
    .codes = CodesFrom::TheCharset,
};

}  // namespace velmo::formats
