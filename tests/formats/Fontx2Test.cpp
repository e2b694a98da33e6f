// FONTX2, the Japanese DOS fonts: fixtures written here from known glyphs, single-byte and
// Shift JIS, their codes as glibc's Shift JIS gives them.

#include <gtest/gtest.h>

#include <string>

#include "formats/FontFormats.h"
#include "formats/Fontx2.h"
#include "support/FormatFixtures.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// The 17-byte FONTX2 header holds the signature and an 8-byte name, then width, height and code
// type as single bytes. These tests use code type 0 for single-byte fonts and 1 for Shift JIS.
std::string header(int width, int height, int type) {
    return std::string("FONTX2") + "TEST    " + char(width) + char(height) + char(type);
}

// Little-endian 16-bit value, the form the code-block table uses for its bounds.
std::string word(unsigned value) {
    return {char(value & 0xFF), char(value >> 8)};
}

// Glyph k, 8 or 16 wide: its first row the byte k + 1 (each byte of it), its last row full.
std::string glyphBytes(unsigned k, int width, int height) {
    // Rows are padded to whole bytes: 8 wide gives a pitch of 1 and 16 wide a pitch of 2, so a 16
    // x 16 glyph takes 32 bytes.
    const std::size_t pitch = std::size_t(width + 7) / 8;
    std::string rows(pitch * std::size_t(height), '\0');
    for (std::size_t i = 0; i < pitch; ++i) {
        rows[i] = char(k + 1);
        rows[rows.size() - 1 - i] = '\xFF';
    }
    return rows;
}

// The expected cell for glyphBytes(k, ...). Row 0's bit pattern of k + 1 repeats every 8 columns,
// and the last row is all ink.
velmo::font::SymbolRecord cellOf(unsigned k, int width, int height) {
    std::vector<std::string> art(std::size_t(height), std::string(std::size_t(width), '.'));
    for (int column = 0; column < width; ++column) {
        if ((k + 1) >> (7 - column % 8) & 1) art[0][std::size_t(column)] = '#';
        art[std::size_t(height - 1)][std::size_t(column)] = '#';
    }
    return glyph(art);
}

}  // namespace

// Code type 0 stores 256 glyphs of 16 bytes in byte order, and glyph k is found at its byte's
// Unicode code rather than at k.
TEST(Fontx2, ASingleByteFontTakesGlibcsShiftJisCodes) {
    std::string bytes = header(8, 16, 0);
    for (unsigned k = 0; k < 256; ++k) bytes += glyphBytes(k, 8, 16);
    const GlyphTable table = named("ank.fnt", [&] { return ReadFontx2(bytes); });
    // 0x5C is the yen sign, 0x7E the overline, 0xB1 the half-width katakana ｱ.
    for (const auto& [byte, code] : {std::pair{0x41u, 0x41u}, std::pair{0x5Cu, 0xA5u},
                                     std::pair{0x7Eu, 0x203Eu}, std::pair{0xB1u, 0xFF71u}}) {
        ASSERT_TRUE(table.isDefined(code)) << code;
        EXPECT_EQ(table.record(code), cellOf(byte, 8, 16)) << code;
    }
    EXPECT_EQ(table.widthOf(0x41), GlyphTable::Width::Half);
    TempDir dir;
    spit(dir.file("ANK16.FNT"), bytes);
    EXPECT_EQ(ReadFont(dir.file("ANK16.FNT"), nullptr).source.format, "fontx2");
}

TEST(Fontx2, AShiftJisFontTakesItsCodeBlocksInOrder) {
    // A count of 2 blocks follows: 0x8140 to 0x8142 is 3 codes, 0x889F to 0x88A0 is 2, so 5 glyphs
    // are stored in block order.
    std::string bytes =
        header(16, 16, 1) + char(2) + word(0x8140) + word(0x8142) + word(0x889F) + word(0x88A0);
    for (unsigned k = 0; k < 5; ++k) bytes += glyphBytes(k, 16, 16);
    const GlyphTable table = named("kanji.fnt", [&] { return ReadFontx2(bytes); });
    const std::pair<unsigned, unsigned> landed[] = {
        {0x3000, 0}, {0x3001, 1}, {0x3002, 2}, {0x4E9C, 3}, {0x5516, 4}};  // 　、。亜唖
    for (const auto& [code, k] : landed) {
        ASSERT_TRUE(table.isDefined(code)) << code;
        EXPECT_EQ(table.record(code), cellOf(k, 16, 16)) << code;
    }
    EXPECT_EQ(table.widthOf(0x4E9C), GlyphTable::Width::Full);
    EXPECT_EQ(table.source.glyphCount, 5u);
}

TEST(Fontx2, RefusesAFileCutShortOrWithABlockBackwards) {
    const std::string blocks = header(16, 16, 1) + char(1) + word(0x889F) + word(0x88A0);
    // Messages are matched as substrings. 256 glyphs of 16 bytes need 4096, far past the 100
    // given. A count of 3 blocks needs 12 bytes of bounds, but one word follows. Two 16 x 16
    // glyphs need 2 x 32 = 64 bytes, not 32.
    const std::pair<std::string, std::string> cases[] = {
        {"FONTX2", "no FONTX2 header"},
        {header(8, 16, 0) + std::string(100, '\0'), "cut short: 256 glyphs of 8 x 16 need 4096"},
        {header(8, 16, 2), "code type 2 is neither 0"},
        {header(0, 16, 0), "glyphs are 0 x 16"},
        {header(16, 16, 1) + char(3) + word(1), "cut short in its table of code blocks"},
        {header(16, 16, 1) + char(1) + word(0x88A0) + word(0x889F),
         "code block 0 ends (0x889F) before it starts (0x88A0)"},
        {blocks + std::string(32, '\0'), "cut short: 2 glyphs of 16 x 16 need 64 bytes"},
    };
    for (const auto& [bytes, message] : cases) {
        const std::string refused =
            refusal([&] { named("x.fnt", [&] { return ReadFontx2(bytes); }); });
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
}
