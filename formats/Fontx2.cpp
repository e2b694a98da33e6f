/*
 * Reads a FONTX2 font held whole in memory into a glyph table. ReadFontx2 checks the 17-byte
 * header and builds a list of code blocks: a single block 0 to 0xFF for a single-byte font, or the
 * block table after the header for Shift JIS. It then checks the file holds every glyph the blocks
 * call for, and walks the blocks in order. Each code is mapped through the character set to
 * Unicode, and its bitmap is placed at the top left of its cell. readFontx2 adapts this to the
 * format table's read signature, and LooksLikeFontx2 tests only the six-byte signature.
 */
#include "formats/Fontx2.h"

#include <cstdint>
#include <string>
#include <vector>

#include "charsets/Charsets.h"
#include "font/AtlasGeometry.h"
#include "font/CodeText.h"
#include "formats/io/FontInput.h"
#include "formats/io/LittleEndian.h"
#include "glyphs/CellPlacer.h"
#include "glyphs/CharsetMapping.h"

namespace velmo::formats {

namespace {

// The header: "FONTX2", an 8-byte name, the width, the height and the code type.
constexpr std::size_t NameAt = 6, NameSize = 8, WidthAt = 14, HeightAt = 15, TypeAt = 16;
// The header ends with the code type byte; a Shift JIS font follows it with a one-byte block count
// and four bytes per block.
constexpr std::size_t HeaderSize = 17;
constexpr int SingleByte = 0, ShiftJis = 1;

[[noreturn]] void fail(const std::string& what) {
    throw glyphs::FormatError(what);
}

unsigned byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::string nameOf(std::string_view bytes) {
    std::string name(bytes.substr(NameAt, NameSize));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

glyphs::GlyphTable readFontx2(FontInput& input, const ReadOptions& options) {
    return ReadFontx2(input.whole(), options.clip, options.charset);
}

constexpr std::string_view Names[] = {"fontx2"};
// Most are named .fnt, as Windows fonts are: the signature tells them apart.
constexpr std::string_view Extensions[] = {"fnt"};

}  // namespace

bool LooksLikeFontx2(std::string_view start) {
    return start.substr(0, 6) == "FONTX2";
}

glyphs::GlyphTable ReadFontx2(std::string_view bytes, bool clip,
                              const std::optional<std::string>& charset) {
    // Both the length and the signature are checked before any header byte is read, so the byteAt
    // calls below stay in bounds.
    if (bytes.size() < HeaderSize || !LooksLikeFontx2(bytes))
        fail("no FONTX2 header (17 bytes from \"FONTX2\")");
    // Each dimension is one byte, so after the zero check it lies in 1 to 255.
    const int width = int(byteAt(bytes, WidthAt)), height = int(byteAt(bytes, HeightAt));
    const int type = int(byteAt(bytes, TypeAt));
    if (width == 0 || height == 0)
        fail("glyphs are " + std::to_string(width) + " x " + std::to_string(height));
    if (type != SingleByte && type != ShiftJis)
        fail("code type " + std::to_string(type) +
             " is neither 0 (single bytes) nor 1 (Shift JIS)");
    // Rows are padded to whole bytes: a width of 12 gives a pitch of 2, and a height of 16 then
    // gives 32 bytes per glyph.
    const std::size_t pitch = std::size_t(width + 7) / 8;
    const std::size_t glyphBytes = pitch * std::size_t(height);

    // The codes of the glyphs, in the order they follow.
    struct Block {
        unsigned first, last;
    };
    std::vector<Block> blocks;
    std::size_t glyphsAt = HeaderSize;
    if (type == SingleByte) {
        blocks.push_back({0, 0xFF});
    } else {
        // The count byte sits just past the fixed header.
        if (bytes.size() < HeaderSize + 1) fail("cut short before its count of code blocks");
        const std::size_t count = byteAt(bytes, HeaderSize);
        // Glyph bitmaps begin after the count byte and its four-byte entries: 3 blocks put them at
        // 17 + 1 + 12 = 30.
        glyphsAt = HeaderSize + 1 + 4 * count;
        if (bytes.size() < glyphsAt) fail("cut short in its table of code blocks");
        for (std::size_t i = 0; i < count; ++i) {
            // Each entry is the block's first code and then its last, two bytes each.
            const unsigned first = Uint16At(bytes, HeaderSize + 1 + 4 * i);
            const unsigned last = Uint16At(bytes, HeaderSize + 3 + 4 * i);
            // A block whose first and last codes are equal holds one glyph; only a reversed block
            // fails.
            if (first > last)
                fail("code block " + std::to_string(i) + " ends (" + font::FormatHexCode(last) +
                     ") before it starts (" + font::FormatHexCode(first) + ")");
            blocks.push_back({first, last});
        }
    }
    std::size_t glyphs = 0;
    // Blocks are inclusive, so a block of 0x8140 to 0x817E counts 63 glyphs.
    for (const Block& block : blocks) glyphs += block.last - block.first + 1;
    // Dividing the bytes left, rather than multiplying the glyph count by the glyph size, keeps a
    // large count from overflowing. glyphsAt is already known to be within the file.
    if ((bytes.size() - glyphsAt) / glyphBytes < glyphs)
        fail("cut short: " + std::to_string(glyphs) + " glyphs of " + std::to_string(width) +
             " x " + std::to_string(height) + " need " + std::to_string(glyphs * glyphBytes) +
             " bytes after the header, and it has " + std::to_string(bytes.size() - glyphsAt));

    glyphs::GlyphTable table;
    table.source.glyphWidth = width;
    table.source.glyphHeight = height;
    table.source.glyphCount = glyphs;
    table.source.details.emplace_back("name", nameOf(bytes));
    // glibc's Shift JIS: its single bytes are JIS X 0201 (the yen sign at 0x5C), its pairs JIS
    // X 0208.
    charsets::CodeMapper mapper(
        charset
            ? glyphs::RequireCharsetNamed(*charset)
            : charsets::Charset::Mapped(type == SingleByte ? "JIS X 0201 (Shift JIS)" : "Shift JIS",
                                        "SJIS", charsets::Charset::Form::DoubleByte));
    glyphs::CellPlacer placer(table, clip);
    const auto* rows = reinterpret_cast<const std::uint8_t*>(bytes.data()) + glyphsAt;
    std::size_t glyph = 0;
    // glyph counts up for every code, mapped or not, so each bitmap is read at its position in the
    // file even when earlier codes have no Unicode.
    for (const Block& block : blocks)
        for (unsigned code = block.first; code <= block.last; ++code, ++glyph)
            if (const auto unicode = mapper.map(code))
                placer.place(*unicode,
                             glyphs::MonoBitmap{rows + glyph * glyphBytes, width, height, pitch}, 0,
                             0);
    glyphs::ReportMapping(mapper, table);
    // Every glyph gets the same width, taken from the font's column count.
    table.setEveryWidth(glyphs::GlyphTable::WidthOfColumns(width));
    return table;
}

extern constinit const FormatRow Fontx2Format = {
    .names = Names,
    .extensions = Extensions,
    .description = "FONTX2, the Japanese DOS fonts: single bytes (JIS X 0201) or Shift JIS",
    .title = "FONTX2",
    .looksLike = LooksLikeFontx2,
    .read = readFontx2,
    .placement = Placement::FromTop,
    .codes = CodesFrom::TheFile,
};

}  // namespace velmo::formats
