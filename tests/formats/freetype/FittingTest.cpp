// Fitting an outline font to the cells, case by case, on a small font of rectangles drawn on
// the pixel grid at 16 px (100 units a pixel), so that every expected cell can be drawn by hand.

#include <gtest/gtest.h>

#include "formats/freetype/DrawnInk.h"
#include "formats/freetype/FreeTypeFont.h"
#include "support/Refusal.h"
#include "support/SourceDetails.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// Each glyph a rectangle (x0, y0, x1, y1 in units, y up from the baseline) and an advance.
const char* const RectanglesFont =
    "import sys\n"
    "from fontTools.fontBuilder import FontBuilder\n"
    "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
    "glyphs = {\n"
    "    'A': (0x41, (0, 0, 600, 1400), 700),        # the tallest letter\n"
    "    'g': (0x67, (0, -420, 500, 0), 700),        # the deepest\n"
    "    'J': (0x4A, (-200, 0, 300, 1000), 700),     # ink left of the pen\n"
    "    'M': (0x4D, (0, 0, 1200, 1000), 1300),      # wider than the half cell\n"
    "    'Eta': (0x389, (0, 0, 500, 1500), 700),     # taller than the rows above the baseline\n"
    "    'guo': (0x56FD, (100, 0, 1300, 1200), 1400),  # an ideograph advancing 14 px\n"
    "    'Wfull': (0xFF37, (0, 0, 1800, 1000), 1800),  # a fullwidth letter wider than the cell\n"
    "    'acute': (0x301, (-300, 1100, -100, 1300), 0),  # a mark left of the pen\n"
    "}\n"
    "def box(x0, y0, x1, y1):\n"
    "    pen = TTGlyphPen(None)\n"
    "    pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1))\n"
    "    pen.lineTo((x1, y0)); pen.closePath()\n"
    "    return pen.glyph()\n"
    "b = FontBuilder(1600, isTTF=True)\n"
    "b.setupGlyphOrder(['.notdef'] + list(glyphs))\n"
    "b.setupCharacterMap({code: name for name, (code, _, _) in glyphs.items()})\n"
    "drawn = {name: box(*rect) for name, (_, rect, _) in glyphs.items()}\n"
    "drawn['.notdef'] = TTGlyphPen(None).glyph()\n"
    "b.setupGlyf(drawn)\n"
    "metrics = {name: (advance, rect[0]) for name, (_, rect, advance) in glyphs.items()}\n"
    "metrics['.notdef'] = (800, 0)\n"
    "b.setupHorizontalMetrics(metrics)\n"
    "b.setupHorizontalHeader(ascent=1600, descent=-400)\n"
    "b.setupOS2(sTypoAscender=1600, sTypoDescender=-400, usWinAscent=1600, usWinDescent=400)\n"
    "b.setupNameTable({'familyName': 'Rectangles', 'styleName': 'Regular'})\n"
    "b.setupPost()\n"
    "b.save(sys.argv[1])\n";

class Rectangles : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!run("/usr/bin/python3 -c 'import fontTools'"))
            GTEST_FAIL() << "python3-fonttools missing";
        spit(dir_.file("make.py"), RectanglesFont);
        ASSERT_TRUE(
            run("/usr/bin/python3 " + dir_.file("make.py") + " " + dir_.file("rectangles.ttf")));
        bytes_ = slurp(dir_.file("rectangles.ttf"));
    }
    GlyphTable read(const ReadOptions& options) const {
        return named("rectangles.ttf", [&] { return ReadFreeType(bytes_, options); });
    }

  private:
    TempDir dir_;
    std::string bytes_;
};

// A symbol font, without the letters that tell a size by their ink, takes the size its ascent
// and descent give, and says so.
TEST(Fitting, ASymbolFontTakesTheSizeOfItsAscentAndDescent) {
    TempDir dir;
    std::string script = RectanglesFont;
    const std::size_t from = script.find("glyphs = {"), to = script.find("}\n", from) + 2;
    script.replace(from, to - from, "glyphs = {'star': (0x2605, (0, 0, 1000, 1000), 1100)}\n");
    spit(dir.file("make.py"), script);
    ASSERT_TRUE(run("/usr/bin/python3 " + dir.file("make.py") + " " + dir.file("stars.ttf")));
    const std::string bytes = slurp(dir.file("stars.ttf"));
    const GlyphTable table = named("stars.ttf", [&] { return ReadFreeType(bytes, {}); });
    EXPECT_TRUE(table.isDefined(0x2605));
    EXPECT_NE(DetailOf(table, "size").find("(the largest that fits)"), std::string::npos)
        << DetailOf(table, "size");
}

// The cell of a rectangle: `columns` from `left`, `rows` from `top`.
DrawnInk block(int top, int rows, int columns) {
    return {std::vector<std::string>(std::size_t(rows), std::string(std::size_t(columns), '#')),
            top};
}

int firstInkedColumn(const velmo::font::SymbolRecord& record) {
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            if (record.pixel(c, r)) return c;
    return -1;
}

}  // namespace

// At 16 px on row 13: J moves right by the least, M, a letter, is drawn at the largest narrower
// width whose ink fits 7 columns (10 px: 7.5 px of ink), leaving a column blank beside it, Ή (15
// rows) is drawn alone at 14 px, the ideograph advancing 14 px is centred, the fullwidth W narrowed
// to 16 columns (14 px), and the mark keeps its rule (moved right by 8). The full-width glyphs
// stand on row 14, which puts the centre of the ideograph's ink (its em box: the font's OS/2 box
// is 1.25 em high, no em box) on the cell's. --no-fit leaves each as drawn.
TEST_F(Rectangles, EachCaseOfFittingLandsInItsExpectedCell) {
    ReadOptions options;
    options.own.set("--size", 16);
    options.own.set("--wide-size", 16);
    options.baseline = 13;
    const GlyphTable table = read(options);
    struct Case {
        unsigned code;
        DrawnInk ink;
        int left;
    };
    const Case cases[] = {
        {'J', block(3, 10, 5), 0},     {'M', block(3, 10, 7), 0},     {0x389, block(0, 13, 4), 0},
        {0x56FD, block(2, 12, 12), 2}, {0xFF37, block(4, 10, 16), 0}, {0x301, block(0, 2, 2), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(table.isDefined(c.code));
        const DrawnInk got = InkOfCell(table.record(c.code));
        EXPECT_EQ(got.rows, c.ink.rows);
        EXPECT_EQ(got.top, c.ink.top);
        EXPECT_EQ(firstInkedColumn(table.record(c.code)), c.left);
    }
    using Kind = ReadReport::Kind;
    EXPECT_EQ(table.report[Kind::Moved].firstCodes, std::vector<unsigned>({'J'}));
    EXPECT_EQ(table.report[Kind::Narrowed].firstCodes, std::vector<unsigned>({'M', 0xFF37}));
    // A (14 rows) and g (4 below the baseline) do not fit row 13 at 16 px either.
    EXPECT_EQ(table.report[Kind::DrawnSmaller].firstCodes,
              std::vector<unsigned>({'A', 'g', 0x389}));

    options.fit = false;
    const GlyphTable drawn = read(options);
    EXPECT_FALSE(drawn.isDefined('J'));
    EXPECT_FALSE(drawn.isDefined(0x389));
    EXPECT_EQ(InkOfCell(drawn.record('M')).width(), 12);
    EXPECT_EQ(firstInkedColumn(drawn.record(0x56FD)), 1);
    EXPECT_EQ(drawn.report.countOf(Kind::Moved) + drawn.report.countOf(Kind::Narrowed) +
                  drawn.report.countOf(Kind::DrawnSmaller),
              0u);
}

// With no options the letters A (7/8 em up) and g (0.2625 em down) set the size: 14 px, the
// largest at which both fit 16 rows (12 + 4), on the one baseline keeping both, row 12; the
// ideograph (3/4 em, its ink its em box) gets 22 px, the largest at which it fits 16 rows laid
// on its own baseline, row 16, which centres it in the cell. A baseline given is kept, and the
// size chosen for it.
TEST_F(Rectangles, SizesAndBaselineComeFromTheLettersInk) {
    const GlyphTable table = read({});
    EXPECT_EQ(DetailOf(table, "size"), "14 px per em (the largest its letters fit)");
    EXPECT_EQ(DetailOf(table, "full-width size"), "22 px per em (the largest most fit the cell)");
    EXPECT_EQ(DetailOf(table, "full-width baseline"),
              "row 16 (their ideographic em box centred, from the ink of its ideographs)");
    ASSERT_TRUE(table.source.baseline);
    EXPECT_EQ(*table.source.baseline, 12);
    EXPECT_EQ(InkOfCell(table.record('A')).rows.size(), 12u);
    EXPECT_EQ(InkOfCell(table.record('g')).top, 12);
    EXPECT_EQ(InkOfCell(table.record(0x56FD)).rows.size(), 16u);

    ReadOptions lower;
    lower.baseline = 13;
    const GlyphTable onRow13 = read(lower);
    EXPECT_EQ(DetailOf(onRow13, "size"), "13 px per em (the largest its letters fit)");
    EXPECT_EQ(*onRow13.source.baseline, 13);
    EXPECT_EQ(InkOfCell(onRow13.record('g')).rows.size(), 3u);
}
