// Putting a glyph bitmap of any size into the 16 x 16 cell: copied where its ink fits, else
// left out (its code freed for a fallback) or cut with clip, and counted either way.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "glyphs/CellPlacer.h"

using namespace velmo::glyphs;
using velmo::font::SymbolRecord;

namespace {

// A bitmap of rows of one byte each, 8 wide.
MonoBitmap bitmapOf(const std::vector<std::uint8_t>& rows) {
    return {rows.data(), 8, int(rows.size()), 1};
}

}  // namespace

TEST(CellPlacer, FitsWhatLiesInsideAndSaysWhenInkLeavesTheCell) {
    const std::vector<std::uint8_t> rows = {0x81, 0x00, 0x18};
    const CellGlyph inside = CellPlacer::Fit(bitmapOf(rows), 8, 13);
    EXPECT_TRUE(inside.fits);
    EXPECT_TRUE(inside.record.pixel(8, 13));
    EXPECT_TRUE(inside.record.pixel(15, 13));
    EXPECT_TRUE(inside.record.pixel(11, 15));
    EXPECT_FALSE(inside.record.pixel(8, 14));
    // One column too far right, one row too low, one too high, far outside: each loses ink.
    for (const auto& [left, top] :
         std::vector<std::pair<int, int>>{{9, 0}, {0, 14}, {0, -1}, {-100000, 0}, {0, 1 << 20}}) {
        const CellGlyph cut = CellPlacer::Fit(bitmapOf(rows), left, top);
        EXPECT_FALSE(cut.fits) << left << " " << top;
    }
    // Blank rows may lie outside: only ink counts.
    EXPECT_TRUE(CellPlacer::Fit(bitmapOf({0x00, 0x00, 0x18}), 0, -2).fits);
    // Padding bits past a bitmap's width are no pixels.
    const std::vector<std::uint8_t> padded = {0xFF};
    EXPECT_TRUE(CellPlacer::Fit({padded.data(), 3, 1, 1}, 13, 0).fits);
}

TEST(CellPlacer, LeavesOutOrCutsAndCountsWhatDoesNotFit) {
    const std::vector<std::uint8_t> rows = {0xFF, 0xFF};
    GlyphTable leftOut;
    CellPlacer placer(leftOut, false);
    placer.place('A', bitmapOf(rows), 0, 0);
    EXPECT_TRUE(leftOut.isDefined('A'));
    placer.place('A', bitmapOf(rows), 0, 15);  // a later glyph of the code, not fitting
    EXPECT_FALSE(leftOut.isDefined('A')) << "the code is free for a fallback";
    EXPECT_EQ(leftOut.record('A'), SymbolRecord{});
    placer.leaveOutTooLarge('B');
    EXPECT_EQ(leftOut.report.countOf(ReadReport::Kind::NotFitting), 2u);
    EXPECT_EQ(leftOut.report.countOf(ReadReport::Kind::TooLargeToCut), 1u);
    EXPECT_EQ(leftOut.report[ReadReport::Kind::NotFitting].firstCodes,
              (std::vector<unsigned>{'A', 'B'}));

    GlyphTable cut;
    CellPlacer cutter(cut, true);
    cutter.place('A', bitmapOf(rows), 0, 15);
    cutter.leaveOutTooLarge('B');
    ASSERT_TRUE(cut.isDefined('A'));
    EXPECT_TRUE(cut.record('A').pixel(0, 15));
    EXPECT_FALSE(cut.isDefined('B')) << "too large to cut";
    EXPECT_TRUE(cut.report.clipped);
    EXPECT_EQ(cut.report.leftOut(), 1u);
}
