/*
 * Tests Compose, which copies glyphs of OTHER into BASE under ComposeOptions (code ranges, fill, a
 * vertical move) and returns a ReadReport, and tests PadRecords. BASE is built either as a record
 * file, whose source flag makes every code below its size defined, or as another format. Each rule
 * is checked for how far the table grows and for which of the new codes become defined.
 */
#include <gtest/gtest.h>

#include <vector>

#include "glyphs/Compose.h"
#include "support/FormatFixtures.h"

using namespace velmo::glyphs;
using namespace velmo::testing;
using velmo::font::SymbolRecord;

namespace {

const std::vector<std::string> Dot = {"#"};

// A font of `count` glyphs, each the dot; a record file when asked.
GlyphTable dots(unsigned count, bool recordFile) {
    GlyphTable table;
    for (unsigned code = 0; code < count; ++code) table.define(code) = glyph(Dot);
    // This flag makes the table a record file, so growing it defines the added codes as blank.
    table.source.everyCodeBelowCount = recordFile;
    return table;
}

GlyphTable other() {
    GlyphTable table;
    table.define(2) = glyph(Wide);
    table.define(6) = glyph(Narrow);
    table.define(9) = glyph(Wide);
    return table;
}

// Composes other into base and counts the glyphs taken: the codes whose glyph is now
// other's where it was not before.
std::size_t composeCountingTaken(GlyphTable& base, const GlyphTable& other,
                                 const ComposeOptions& options) {
    // The copy is taken first because Compose changes base in place.
    const GlyphTable before = base;
    Compose(base, other, options);
    std::size_t taken = 0;
    for (unsigned code = 0; code < base.size() && code < other.size(); ++code) {
        // A code counts as taken only if BASE lacked it or its record changed, so a code where
        // BASE already held OTHER's exact glyph is not counted.
        const bool had = code < before.size() && before.isDefined(code) &&
                         before.record(code) == base.record(code);
        if (other.isDefined(code) && base.record(code) == other.record(code) && !had) ++taken;
    }
    return taken;
}

}  // namespace

TEST(Compose, ARangeTakesWhatOtherDefinesAndARecordFileGrowsWithBlankGlyphs) {
    GlyphTable base = dots(4, true);
    // The range 2 to 7 holds OTHER's codes 2 and 6, and 9 lies outside it, so 2 glyphs are taken.
    EXPECT_EQ(composeCountingTaken(base, other(), {{{2, 7}}}), 2u);
    ASSERT_EQ(base.size(), 8u) << "to the range's end";
    EXPECT_EQ(base.record(1), glyph(Dot));
    EXPECT_EQ(base.record(2), glyph(Wide));
    EXPECT_EQ(base.record(3), glyph(Dot)) << "OTHER does not define 3";
    EXPECT_EQ(base.record(6), glyph(Narrow));
    EXPECT_EQ(base.record(5), SymbolRecord{});
    EXPECT_TRUE(base.isDefined(5)) << "a record file holds every code below its count";

    // A font of another format gains only the glyphs taken: its gaps stay free.
    GlyphTable hex = dots(4, false);
    Compose(hex, other(), {{{2, 7}}});
    EXPECT_EQ(hex.size(), 8u);
    EXPECT_FALSE(hex.isDefined(5));
    EXPECT_FALSE(hex.isDefined(7));
    EXPECT_TRUE(hex.isDefined(6));
}

TEST(Compose, WithoutARangeEveryCodeOfOtherAndSeveralRangesEach) {
    GlyphTable all = dots(4, true);
    // With no range, codes 2, 6 and 9 are taken and BASE grows from 4 codes to 10.
    EXPECT_EQ(composeCountingTaken(all, other(), {}), 3u);
    ASSERT_EQ(all.size(), 10u) << "to the last code taken";
    EXPECT_EQ(all.record(9), glyph(Wide));
    EXPECT_TRUE(all.isDefined(7));

    GlyphTable two = dots(4, false);
    // Code 2 falls in the first range and 9 in the second, while 6 is in neither.
    EXPECT_EQ(composeCountingTaken(two, other(), {{{0, 2}, {9, 9}}}), 2u);
    EXPECT_EQ(two.record(2), glyph(Wide));
    EXPECT_EQ(two.record(9), glyph(Wide));
    EXPECT_FALSE(two.isDefined(6));

    GlyphTable none;
    EXPECT_EQ(composeCountingTaken(none, GlyphTable{}, {}), 0u);
    EXPECT_EQ(none.size(), 0u);
}

TEST(Compose, FillTakesOnlyTheCodesBaseDoesNotDefine) {
    GlyphTable base;
    base.define(2) = glyph(Dot);
    base.define(7) = glyph(Dot);
    ComposeOptions fill;
    fill.fill = true;
    // BASE defines 2 itself, so only 6 and 9 are taken.
    EXPECT_EQ(composeCountingTaken(base, other(), fill), 2u);
    EXPECT_EQ(base.record(2), glyph(Dot)) << "BASE's own glyph stays";
    EXPECT_EQ(base.record(6), glyph(Narrow));
    EXPECT_EQ(base.record(9), glyph(Wide));
    EXPECT_FALSE(base.isDefined(5));

    // A record file defines every code below its count, blank ones too.
    GlyphTable records = dots(8, true);
    records.recordToChange(6) = SymbolRecord{};
    // Code 6 is blank but still defined in a record file, so fill takes only 9.
    EXPECT_EQ(composeCountingTaken(records, other(), fill), 1u);
    EXPECT_EQ(records.record(6), SymbolRecord{});
}

TEST(Compose, AMoveLiftsEachGlyphWhoseInkStaysInTheCell) {
    GlyphTable fallback;
    fallback.define(0x41) = glyph({"", "", "", "..#", ".#.#"});
    fallback.define(0x42) = glyph({"", "#"});  // ink on row 1: two rows up leaves the cell
    fallback.define(0x43) =
        glyph({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "###"});
    GlyphTable base;
    ComposeOptions up;
    // A negative move lifts glyphs, so -2 carries the ink of 0x41 from rows 3 and 4 up to rows 1
    // and 2.
    up.move = -2;
    const ReadReport report = Compose(base, fallback, up);
    EXPECT_EQ(base.record(0x41), glyph({"", "..#", ".#.#"}));
    EXPECT_EQ(base.record(0x42), glyph({"", "#"})) << "stays where it is";
    // The ink of 0x43 moves from row 15 to row 13.
    EXPECT_EQ(base.record(0x43),
              glyph({"", "", "", "", "", "", "", "", "", "", "", "", "", "###"}));
    EXPECT_EQ(report.countOf(velmo::glyphs::ReadReport::Kind::NotMoved), 1u);
    EXPECT_EQ(report.operator[](velmo::glyphs::ReadReport::Kind::NotMoved).firstCodes,
              std::vector<unsigned>{0x42});

    ComposeOptions down;
    // Moving down by 1 would push the ink of 0x43 from row 15 to row 16, outside the cell, while
    // 0x42 goes from row 1 to row 2.
    down.move = 1;
    GlyphTable lowered;
    EXPECT_EQ(Compose(lowered, fallback, down)
                  .
                  operator[](velmo::glyphs::ReadReport::Kind::NotMoved)
                  .firstCodes,
              std::vector<unsigned>{0x43});
    EXPECT_EQ(lowered.record(0x42), glyph({"", "", "#"}));
}

TEST(Compose, PaddingGrowsToTheCountAndNeverCuts) {
    GlyphTable records = dots(3, true);
    // Padding 3 records to 6 adds codes 3 to 5 as defined blanks.
    EXPECT_TRUE(PadRecords(records, 6));
    EXPECT_EQ(records.size(), 6u);
    EXPECT_TRUE(records.isDefined(5));
    EXPECT_EQ(records.record(5), SymbolRecord{});
    // A count below the size returns false and leaves the table as it is.
    EXPECT_FALSE(PadRecords(records, 5));
    EXPECT_EQ(records.size(), 6u);
    GlyphTable hex = dots(3, false);
    // Outside a record file, padding still returns true but leaves the added codes undefined.
    EXPECT_TRUE(PadRecords(hex, 6));
    EXPECT_FALSE(hex.isDefined(4));
}
