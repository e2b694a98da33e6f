/*
 * Reads and writes PSF2 console fonts. ReadPsf2 validates the 32-byte header of little-endian
 * words, then places glyphs with a CellPlacer. Without a Unicode table glyph i goes to code i;
 * with one, the UTF-8 codes that follow the glyphs are collected into a code-to-glyph array and
 * placed through PlaceByCode. Glyphs or codes that do not fit in 65536 codes are counted in the
 * read report instead. WritePsf2 emits every defined code as a 16 x 16 glyph, followed by a table
 * that gives each glyph its own code.
 */
#include "Psf2.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "charsets/Charsets.h"
#include "charsets/TextCodes.h"
#include "formats/PsfCodeTable.h"
#include "formats/io/FontInput.h"
#include "formats/io/FontOutput.h"
#include "formats/io/LittleEndian.h"
#include "glyphs/CellPlacer.h"
#include "glyphs/CharsetMapping.h"

namespace velmo::formats {

namespace {

// The signature LooksLikePsf2 compares with the file's first four bytes.
constexpr unsigned char Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
// The bit of the header's flags word that says a Unicode table follows the glyphs.
constexpr std::uint32_t HasUnicodeTable = 1;
// The header size this code writes and the least a read header may declare; a larger declared size
// moves the glyphs further in.
constexpr std::size_t HeaderSize = 32;
constexpr std::uint32_t CodeCount = 0x10000;  // the codes a font can hold
constexpr std::uint32_t MaxGlyphSide = 1024;

// Appends value as four little-endian bytes, the form of every header word.
void putWord(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}

[[noreturn]] void fail(const std::string& what) {
    throw glyphs::FormatError(what);
}

}  // namespace

bool LooksLikePsf2(std::string_view bytes) {
    return bytes.size() >= 4 &&
           std::equal(Magic, Magic + 4, bytes.begin(),
                      [](unsigned char m, char b) { return m == static_cast<unsigned char>(b); });
}

glyphs::GlyphTable ReadPsf2(std::string_view bytes, bool clip) {
    if (!LooksLikePsf2(bytes)) fail("not a PSF2 font (no PSF2 signature)");
    if (bytes.size() < HeaderSize) fail("truncated PSF2 header");
    // Header words at offsets 8 to 28; the word at offset 4 is not used when reading.
    const std::uint32_t headerSize = Uint32At(bytes, 8);
    const std::uint32_t flags = Uint32At(bytes, 12);
    const std::uint32_t count = Uint32At(bytes, 16);
    const std::uint32_t glyphBytes = Uint32At(bytes, 20);
    const std::uint32_t height = Uint32At(bytes, 24);
    const std::uint32_t width = Uint32At(bytes, 28);
    // Larger glyphs are read (their ink may fit the cell), but not beyond any real font's size.
    if (width == 0 || height == 0 || width > MaxGlyphSide || height > MaxGlyphSide)
        fail("glyphs are " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels; a font's glyphs have 1 to " + std::to_string(MaxGlyphSide) +
             " rows and columns");
    // Rows are whole bytes: width 10 gives (10 + 7) / 8 = 2 bytes per row, so a 10 x 20 glyph must
    // declare 40 bytes.
    const std::uint32_t rowBytes = (width + 7) / 8;
    if (glyphBytes != rowBytes * height)
        fail("glyph size " + std::to_string(glyphBytes) + " does not fit " + std::to_string(width) +
             " x " + std::to_string(height) + " pixels");
    // The 32-bit count times the 32-bit glyph size is computed in 64 bits, so the product cannot
    // wrap below the file size and slip past the check.
    const std::uint64_t glyphsEnd = std::uint64_t(headerSize) + std::uint64_t(count) * glyphBytes;
    if (headerSize < HeaderSize || glyphsEnd > bytes.size())
        fail("truncated: " + std::to_string(count) + " glyphs do not fit the file");

    // Glyphs are decoded only for the codes that keep them: a font may hold millions of tiny
    // glyphs, and at most 65536 codes are kept.
    glyphs::GlyphTable table;
    table.source.glyphWidth = int(width);
    table.source.glyphHeight = int(height);
    table.source.glyphCount = count;
    glyphs::CellPlacer placer(table, clip);
    // Points at glyph g, glyphBytes apart after headerSize; it is only called for glyphs that get
    // placed.
    const auto bitmap = [&](std::uint32_t g) {
        const auto* glyph = reinterpret_cast<const std::uint8_t*>(bytes.data()) + headerSize +
                            std::size_t(g) * glyphBytes;
        return glyphs::MonoBitmap{glyph, int(width), int(height), rowBytes};
    };
    if (!(flags & HasUnicodeTable)) {
        // Only the first 65536 glyphs take codes: with 70000 glyphs, 65536 are placed and 4464 are
        // counted as beyond the last code.
        const std::uint32_t kept = std::min<std::uint32_t>(count, CodeCount);
        for (std::uint32_t g = 0; g < kept; ++g) placer.place(g, bitmap(g), 0, 0);
        table.report.add(glyphs::ReadReport::Kind::BeyondLastCode, count - kept);
        return table;
    }
    // The glyph of each code, the last entry naming a code winning.
    std::vector<std::uint32_t> glyphOf(CodeCount, NoGlyph);
    // The table starts right after the last glyph. Each glyph's list ends with a 0xFF byte, and a
    // 0xFE byte opens a sequence.
    std::size_t at = std::size_t(glyphsEnd);
    for (std::uint32_t g = 0; g < count; ++g) {
        bool inSequence = false;
        while (true) {
            if (at >= bytes.size()) fail("truncated Unicode table at glyph " + std::to_string(g));
            const auto lead = static_cast<unsigned char>(bytes[at]);
            if (lead == 0xFF) {
                ++at;
                break;
            }
            if (lead == 0xFE) {  // a combining sequence: no single code to place
                inSequence = true;
                ++at;
                continue;
            }
            // Decodes one UTF-8 character from at onward and moves at past it; a malformed
            // character fails the whole read.
            const auto code = charsets::NextCodePoint(bytes, at);
            if (!code) fail("bad UTF-8 in the Unicode table at glyph " + std::to_string(g));
            // Characters inside a sequence are still decoded, so at moves past them, but none of
            // them is given a glyph.
            if (inSequence) continue;
            // Codes of 65536 and above have no slot and are counted instead.
            if (*code < CodeCount)
                glyphOf[*code] = g;
            else
                table.report.add(glyphs::ReadReport::Kind::BeyondLastCode, 1);
        }
    }
    PlaceByCode(placer, glyphOf, bitmap);
    return table;
}

// Defined codes are collected in ascending order. Output glyph k is codes[k], and the table lists
// the codes in the same order, so each glyph reads back at its own code.
std::string WritePsf2(const glyphs::GlyphTable& table) {
    std::vector<unsigned> codes;
    for (unsigned code = 0; code < table.size(); ++code)
        if (table.isDefined(code)) codes.push_back(code);
    std::string out(reinterpret_cast<const char*>(Magic), 4);
    putWord(out, 0);  // version
    putWord(out, HeaderSize);
    putWord(out, HasUnicodeTable);
    // The glyph count is the number of defined codes, not table.size(): undefined codes get no
    // glyph.
    putWord(out, std::uint32_t(codes.size()));
    putWord(out, 32);  // bytes per glyph
    putWord(out, 16);  // height
    putWord(out, 16);  // width
    for (unsigned code : codes) {
        // Sixteen row masks per record, each written high byte first: two bytes a row, matching
        // the 32 bytes per glyph in the header.
        font::RowMask rows[16];
        font::RowsOfRecord(table.record(code), rows);
        for (const font::RowMask row : rows) {
            out += char(row >> 8);
            out += char(row & 0xFF);
        }
    }
    for (unsigned code : codes) {
        // A lone surrogate has no UTF-8 form: its glyph is kept without a code.
        if (code < 0xD800 || code > 0xDFFF) charsets::AppendUtf8(out, code);
        // Every glyph's list ends with 0xFF, even a glyph left without a code, so the table keeps
        // one list per glyph.
        out += char(0xFF);
    }
    return out;
}

namespace {

// --charset is refused when the flags word at offset 12 marks a table. Otherwise the codes are
// remapped, and widths follow the file's glyph width.
glyphs::GlyphTable readPsf2(FontInput& input, const ReadOptions& options) {
    glyphs::GlyphTable table = ReadPsf2(input.whole(), options.clip);
    if (options.charset) {
        if (input.whole().size() >= 16 && (Uint32At(input.whole(), 12) & HasUnicodeTable))
            throw glyphs::FormatError(
                "its Unicode table gives its codes; --charset serves a font without one");
        table = glyphs::RemapCodes(table, glyphs::RequireCharsetNamed(*options.charset));
    }
    table.setEveryWidth(glyphs::GlyphTable::WidthOfColumns(table.source.glyphWidth));
    return table;
}

void writePsf2(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions&) {
    output.write(WritePsf2(table));
}

constexpr std::string_view Names[] = {"psf2"};
constexpr std::string_view Aliases[] = {"psf"};
constexpr std::string_view Extensions[] = {"psf", "psfu"};

}  // namespace

// Also reached by the name psf; this format both reads and writes.
extern constinit const FormatRow Psf2Format = {
    .names = Names,
    .aliases = Aliases,
    .extensions = Extensions,
    .description = "PSF2 console fonts",
    .title = "PSF2",
    .looksLike = LooksLikePsf2,
    .read = readPsf2,
    .write = writePsf2,
    .placement = Placement::FromTop,
    .codes = CodesFrom::TheFile,
};

}  // namespace velmo::formats
