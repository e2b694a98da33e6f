// Raw bitmap dumps: glyph after glyph of whole-byte rows, in code page 437, the cell told by the
// name, a .rom's length or --cell.

#include <gtest/gtest.h>

#include <string>

#include "formats/FontFormats.h"
#include "formats/RawDump.h"
#include "support/FormatFixtures.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// 256 glyphs of 8 x rows, glyph i's first row the byte i and its last 0xFF: every glyph tells
// its place.
std::string dump(int rows) {
    std::string bytes;
    for (int glyph = 0; glyph < 256; ++glyph) {
        bytes += char(glyph);
        bytes += std::string(std::size_t(rows - 2), '\0');
        bytes += '\xFF';
    }
    return bytes;
}

// Glyph i of a dump as it lands in the cell: its byte on row 0, a full row at the last.
velmo::font::SymbolRecord glyphOf(unsigned byte, int rows) {
    std::vector<std::string> art(std::size_t(rows), std::string(8, '.'));
    for (int column = 0; column < 8; ++column)
        if (byte >> (7 - column) & 1) art[0][std::size_t(column)] = '#';
    art[std::size_t(rows - 1)] = "########";
    return glyph(art);
}

}  // namespace

TEST(RawDump, TheCellComesFromTheNameTheLengthOrCell) {
    TempDir dir;
    const struct {
        std::string name;
        int rows;
        ReadOptions options;
    } cases[] = {
        {"EGA.F08", 8, {}},    {"ega.f14", 14, {}},      {"vga.f16", 16, {}},
        {"video.rom", 14, {}}, {"video.rom.gz", 16, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = dump(c.rows);
        spit(dir.file(c.name), bytes);
        if (c.name.ends_with(".gz")) {
            ASSERT_TRUE(run("gzip -c " + dir.file(c.name) + " > " + dir.file("x") + " && mv " +
                            dir.file("x") + " " + dir.file(c.name)));
        }
        const GlyphTable table = ReadFont(dir.file(c.name), std::nullopt);
        EXPECT_EQ(table.source.format, "raw");
        EXPECT_EQ(table.source.glyphHeight, c.rows);
        // CP437: 0x41 is A, 0x9A is Ü, 0xE1 ß, 0xB0 the light shade ░.
        for (const auto& [byte, code] : {std::pair{0x41u, 0x41u}, std::pair{0x9Au, 0xDCu},
                                         std::pair{0xE1u, 0xDFu}, std::pair{0xB0u, 0x2591u}}) {
            ASSERT_TRUE(table.isDefined(code)) << code;
            EXPECT_EQ(table.records[code], glyphOf(byte, c.rows)) << code;
        }
        EXPECT_EQ(table.widthOf(0x41), GlyphTable::Width::Half);
    }
    // A file of any name, with --from raw and --cell; a 16-wide cell takes two bytes a row.
    spit(dir.file("font.bin"), std::string(2 * 16 * 3, '\x80'));
    ReadOptions wide;
    wide.own.setSize("--cell", 16, 16);
    const GlyphTable table = ReadFont(dir.file("font.bin"), FormatNamed("raw"), wide);
    EXPECT_EQ(table.records[1], glyph(std::vector<std::string>(16, "#.......#.......")));
    EXPECT_EQ(table.widthOf(1), GlyphTable::Width::Full);
}

TEST(RawDump, RefusesWhatTellsNoCellOrIsNoWholeGlyphs) {
    TempDir dir;
    spit(dir.file("odd.rom"), std::string(1000, '\0'));
    spit(dir.file("cut.f16"), std::string(4095, '\0'));
    EXPECT_NE(refusal([&] { ReadFont(dir.file("odd.rom"), std::nullopt); }).find("give --cell WxH"),
              std::string::npos);
    EXPECT_NE(refusal([&] {
                  ReadFont(dir.file("cut.f16"), std::nullopt);
              }).find("4095 bytes are no whole glyphs of 8 x 16 (16 bytes each)"),
              std::string::npos);
    // 512 glyphs: the code page gives the first 256 a code, the rest are counted.
    const GlyphTable table = ReadRawDump(dump(16) + dump(16), 8, 16);
    EXPECT_EQ(table.report.countOf(ReadReport::Kind::Unmapped), 256u);
}
