/*
 * Reads PSF1 console fonts into glyph tables. ReadPsf1 checks the 4-byte header (signature, mode,
 * height) and takes 256 or 512 glyphs of 8 x height at one byte per row. It places them with a
 * CellPlacer, either glyph i at code i or, when the mode says a Unicode table follows, by the
 * codes that table lists, through PlaceByCode. readPsf1 adds the --charset remap for fonts without
 * a table and marks every glyph half width.
 */
#include "Psf1.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "charsets/Charsets.h"
#include "formats/PsfCodeTable.h"
#include "formats/io/FontInput.h"
#include "formats/io/LittleEndian.h"
#include "glyphs/CellPlacer.h"
#include "glyphs/CharsetMapping.h"

namespace velmo::formats {

namespace {

// The two signature bytes LooksLikePsf1 compares; the mode byte and the glyph height follow them.
constexpr unsigned char Magic[2] = {0x36, 0x04};
constexpr std::size_t HeaderSize = 4;
constexpr unsigned Mode512 = 0x01;
constexpr unsigned ModeHasTable = 0x02;
constexpr unsigned ModeHasSequences = 0x04;  // implies a table
// Modes 6 and 7 were never defined; console tools refuse them too.
constexpr unsigned MaxMode = 0x05;
// Ends one glyph's list of codes in the Unicode table.
constexpr std::uint16_t TableSeparator = 0xFFFF;
// Opens a sequence inside a glyph's list; the entries after it, up to the separator, are not
// single codes.
constexpr std::uint16_t SequenceStart = 0xFFFE;

[[noreturn]] void fail(const std::string& what) {
    throw glyphs::FormatError(what);
}

}  // namespace

bool LooksLikePsf1(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == Magic[0] &&
           static_cast<unsigned char>(bytes[1]) == Magic[1];
}

glyphs::GlyphTable ReadPsf1(std::string_view bytes, bool clip) {
    if (!LooksLikePsf1(bytes)) fail("not a PSF1 font (no PSF1 signature)");
    if (bytes.size() < HeaderSize) fail("truncated PSF1 header");
    const unsigned mode = static_cast<unsigned char>(bytes[2]);
    const std::size_t height = static_cast<unsigned char>(bytes[3]);
    if (mode > MaxMode)
        fail("bad PSF1 mode byte " + std::to_string(mode) + " (0 to 5 are defined)");
    if (height == 0) fail("glyphs of no rows (a height of 0 in the header)");
    // Example: mode 3 (512 glyphs with a table) and height 16 need 4 + 512 * 16 = 8196 bytes
    // before the table.
    const std::size_t count = (mode & Mode512) ? 512 : 256;
    const std::size_t glyphsEnd = HeaderSize + count * height;
    if (bytes.size() < glyphsEnd)
        fail("truncated: " + std::to_string(count) + " glyphs of " + std::to_string(height) +
             " bytes need " + std::to_string(glyphsEnd) + " bytes, the file has " +
             std::to_string(bytes.size()));

    // Glyph g is height one-byte rows starting g * height bytes after the header, read from a
    // pointer into bytes.
    const auto glyph = [&](std::size_t g) {
        return glyphs::MonoBitmap{
            reinterpret_cast<const std::uint8_t*>(bytes.data()) + HeaderSize + g * height, 8,
            int(height), 1};
    };
    glyphs::GlyphTable table;
    table.source.glyphWidth = 8;
    table.source.glyphHeight = int(height);
    table.source.glyphCount = count;
    glyphs::CellPlacer placer(table, clip);
    // Without a table every glyph is placed at its own index, so a 512-glyph font fills codes 0 to
    // 511.
    if (!(mode & (ModeHasTable | ModeHasSequences))) {
        for (std::size_t g = 0; g < count; ++g) placer.place(unsigned(g), glyph(g), 0, 0);
        return table;
    }
    // The glyph of each code, the last entry naming a code winning.
    std::vector<std::uint32_t> glyphOf(std::size_t(font::MaxSymbolCount), NoGlyph);
    std::size_t at = glyphsEnd;
    // The table holds one list of 16-bit entries per glyph, in glyph order, each list ending at a
    // separator. A file that ends before the last glyph's separator is refused.
    for (std::size_t g = 0; g < count; ++g) {
        bool inSequence = false;
        for (;;) {
            if (at + 2 > bytes.size())
                fail("truncated Unicode table at glyph " + std::to_string(g));
            const std::uint16_t entry = Uint16At(bytes, at);
            at += 2;
            if (entry == TableSeparator) break;
            if (entry == SequenceStart) {
                inSequence = true;  // what follows up to the separator has no single glyph
                continue;
            }
            // A later glyph naming the same code overwrites the earlier one.
            if (!inSequence) glyphOf[entry] = std::uint32_t(g);
        }
    }
    PlaceByCode(placer, glyphOf, [&](std::uint32_t g) { return glyph(g); });
    return table;
}

namespace {

// After ReadPsf1 has validated the header, the mode byte is read again from the raw input to
// refuse --charset for a font whose table already gives its codes.
glyphs::GlyphTable readPsf1(FontInput& input, const ReadOptions& options) {
    glyphs::GlyphTable table = ReadPsf1(input.whole(), options.clip);
    if (options.charset) {
        if (input.whole().size() > 2 &&
            (static_cast<unsigned char>(input.whole()[2]) & (ModeHasTable | ModeHasSequences)))
            throw glyphs::FormatError(
                "its Unicode table gives its codes; --charset serves a font without one");
        table = glyphs::RemapCodes(table, glyphs::RequireCharsetNamed(*options.charset));
    }
    table.setEveryWidth(glyphs::GlyphTable::Width::Half);  // PSF1 glyphs are 8 wide
    return table;
}

constexpr std::string_view Names[] = {"psf1"};
constexpr std::string_view Extensions[] = {"psf", "psfu"};

}  // namespace

// This row gives no write function and takes its codes from the file's own table.
extern constinit const FormatRow Psf1Format = {
    .names = Names,
    .extensions = Extensions,
    .description = "PSF1 console fonts",
    .title = "PSF1",
    .looksLike = LooksLikePsf1,
    .read = readPsf1,
    .placement = Placement::FromTop,
    .codes = CodesFrom::TheFile,
};

}  // namespace velmo::formats
