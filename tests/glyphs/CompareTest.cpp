/*
 * Checks that DifferingCodes reports nothing for a table against itself, and against a shorter
 * table only the codes where the longer one draws something.
 */
#include <gtest/gtest.h>

#include <vector>

#include "glyphs/Compare.h"
#include "support/FormatFixtures.h"

using namespace velmo::glyphs;
using namespace velmo::testing;
using velmo::font::SymbolRecord;

TEST(Compare, DifferingCodes) {
    GlyphTable base;
    for (unsigned code = 0; code < 8; ++code) base.define(code) = glyph({"#"});
    base.recordToChange(6) = glyph(Narrow);
    base.recordToChange(7) = SymbolRecord{};
    EXPECT_EQ(DifferingCodes(base, base), std::vector<unsigned>{});
    GlyphTable shorter;
    // Shorter stops at code 5, so codes 6 and 7 read blank there.
    for (unsigned code = 0; code < 6; ++code) shorter.define(code) = base.record(code);
    EXPECT_EQ(DifferingCodes(base, shorter), std::vector<unsigned>{6}) << "7 is blank in both";
}
