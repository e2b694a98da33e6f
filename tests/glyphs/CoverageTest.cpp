// The one rule of what a font draws, shared by coverage, complete, merge --fill and info.

#include <gtest/gtest.h>

#include "glyphs/Coverage.h"

using namespace velmo::glyphs;

TEST(Covers, InkOrABlankThatUnicodeExpectsBlank) {
    GlyphTable table;
    table.define(U'A').setPixel(3, 4);
    for (const char32_t blank : {U'B', U' ', U'\u00A0', U'\u200B', U'\u2800'}) table.define(blank);
    const struct {
        char32_t code;
        bool covered;
    } cases[] = {
        {U'A', true},      {U'B', false},     {U' ', true},  {U'\u00A0', true},
        {U'\u200B', true}, {U'\u2800', true}, {U'C', false}, {U'\uFFFF', false},
    };
    for (const auto& c : cases) EXPECT_EQ(Covers(table, c.code), c.covered) << unsigned(c.code);
}
