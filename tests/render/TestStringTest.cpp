/*
 * Renders test strings as a grey strip: each character advances by the given width, a later glyph
 * covers an earlier one's overlap, and a code beyond the font is MissingGrey; scale multiplies
 * pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/TestString.h"
#include "support/FormatFixtures.h"

using namespace velmo::glyphs;
using namespace velmo::render;
using namespace velmo::testing;

TEST(TestString, SetsCellsAsTheEditorsPreviewDoes) {
    GlyphTable table;
    table.define(0x41) = glyph({"################"});
    table.define(0x42) = glyph({"#"});
    const auto at8 = RenderTestString(table, u"AB\u044F", 8, 1);
    // Two 8-pixel advances, then a final 16-column cell: 32.
    ASSERT_EQ(at8.width, 8 * 2 + 16);
    ASSERT_EQ(at8.height, 16);
    const auto pixel = [&](const GrayImage& image, int x, int y) {
        return image.pixels[std::size_t(y * image.width + x)];
    };
    EXPECT_EQ(pixel(at8, 7, 0), 255) << "A's left half";
    EXPECT_EQ(pixel(at8, 8, 0), 255) << "B's first column covers A's ninth";
    EXPECT_EQ(pixel(at8, 9, 0), 0);
    EXPECT_EQ(pixel(at8, 16, 0), MissingGrey) << "я is beyond the font";
    const auto scaled = RenderTestString(table, u"A", 16, 2);
    EXPECT_EQ(scaled.width, 32);
    // At scale 2, A's single ink row fills strip rows 0 and 1, leaving row 2 blank.
    EXPECT_EQ(pixel(scaled, 31, 1), 255);
    EXPECT_EQ(pixel(scaled, 31, 2), 0);
    EXPECT_EQ(Utf16Of("A\xF0\x9F\x98\x80"), (std::u16string{u'A', 0xD83D, 0xDE00}));
    EXPECT_THROW(Utf16Of("\xFF"), FormatError);
}
