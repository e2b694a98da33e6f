#include <gtest/gtest.h>

#include <functional>

#include "formats/Psf1.h"
#include "support/Refusal.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;
using velmo::font::SymbolRecord;

namespace {

// A PSF1 font of 8 x `height` glyphs where glyph g has row 0 = g & 0xFF and its last row
// 0x80, so that every glyph is told apart and its height shows.
std::string psf1(unsigned mode, unsigned height, const std::string& table = "") {
    std::string bytes = {0x36, 0x04, char(mode), char(height)};
    const unsigned count = (mode & 1) ? 512 : 256;
    for (unsigned g = 0; g < count; ++g) {
        std::string rows(height, '\0');
        rows[0] = char(g & 0xFF);
        rows[height - 1] = char(rows[height - 1] | 0x80);
        bytes += rows;
    }
    return bytes + table;
}

std::string entries(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values) out += {char(v & 0xFF), char(v >> 8)};
    return out;
}

SymbolRecord expected(unsigned g, unsigned height) {
    SymbolRecord record;
    for (int column = 0; column < 8; ++column)
        if ((g & 0xFF) >> (7 - column) & 1) record.setPixel(column, 0);
    record.setPixel(0, int(height) - 1);
    return record;
}

std::string refusal(const std::string& bytes) {
    try {
        named("f.psf", [&] { return ReadPsf1(bytes); });
    } catch (const FormatError& error) {
        return error.what();
    }
    return "(accepted)";
}

}  // namespace

TEST(Psf1, WithoutATableGlyphIIsCodeIAtTheTopLeftOfTheCell) {
    for (const auto& [mode, count, height] : {std::tuple{0u, 256u, 16u}, {1u, 512u, 8u}}) {
        const GlyphTable table = named("f.psf", [&] { return ReadPsf1(psf1(mode, height)); });
        ASSERT_EQ(table.size(), count);
        EXPECT_EQ(table.record(0x41), expected(0x41, height));
        EXPECT_EQ(table.record(count - 1), expected(count - 1, height));
    }
}

TEST(Psf1, TheUnicodeTableGivesTheCodesAndSkipsSequences) {
    // Glyph 0: U+0410 and U+0041; glyph 1: U+00C5, then a sequence A + ring that has no single
    // code; every other glyph: no code.
    std::string table = entries({0x0410, 0x0041, 0xFFFF, 0x00C5, 0xFFFE, 0x0041, 0x030A, 0xFFFF});
    for (int g = 2; g < 256; ++g) table += entries({0xFFFF});
    for (unsigned mode : {2u, 4u}) {
        const GlyphTable font = named("f.psf", [&] { return ReadPsf1(psf1(mode, 16, table)); });
        EXPECT_EQ(font.record(0x410), expected(0, 16));
        EXPECT_EQ(font.record(0x41), expected(0, 16));
        EXPECT_EQ(font.record(0xC5), expected(1, 16));
        EXPECT_FALSE(font.isDefined(0x30A)) << "a code inside a sequence";
        EXPECT_FALSE(font.isDefined(1));
        EXPECT_EQ(font.size(), 0x411u);
    }
}

TEST(Psf1, TallGlyphsAreKeptWhenTheirInkFitsElseLeftOutOrCut) {
    // 18 rows: every glyph has ink in its last row, below the cell, but 0x41, whose last row
    // is blanked here.
    std::string bytes = psf1(0, 18);
    bytes[4 + 0x41 * 18 + 17] = 0;
    const GlyphTable leftOut = named("f.psf", [&] { return ReadPsf1(bytes); });
    EXPECT_TRUE(leftOut.isDefined(0x41));
    EXPECT_FALSE(leftOut.isDefined(0x42));
    EXPECT_EQ(leftOut.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting), 255u);
    EXPECT_EQ(leftOut.report[velmo::glyphs::ReadReport::Kind::NotFitting].firstCodes.front(), 0u);
    EXPECT_FALSE(leftOut.report.clipped);

    const GlyphTable cut = named("f.psf", [&] { return ReadPsf1(bytes, true); });
    EXPECT_EQ(cut.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting), 255u);
    EXPECT_TRUE(cut.report.clipped);
    SymbolRecord top;  // glyph 0x42 without its 18th row
    top.setPixel(1, 0);
    top.setPixel(6, 0);
    EXPECT_EQ(cut.record(0x42), top);
}

TEST(Psf1, MalformedFontsAreRefusedWithTheReason) {
    EXPECT_EQ(refusal("\x36\x04\x00"), "f.psf: truncated PSF1 header");
    EXPECT_EQ(refusal(psf1(6, 16)), "f.psf: bad PSF1 mode byte 6 (0 to 5 are defined)");
    EXPECT_EQ(refusal(psf1(0, 16).substr(0, 3000)),
              "f.psf: truncated: 256 glyphs of 16 bytes need 4100 bytes, the file has 3000");
    EXPECT_EQ(refusal(psf1(2, 16, entries({0x41, 0xFFFF}))),
              "f.psf: truncated Unicode table at glyph 1");
    std::string empty = psf1(0, 16);
    empty[3] = 0;
    EXPECT_EQ(refusal(empty), "f.psf: glyphs of no rows (a height of 0 in the header)");
}
