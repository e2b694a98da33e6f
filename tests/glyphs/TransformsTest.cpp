#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "glyphs/Transforms.h"

using namespace velmo::glyphs;
using velmo::font::SymbolRecord;

namespace {

// A glyph drawn as rows of '#' (ink) and '.', `top` the cell row of the first; the cell is as
// wide as the rows (8 or 16 columns), every other row blank.
struct Drawn {
    int top;
    std::vector<std::string> rows;
};

CellRows cellOf(const Drawn& drawn) {
    CellRows glyph;
    glyph.columns = drawn.rows.empty() ? 8 : int(drawn.rows[0].size());
    for (std::size_t r = 0; r < drawn.rows.size(); ++r)
        for (std::size_t c = 0; c < drawn.rows[r].size(); ++c)
            if (drawn.rows[r][c] == '#')
                glyph.rows[std::size_t(drawn.top) + r] |= velmo::font::ColumnBit(int(c));
    return glyph;
}

// The cell as 16 rows of its columns, for readable failures.
std::vector<std::string> picture(const CellRows& glyph) {
    std::vector<std::string> rows;
    for (const auto row : glyph.rows) {
        std::string line;
        for (int c = 0; c < glyph.columns; ++c) line += row & velmo::font::ColumnBit(c) ? '#' : '.';
        rows.push_back(line);
    }
    return rows;
}

// The fixtures: a half-width glyph whose ink reaches the half cell's last column, rows 9 to 11
// (just above a baseline on row 12); a small one inside the half cell high up; a full-width
// one; a blank half-width glyph.
const Drawn AtEdge = {9, {".....#.#", ".....#.#", ".....###"}};
const Drawn Inside = {2, {"..#.....", "..##...."}};
const Drawn Wide = {14, {"#..............#", "################"}};
const Drawn Blank = {0, {"........"}};
constexpr int Baseline = 12;

const std::vector<std::string> FullBlock8(16, "########");
const std::vector<std::string> FullBlock16(16, "################");

struct Case {
    const char* what;
    Drawn glyph;
    std::function<bool(CellRows&)> apply;  // false where the glyph could not be kept whole
    Drawn expected;
    bool whole = true;
};

const auto bold = [](CellRows& g) {
    Embolden(g);
    return true;
};
const auto italic = [](int pitch) {
    return [pitch](CellRows& g) { return Italicize(g, Baseline, pitch).pitch == pitch; };
};
const auto stretch = [](int width, int height) {
    return [width, height](CellRows& g) { return Stretch(g, width, height); };
};
const auto mirror = [](CellRows& g) {
    Mirror(g);
    return true;
};
const auto flip = [](CellRows& g) {
    Flip(g);
    return true;
};
const auto invert = [](CellRows& g) {
    Invert(g);
    return true;
};
const auto outline = [](CellRows& g) { return Outline(g); };

}  // namespace

TEST(Transforms, EachKeepsTheGlyphInItsCellByItsRule) {
    const std::vector<Case> cases = {
        // At the edge the copy goes left; inside, right; a full-width glyph to column 15.
        {"bold at the edge", AtEdge, bold, {9, {"....####", "....####", "....####"}}},
        {"bold inside", Inside, bold, {2, {"..##....", "..###..."}}},
        {"bold of a full-width glyph at its edge",
         Wide,
         bold,
         {14, {"#.............##", "################"}}},
        {"bold of a blank glyph", Blank, bold, Blank},
        // Rows 9 and 10 lie 3 and 2 rows above the baseline: one column right at pitch 2,
        // none at 4; row 11 lies 1 above it. The sheared ink passes column 7 and moves back.
        {"italic at the edge", AtEdge, italic(2), {9, {".....#.#", ".....#.#", "....###."}}},
        {"italic at pitch 4", AtEdge, italic(4), AtEdge},
        // 10 and 9 rows above: 5 and 4 columns right at pitch 2, 2 and 2 at pitch 4.
        {"italic inside", Inside, italic(2), {2, {".......#", "......##"}}},
        {"italic inside at pitch 4", Inside, italic(4), {2, {"....#...", "....##.."}}},
        // Rows 14 and 15 lie 3 and 4 below the baseline: at pitch 2 they move 1 and 2 left,
        // 17 columns in all. Sheared less: at pitch 3 both move one left, and back inside.
        {"italic of a full-width glyph",
         Wide,
         italic(2),
         {14, {"#..............#", "################"}},
         false},
        {"italic of a blank glyph", Blank, italic(2), Blank},
        {"stretch 2x1 makes a half-width glyph full-width",
         AtEdge,
         stretch(2, 1),
         {9, {"..........##..##", "..........##..##", "..........######"}}},
        {"stretch 1x2 doubles rows from the top",
         Inside,
         stretch(1, 2),
         {4, {"..#.....", "..#.....", "..##....", "..##...."}}},
        {"stretch 2x2",
         Inside,
         stretch(2, 2),
         {4, {"....##..........", "....##..........", "....####........", "....####........"}}},
        {"stretch 1x2 of rows below the middle", AtEdge, stretch(1, 2), AtEdge, false},
        {"stretch 2x1 of a full-width glyph", Wide, stretch(2, 1), Wide, false},
        {"stretch 1x1", Wide, stretch(1, 1), Wide},
        {"mirror in the half cell", AtEdge, mirror, {9, {"#.#.....", "#.#.....", "###....."}}},
        {"mirror inside the half cell", Inside, mirror, {2, {".....#..", "....##.."}}},
        {"mirror of a full-width glyph",
         {0, {"##..............", "#..............."}},
         mirror,
         {0, {"..............##", "...............#"}}},
        {"flip about the middle row", AtEdge, flip, {4, {".....###", ".....#.#", ".....#.#"}}},
        {"flip of a full-width glyph", Wide, flip, {0, {"################", "#..............#"}}},
        {"invert of a blank glyph", Blank, invert, {0, FullBlock8}},
        {"invert over the whole cell",
         Wide,
         invert,
         {0,
          [] {
              std::vector<std::string> rows = FullBlock16;
              rows[14] = ".##############.";
              rows[15] = "................";
              return rows;
          }()}},
        // Open where the ink touches column 7.
        {"outline at the edge",
         AtEdge,
         outline,
         {8, {".....#.#", "....#.#.", "....#.#.", "....#...", ".....###"}},
         false},
        {"outline inside", Inside, outline, {1, {"..#.....", ".#.#....", ".#..#...", "..##...."}}},
        {"outline of a blank glyph", Blank, outline, Blank},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CellRows glyph = cellOf(test.glyph);
        EXPECT_EQ(test.apply(glyph), test.whole);
        const CellRows expected = cellOf(test.expected);
        EXPECT_EQ(glyph.columns, expected.columns);
        EXPECT_EQ(picture(glyph), picture(expected));
    }
}

TEST(Transforms, AShearTooWideForEveryPitchLeavesTheGlyphUpright) {
    // A full block is too wide at every pitch that moves any of its rows; at 13 none moves.
    CellRows block = cellOf({0, FullBlock16});
    const Shear shear = Italicize(block, Baseline, 2);
    EXPECT_FALSE(shear.sheared);
    EXPECT_EQ(picture(block), FullBlock16);
    // 12 columns wide: at pitch 2 and 3 sheared wider than the cell; at 4 the top row moves 3
    // right and the bottom one 1 left, 16 columns, then one right into the cell.
    CellRows narrower =
        cellOf({0,
                {"############....", "############....", "############....", "############....",
                 "############....", "############....", "############....", "############....",
                 "############....", "############....", "############....", "############....",
                 "############....", "############....", "############....", "############...."}});
    const Shear gentler = Italicize(narrower, Baseline, 2);
    EXPECT_TRUE(gentler.sheared);
    EXPECT_EQ(gentler.pitch, 4);
    EXPECT_EQ(picture(narrower)[0], "....############");
    EXPECT_EQ(picture(narrower)[15], "############....");
}

TEST(Transforms, CellRowsOfGiveAHalfCellWhereTheSourceSaysNothingAndTheInkAllows) {
    SymbolRecord left, right;
    left.setPixel(7, 3);
    right.setPixel(8, 3);
    EXPECT_EQ(CellRowsOf(left, GlyphTable::Width::Unknown).columns, 8);
    EXPECT_EQ(CellRowsOf(right, GlyphTable::Width::Unknown).columns, 16);
    EXPECT_EQ(CellRowsOf(left, GlyphTable::Width::Full).columns, 16);
    EXPECT_EQ(CellRowsOf(left, GlyphTable::Width::Half).columns, 8);
    EXPECT_EQ(CellRowsOf(SymbolRecord{}, GlyphTable::Width::Unknown).columns, 8);
}

namespace {

SymbolRecord recordOf(const Drawn& drawn) {
    const CellRows glyph = cellOf(drawn);
    return velmo::font::RecordOfRows(glyph.rows.data());
}

}  // namespace

TEST(Transforms, OverAFontInTheOrderGivenAndTheirLossesCounted) {
    GlyphTable table;
    table.define('A', recordOf(AtEdge), GlyphTable::Width::Unknown);
    table.define('B', recordOf(Inside), GlyphTable::Width::Half);
    table.define(0x4E00, recordOf(Wide), GlyphTable::Width::Full);
    table.define(' ', {}, GlyphTable::Width::Unknown);
    table.define(0x3000, {}, GlyphTable::Width::Full);  // an ideographic space
    table.source.baseline = Baseline;
    const std::vector<Transform> transforms = {
        {TransformKind::Italic, 2}, {TransformKind::Stretch, 4, 1, 2}, {TransformKind::Invert}};
    TransformGlyphs(table, transforms);

    // 'A' and the wide glyph lie below the middle and leave the cell when stretched.
    EXPECT_FALSE(table.isDefined('A'));
    EXPECT_FALSE(table.isDefined(0x4E00));
    EXPECT_FALSE(table.isDefined('C'));  // absent, and absent it stays
    EXPECT_EQ(table.report.countOf(ReadReport::Kind::StretchedOut), 2u);
    EXPECT_EQ(table.report.countOf(ReadReport::Kind::ShearedLess), 1u);
    // Inverted blank glyphs are blocks over their own cells.
    CellRows space = CellRowsOf(table.record(' '), table.widthOf(' '));
    EXPECT_EQ(picture(space), FullBlock8);
    EXPECT_EQ(picture(CellRowsOf(table.record(0x3000), table.widthOf(0x3000))), FullBlock16);
    // 'B' sheared, its rows doubled on a baseline that moves to row 24, then inverted.
    std::vector<std::string> b = FullBlock8;
    b[4] = b[5] = "#######.";
    b[6] = b[7] = "######..";
    EXPECT_EQ(picture(CellRowsOf(table.record('B'), table.widthOf('B'))), b);
    EXPECT_EQ(table.source.baseline, 2 * Baseline);

    ASSERT_EQ(table.report.transforms.size(), 3u);
    EXPECT_EQ(TransformsText(table.report),
              "--italic at pitch 2 (1 sheared less), --stretch 1x2 (2 left out) and --invert");
    // The glyphs left out count as the source's, and say why.
    EXPECT_EQ(table.report.leftOut(), 2u);
    EXPECT_EQ(table.report.whyLeftOut(), "2 left out for leaving the cell when stretched");
}

TEST(Transforms, AStretchTwoWideMakesAGlyphFullWidth) {
    GlyphTable table;
    table.define('B', recordOf(Inside), GlyphTable::Width::Half);
    table.define('b', recordOf(Inside), GlyphTable::Width::Unknown);
    const std::vector<Transform> wider = {{TransformKind::Stretch, 4, 2, 1}};
    TransformGlyphs(table, wider);
    EXPECT_EQ(table.widthOf('B'), GlyphTable::Width::Full);
    EXPECT_EQ(table.widthOf('b'), GlyphTable::Width::Full);
    // No baseline to scale: none appears.
    EXPECT_FALSE(table.source.baseline);
}
