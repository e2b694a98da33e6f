/*
 * Tests the PSF2 writer and reader. A two-glyph table is written as a 32-byte header, 32-byte
 * glyphs and a UTF-8 Unicode table, and reads back unchanged. Damaged headers, sizes and tables
 * are refused with a message saying why.
 */
#include <gtest/gtest.h>

#include "formats/Psf2.h"
#include "support/FormatFixtures.h"
#include "support/Refusal.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

TEST(Psf2, RoundTripsWithItsUnicodeTable) {
    GlyphTable table;
    table.define(0x41) = glyph(Narrow);
    table.define(0x044F) = glyph(Wide);
    const std::string bytes = WritePsf2(table);
    // The size is the header, plus two glyphs of 16 rows at 2 bytes a row, plus the table entries
    // "A" and 0xFF (2 bytes) and U+044F as D1 8F followed by 0xFF (3 bytes): 101 bytes in all.
    ASSERT_EQ(bytes.size(), 32u + 2 * 32 + 2 + 3);
    EXPECT_EQ(bytes.substr(0, 4), "\x72\xB5\x4A\x86");
    // Glyph rows are big-endian, leftmost pixel in the top bit: row 2 of A is 0x1800.
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 4]), 0x18);
    EXPECT_EQ(bytes.substr(32 + 64), "A\xFF\xD1\x8F\xFF");
    const GlyphTable back = named("t.psf", [&] { return ReadPsf2(bytes); });
    EXPECT_EQ(back.record(0x41), table.record(0x41));
    EXPECT_EQ(back.record(0x044F), table.record(0x044F));
    EXPECT_FALSE(back.isDefined(0x42));
}

TEST(Psf2, MalformedFontsAreRefused) {
    GlyphTable table;
    table.define(0x41) = glyph(Narrow);
    const std::string good = WritePsf2(table);
    std::string wide = good;
    // Offset 28 holds the width field, while the glyph-size field at offset 20 still says 32.
    wide[28] = 17;  // width 17, but the glyphs still take 2 bytes a row
    std::string huge = good;
    // The height is little-endian at offset 24, so setting its second byte to 8 gives 16 + 8 x 256
    // = 2064.
    huge[25] = 8;  // height 2064
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, 20), "truncated PSF2 header"},
        {good.substr(0, 40), "truncated: 1 glyphs do not fit the file"},
        {good.substr(0, good.size() - 1), "truncated Unicode table at glyph 0"},
        {wide, "glyph size 32 does not fit 17 x 16 pixels"},
        {huge, "glyphs are 16 x 2064 pixels; a font's glyphs have 1 to 1024 rows and columns"},
        {"PSF2", "not a PSF2 font"},
    };
    for (const auto& [bytes, message] : cases) {
        const std::string refused =
            refusal([&] { named("t.psf", [&] { return ReadPsf2(bytes); }); });
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
}
