/*
 * Checks that MergeRange copies every code the other table defines from 2 to 7 inclusive, keeps
 * base codes the other lacks, and pads the base with blank but defined codes up to the range's
 * end. It also checks that DifferingCodes and SideBySide report where two tables part.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FormatFixtures.h"
#include "formats/Compare.h"

using namespace velmo::formats;
using namespace velmo::testing;
using velmo::font::SymbolRecord;

TEST(Compare, MergeTakesTheRangeAndExtendsTheBase) {
    GlyphTable base;
    for (unsigned code = 0; code < 4; ++code) base.define(code) = glyph({"#"});
    GlyphTable other;
    other.define(2) = glyph(Wide);
    other.define(6) = glyph(Narrow);
    other.define(9) = glyph(Wide);
    MergeRange(base, other, 2, 7);
    ASSERT_EQ(base.size(), 8u);
    EXPECT_EQ(base.records[1], glyph({"#"}));
    EXPECT_EQ(base.records[2], glyph(Wide));
    EXPECT_EQ(base.records[3], glyph({"#"})) << "OTHER does not define 3";
    EXPECT_EQ(base.records[5], SymbolRecord{}) << "blank extension";
    EXPECT_TRUE(base.isDefined(5));
    EXPECT_EQ(base.records[6], glyph(Narrow));

    EXPECT_EQ(DifferingCodes(base, base), std::vector<unsigned>{});
    GlyphTable shorter = base;
    shorter.records.resize(6);
    shorter.defined.resize(6);
    EXPECT_EQ(DifferingCodes(base, shorter), std::vector<unsigned>{6}) << "7 is blank in both";
    // Code 6's row is drawn beside the shorter table's blank one, with carets under the columns
    // that differ.
    EXPECT_NE(SideBySide(base, shorter, 6).find("\n...##........... | ................ |    ^^\n"),
              std::string::npos);
}
