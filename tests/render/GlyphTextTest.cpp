#include <gtest/gtest.h>

#include "render/GlyphText.h"
#include "support/FormatFixtures.h"

using namespace velmo::glyphs;
using namespace velmo::render;
using namespace velmo::testing;

// A glyph as text, and two side by side with '^' under the pixels that differ; a code beyond a
// font is a blank glyph there.
TEST(GlyphText, OneGlyphAndTwoSideBySide) {
    const std::string text = GlyphText(glyph(Narrow));
    EXPECT_EQ(text.substr(0, 51), "................\n................\n...##...........\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
    GlyphTable base, shorter;
    base.define(6) = glyph(Narrow);
    shorter.define(2);
    const std::string both = SideBySide(base, shorter, 6);
    EXPECT_NE(both.find("\n...##........... | ................ |    ^^\n"), std::string::npos);
    EXPECT_EQ(both.substr(0, 36), "................ | ................\n");
    EXPECT_EQ(SideBySide(base, base, 6).find('^'), std::string::npos);
}
