#include <gtest/gtest.h>

#include <deque>

#include "glyphs/GlyphPlacement.h"

using namespace velmo::glyphs;
using velmo::font::SymbolRecord;

namespace {

// Bitmaps drawn in ASCII art ('#' set), kept alive for the glyphs that point into them.
class Art {
  public:
    MonoBitmap bitmap(const std::vector<std::string>& rows) {
        const int width = rows.empty() ? 0 : int(rows[0].size());
        std::vector<std::uint8_t>& bytes = store_.emplace_back();
        const std::size_t pitch = std::size_t(width + 7) / 8;
        bytes.assign(pitch * rows.size() + 1, 0);
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (int column = 0; column < width; ++column)
                if (rows[row][std::size_t(column)] == '#')
                    bytes[row * pitch + std::size_t(column / 8)] |=
                        std::uint8_t(0x80 >> (column % 8));
        return {bytes.data(), width, int(rows.size()), pitch};
    }

  private:
    std::deque<std::vector<std::uint8_t>> store_;
};

// The cell as ASCII art, 16 rows of 16, for readable failures.
std::vector<std::string> cellOf(const SymbolRecord& record) {
    std::vector<std::string> rows(16, std::string(16, '.'));
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if (record.pixel(column, row)) rows[std::size_t(row)][std::size_t(column)] = '#';
    return rows;
}

// The expected cell: `art` with its top-left pixel at (column, row), the rest clear.
std::vector<std::string> expectedCell(int column, int row, const std::vector<std::string>& art) {
    std::vector<std::string> rows(16, std::string(16, '.'));
    for (std::size_t r = 0; r < art.size(); ++r)
        for (std::size_t c = 0; c < art[r].size(); ++c)
            if (art[r][c] == '#') rows[std::size_t(row) + r][std::size_t(column) + c] = '#';
    return rows;
}

const std::vector<std::string> Box = {"###", "#.#", "###"};
const std::vector<std::string> Tall = {".#.", "###", ".#.", ".#.", "###"};  // 5 rows

}  // namespace

TEST(GlyphPlacement, TheBaselineIsTheAscentOrTheGlyphsTopWhereTheyReachAbove) {
    Art art;
    // A glyph 3 rows above the baseline, one with 2 rows below it, left bearing 1.
    const std::vector<GlyphImage> glyphs = {{'a', art.bitmap(Box), 1, 3, 5},
                                            {'g', art.bitmap(Box), 1, 1, 5}};
    GlyphTable table;
    PlaceGlyphs(glyphs, 12, {}, table);
    EXPECT_EQ(table.source.baseline, 12);
    EXPECT_EQ(cellOf(table.record('a')), expectedCell(1, 9, Box));
    EXPECT_EQ(cellOf(table.record('g')), expectedCell(1, 11, Box));

    // A 4 x 6 font of ascent 4 whose glyphs stand 5 rows above the baseline: lowered to 5.
    const std::vector<GlyphImage> small = {{'A', art.bitmap(Tall), 0, 5, 4}};
    GlyphTable lowered;
    PlaceGlyphs(small, 4, {}, lowered);
    EXPECT_EQ(lowered.source.baseline, 5);
    EXPECT_EQ(cellOf(lowered.record('A')), expectedCell(0, 0, Tall));
    EXPECT_EQ(lowered.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting), 0u);

    // --baseline sets it whatever the glyphs; --shift moves every glyph down (or up).
    struct Case {
        PlacementOptions options;
        int row;
    };
    for (const Case& c : {Case{{10, 0, false}, 7}, Case{{std::nullopt, 2, false}, 11},
                          Case{{std::nullopt, -3, false}, 6}, Case{{10, -1, false}, 6}}) {
        GlyphTable moved;
        PlaceGlyphs(glyphs, 12, c.options, moved);
        EXPECT_EQ(cellOf(moved.record('a')), expectedCell(1, c.row, Box)) << c.row;
    }
}

TEST(GlyphPlacement, AUnionTallerThanTheCellKeepsTheAscent) {
    Art art;
    // Reaching 3 rows above the ascent of 12, and 6 rows below: 18 rows in all.
    const std::vector<GlyphImage> glyphs = {{'^', art.bitmap(Box), 0, 15, 8},
                                            {'_', art.bitmap(Box), 0, -3, 8}};
    GlyphTable table;
    PlaceGlyphs(glyphs, 12, {}, table);
    EXPECT_EQ(table.source.baseline, 12);
    EXPECT_FALSE(table.isDefined('^'));  // would start at row -3
    EXPECT_FALSE(table.isDefined('_'));  // would reach row 17
    EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting),
              2u);  // '_' reaches row 17
    EXPECT_FALSE(table.report.baselineKeepingAll);
}

TEST(GlyphPlacement, NarrowGlyphsKeepToTheLeftHalfAndMarksMovePastThePen) {
    Art art;
    const std::vector<std::string> Bar = {"##########"};  // 10 columns
    const std::vector<GlyphImage> glyphs = {
        {'n', art.bitmap(Bar), 0, 1, 8},            // advances 8 but reaches column 9
        {'w', art.bitmap(Bar), 0, 1, 16},           // a wide glyph may
        {0x300, art.bitmap(Box), -6, 1, 0},         // a mark at -6: moves right by 8, to column 2
        {0x301, art.bitmap(Box), -16, 1, 0},        // a mark at -16: by 16, to column 0
        {0x302, art.bitmap(Box), 3, 1, 0},          // ink right of the pen stays
        {0x303, art.bitmap({"...###"}), -3, 1, 0},  // a blank margin does not count
    };
    GlyphTable table;
    PlaceGlyphs(glyphs, 12, {}, table);
    EXPECT_FALSE(table.isDefined('n'));
    EXPECT_EQ(cellOf(table.record('w')), expectedCell(0, 11, Bar));
    EXPECT_EQ(cellOf(table.record(0x300)), expectedCell(2, 11, Box));
    EXPECT_EQ(cellOf(table.record(0x301)), expectedCell(0, 11, Box));
    EXPECT_EQ(cellOf(table.record(0x302)), expectedCell(3, 11, Box));
    EXPECT_EQ(cellOf(table.record(0x303)), expectedCell(0, 11, {"###"}));
    // Wider than its half cell, inside the rows: said as that, not as reaching outside the cell.
    EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting), 0u);
    EXPECT_EQ(table.report[velmo::glyphs::ReadReport::Kind::WiderThanHalfCell].firstCodes,
              std::vector<unsigned>{'n'});
    EXPECT_FALSE(table.report.baselineKeepingAll);  // no baseline narrows a glyph

    PlacementOptions clip;
    clip.clip = true;
    GlyphTable cut;
    PlaceGlyphs(glyphs, 12, clip, cut);
    EXPECT_EQ(cellOf(cut.record('n')), expectedCell(0, 11, {"########"}));
    EXPECT_TRUE(cut.report.clipped);
}

TEST(GlyphPlacement, GlyphsThatDoNotFitNameTheBaselineThatKeepsThemAll) {
    Art art;
    // Under --baseline 15 the descender reaches row 17; baselines 12 to 13 keep both.
    const std::vector<GlyphImage> glyphs = {{'A', art.bitmap(Tall), 0, 12, 8},
                                            {'p', art.bitmap(Box), 0, 0, 8}};
    PlacementOptions low;
    low.baseline = 15;
    GlyphTable table;
    PlaceGlyphs(glyphs, 12, low, table);
    EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting), 1u);
    EXPECT_EQ(table.report.baselineKeepingAll, 13);
    // Codes past U+FFFF are counted, not placed.
    const std::vector<GlyphImage> beyond = {{0x10000, art.bitmap(Box), 0, 3, 8}};
    GlyphTable counted;
    PlaceGlyphs(beyond, 12, {}, counted);
    EXPECT_EQ(counted.report.countOf(velmo::glyphs::ReadReport::Kind::BeyondLastCode), 1u);
    EXPECT_EQ(counted.size(), 0u);
}

// A half-width glyph whose ink fits 8 columns but lies partly outside columns 0 to 7 moves by
// the least that brings it inside, and is counted; ink wider than 8, a zero-advance mark and a
// full-width glyph are left to the other rules; without fit every glyph stays as drawn.
TEST(GlyphPlacement, AHalfWidthGlyphMovesIntoTheHalfCellByTheLeast) {
    Art art;
    const std::vector<std::string> eight = {"########"};
    const std::vector<std::string> nine = {"#########"};
    const struct {
        const char* what;
        GlyphImage glyph;
        bool kept;
        int column;  // where its ink lands when kept
        bool counted;
    } cases[] = {
        {"left of the pen", {'J', art.bitmap(Box), -2, 3, 6}, true, 0, true},
        {"past column 7", {'W', art.bitmap(eight), 1, 3, 8}, true, 0, true},
        {"ink ending at column 8", {'w', art.bitmap(Box), 6, 3, 7}, true, 5, true},
        {"inside", {'o', art.bitmap(Box), 2, 3, 6}, true, 2, false},
        {"wider than 8", {'M', art.bitmap(nine), 0, 3, 8}, false, 0, false},
        {"a mark", {0x301, art.bitmap(Box), -5, 3, 0}, true, 3, false},
        {"full width", {0x4E00, art.bitmap(Box), 14, 3, 16}, false, 0, false},
    };
    for (const auto& c : cases) {
        GlyphTable table;
        PlaceGlyphs(std::vector<GlyphImage>{c.glyph}, 3, {}, table);
        EXPECT_EQ(table.isDefined(c.glyph.code), c.kept) << c.what;
        EXPECT_EQ(table.report.countOf(ReadReport::Kind::Moved), c.counted ? 1u : 0u) << c.what;
        if (c.kept && table.isDefined(c.glyph.code)) {
            const auto cell = cellOf(table.record(c.glyph.code));
            EXPECT_EQ(cell[0].find('#'), std::size_t(c.column)) << c.what;
        }
        GlyphTable asDrawn;
        PlacementOptions noFit;
        noFit.fit = false;
        PlaceGlyphs(std::vector<GlyphImage>{c.glyph}, 3, noFit, asDrawn);
        EXPECT_EQ(asDrawn.isDefined(c.glyph.code), c.kept && !c.counted) << c.what;
    }
}

// A half-width glyph wider than its half cell is said as that, left out; --clip cuts it, and
// says so apart where the cut takes more than a column of it (one column lost is cut as any
// glyph reaching outside the cell is).
TEST(GlyphPlacement, AHalfWidthGlyphWiderThanTheHalfCellIsSaidAsThat) {
    using velmo::glyphs::ReadReport;
    const struct {
        int columns;
        bool clip;
        ReadReport::Kind kind;
        bool defined;
        const char* said;
    } cases[] = {
        {10, false, ReadReport::Kind::WiderThanHalfCell, false, "left out (--clip cuts them"},
        {10, true, ReadReport::Kind::WiderThanHalfCell, true, "losing more than a column"},
        {9, true, ReadReport::Kind::NotFitting, true, "outside the 16 x 16 cell, cut to it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        Art art;
        const std::vector<GlyphImage> glyphs = {
            {0x391, art.bitmap({std::string(std::size_t(c.columns), '#')}), 0, 1, 8}};
        GlyphTable table;
        PlacementOptions options;
        options.clip = c.clip;
        PlaceGlyphs(glyphs, 12, options, table);
        EXPECT_EQ(table.isDefined(0x391), c.defined);
        EXPECT_EQ(table.report.countOf(c.kind), 1u);
        const std::vector<std::string> said = table.report.sentences();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    }
}
