// A font's table taken from a legacy set to Unicode, and the sets a reader refuses.

#include <gtest/gtest.h>

#include "glyphs/CharsetMapping.h"
#include "support/Refusal.h"

using namespace velmo::charsets;
using namespace velmo::glyphs;
using velmo::testing::refusal;

TEST(CharsetMapping, AReaderRefusesASetItCannotMapByName) {
    const auto lao = CharsetOfRegistry("MuleLao", "1");
    ASSERT_TRUE(lao);
    EXPECT_EQ(refusal([&] { RequireMappable(*lao); }),
              "character set MuleLao-1 cannot be mapped to Unicode");
    EXPECT_EQ(refusal([&] { RequireMappable(CharsetOfWindows(2)); }),
              "character set Windows 2 cannot be mapped to Unicode");
    EXPECT_EQ(refusal([&] { RequireMappable(*CharsetOfRegistry("KOI8", "R")); }), "(accepted)");
    EXPECT_EQ(refusal([&] { RequireCharsetNamed("NO-SUCH-SET"); }),
              "iconv knows no character set 'NO-SUCH-SET'");
    EXPECT_EQ(RequireCharsetNamed("cp1251").name(), "cp1251");
}

// Each glyph goes to its Unicode code with its width; what has none is left out and counted,
// in the report and in the character-set line of info.
TEST(CharsetMapping, RemapsTheTableAndReportsWhatItLeftOut) {
    GlyphTable table;
    table.define(0x41).setPixel(0, 0);  // A
    table.define(0xC6).setPixel(1, 0);  // Ж in CP1251
    table.setWidth(0xC6, GlyphTable::Width::Half);
    table.define(0x98).setPixel(2, 0);  // no character in CP1251
    const GlyphTable remapped = RemapCodes(table, *CharsetNamed("CP1251"));
    EXPECT_TRUE(remapped.isDefined(0x41));
    ASSERT_TRUE(remapped.isDefined(0x416));
    EXPECT_EQ(remapped.record(0x416), table.record(0xC6));
    EXPECT_EQ(remapped.widthOf(0x416), GlyphTable::Width::Half);
    EXPECT_FALSE(remapped.isDefined(0xC6));
    EXPECT_FALSE(remapped.isDefined(0x98));
    EXPECT_EQ(remapped.report.countOf(ReadReport::Kind::Unmapped), 1u);
    EXPECT_EQ(remapped.report.unmappedFrom, "CP1251");
    ASSERT_EQ(remapped.source.details.size(), 1u);
    EXPECT_EQ(remapped.source.details[0].first, "character set");
    EXPECT_EQ(remapped.source.details[0].second, "CP1251 (2 codes mapped to Unicode, 1 left out)");
}
