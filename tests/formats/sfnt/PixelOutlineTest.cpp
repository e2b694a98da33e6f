#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/sfnt/GlyfTable.h"
#include "formats/sfnt/PixelOutline.h"
#include "support/UnifontHex.h"

using namespace velmo;
using namespace velmo::formats::sfnt;

namespace {

constexpr int Units = 64;     // a pixel, in font units
constexpr int Baseline = 14;  // rows above the baseline
using Rows = font::RowMask[font::CellSize];

// A glyph drawn as text from the top row, '#' for ink; rows not drawn are blank.
struct Drawn {
    font::RowMask rows[font::CellSize] = {};
    explicit Drawn(const std::vector<std::string>& picture) {
        for (std::size_t row = 0; row < picture.size(); ++row)
            for (std::size_t column = 0; column < picture[row].size(); ++column)
                if (picture[row][column] == '#') rows[row] |= font::ColumnBit(int(column));
    }
};

bool inkAt(const Rows& rows, int columns, int row, int column) {
    if (row < 0 || row >= font::CellSize || column < 0 || column >= columns) return false;
    return (rows[row] >> (15 - column)) & 1;
}

// Twice the signed area, by the shoelace formula: negative for a clockwise contour (y up).
long long twiceArea(const Contour& contour) {
    long long sum = 0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const OutlinePoint& a = contour[i];
        const OutlinePoint& b = contour[(i + 1) % contour.size()];
        sum += (long long)a.x * b.y - (long long)b.x * a.y;
    }
    return sum;
}

// The winding number of the contours around a point, counter-clockwise positive.
int windingAt(const std::vector<Contour>& contours, double x, double y) {
    int winding = 0;
    for (const Contour& contour : contours)
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const OutlinePoint& a = contour[i];
            const OutlinePoint& b = contour[(i + 1) % contour.size()];
            if (a.x != b.x || a.x <= x) continue;  // only vertical edges right of the point
            if (a.y <= y && b.y > y) ++winding;
            if (b.y <= y && a.y > y) --winding;
        }
    return winding;
}

// Connected regions by flood fill: the ink through edges only; the blank through edges and
// corners, the blank around the cell one region.
struct Regions {
    int inkParts = 0;
    int holes = 0;
};

Regions countRegions(const Rows& rows, int columns) {
    // One pixel of margin all round, blank, joins the blank that reaches the cell's border.
    constexpr int Size = font::CellSize + 2;
    int label[Size][Size] = {};
    auto ink = [&](int r, int c) { return inkAt(rows, columns, r - 1, c - 1); };
    Regions regions;
    int next = 0;
    for (int r0 = 0; r0 < Size; ++r0)
        for (int c0 = 0; c0 < Size; ++c0) {
            if (label[r0][c0]) continue;
            const bool isInk = ink(r0, c0);
            label[r0][c0] = ++next;
            std::vector<std::pair<int, int>> stack{{r0, c0}};
            while (!stack.empty()) {
                const auto [r, c] = stack.back();
                stack.pop_back();
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        if (isInk && dr != 0 && dc != 0) continue;
                        const int nr = r + dr, nc = c + dc;
                        if (nr < 0 || nr >= Size || nc < 0 || nc >= Size || label[nr][nc] ||
                            ink(nr, nc) != isInk)
                            continue;
                        label[nr][nc] = next;
                        stack.push_back({nr, nc});
                    }
            }
            if (isInk)
                ++regions.inkParts;
            else if (r0 != 0 || c0 != 0)  // the first region is the blank around the cell
                ++regions.holes;
        }
    return regions;
}

// Everything the tracing promises, checked against the pixels: the fill at each pixel's centre,
// the contours' count and windings, corners only on the grid, each edge of the grid used once.
void expectTraces(const Rows& rows, int columns, const std::vector<Contour>& contours,
                  const std::string& what) {
    for (int row = 0; row < font::CellSize; ++row)
        for (int column = 0; column < font::CellSize; ++column) {
            const double x = (column + 0.5) * Units, y = (Baseline - row - 0.5) * Units;
            // Clockwise outer edges: -1 inside the ink, 0 elsewhere, holes included.
            ASSERT_EQ(windingAt(contours, x, y), inkAt(rows, columns, row, column) ? -1 : 0)
                << what << ": row " << row << ", column " << column;
        }
    const Regions regions = countRegions(rows, columns);
    int clockwise = 0;
    std::vector<int> used(4 * (font::CellSize + 1) * (font::CellSize + 1));
    for (const Contour& contour : contours) {
        ASSERT_GE(contour.size(), 4u) << what;
        ASSERT_EQ(contour.size() % 2, 0u) << what;
        if (twiceArea(contour) < 0) ++clockwise;
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const OutlinePoint& a = contour[i];
            const OutlinePoint& b = contour[(i + 1) % contour.size()];
            const OutlinePoint& c = contour[(i + 2) % contour.size()];
            ASSERT_EQ(a.x % Units, 0) << what;
            ASSERT_EQ(a.y % Units, 0) << what;
            // Edges run along the axes and turn at every point.
            ASSERT_TRUE((a.x == b.x) != (a.y == b.y)) << what;
            ASSERT_TRUE((a.x == b.x) != (b.x == c.x)) << what;
            // Each unit edge of the grid, either way, belongs to one contour at most: no two
            // contours overlap, and none runs over itself.
            const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
            for (int x = a.x / Units, y = a.y / Units; x != b.x / Units || y != b.y / Units;
                 x += dx, y += dy) {
                const int low_x = dx < 0 ? x - 1 : x, low_y = dy < 0 ? y - 1 : y;
                const int index =
                    ((low_y + 4) * (font::CellSize + 1) + low_x) * 2 + (dx != 0 ? 0 : 1);
                ASSERT_GE(index, 0);
                ASSERT_LT(std::size_t(index), used.size());
                ASSERT_EQ(used[std::size_t(index)]++, 0) << what << ": an edge twice";
            }
        }
    }
    EXPECT_EQ(clockwise, regions.inkParts) << what;
    EXPECT_EQ(int(contours.size()) - clockwise, regions.holes) << what;
}

struct Case {
    const char* name;
    int columns;
    std::vector<std::string> picture;
    int outer, holes;
};

class TracedGlyphs : public ::testing::TestWithParam<Case> {};

TEST_P(TracedGlyphs, OneContourPerEdgeAndHoleWoundAsTrueTypeFills) {
    const Case& c = GetParam();
    const Drawn drawn(c.picture);
    const std::vector<Contour> contours = TraceInk(drawn.rows, c.columns, Baseline, Units);
    int outer = 0;
    for (const Contour& contour : contours) outer += twiceArea(contour) < 0;
    EXPECT_EQ(outer, c.outer);
    EXPECT_EQ(int(contours.size()) - outer, c.holes);
    expectTraces(drawn.rows, c.columns, contours, c.name);
}

const std::vector<std::string> Checkerboard = [] {
    std::vector<std::string> rows;
    for (int row = 0; row < 16; ++row)
        rows.push_back(row % 2 ? ".#.#.#.#.#.#.#.#" : "#.#.#.#.#.#.#.#.");
    return rows;
}();

INSTANTIATE_TEST_SUITE_P(
    Pictures, TracedGlyphs,
    ::testing::Values(
        Case{"empty", 16, {}, 0, 0}, Case{"pixel", 8, {"", "...#"}, 1, 0},
        Case{"bar", 8, {"", "", "..####.."}, 1, 0},
        Case{"ring", 8, {"", "..###", "..#.#", "..###"}, 1, 1},
        Case{
            "O",
            16,
            {"", "", "....########", "...##......##", "..##........##", "..##........##",
             "..##........##", "..##........##", "..##........##", "...##......##", "....########"},
            1,
            1},
        Case{"diagonal", 8, {"#.", ".#"}, 2, 0}, Case{"antidiagonal", 8, {".#", "#."}, 2, 0},
        // The hole touches the blank outside at a corner: it is no hole, and the ring's outer
        // edge touches itself there.
        Case{"ring open at a corner", 8, {"###.", "#.#.", "##.#", "...."}, 2, 0},
        // Two holes meeting at a corner are one.
        Case{"holes meeting at a corner", 8, {"####", "#.##", "##.#", "####"}, 1, 1},
        Case{"checkerboard", 16, Checkerboard, 128, 0},
        Case{"full block", 16, std::vector<std::string>(16, std::string(16, '#')), 1, 0},
        // An 8-wide glyph's right half is never drawn.
        Case{"ink right of a half-width cell", 8, {"#.......#", "........#"}, 1, 0},
        Case{"a staircase", 16, {"#", "##", "###", "####", ".###", "..##", "...#"}, 1, 0},
        Case{"a frame in the frame",
             16,
             {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"},
             2,
             2}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST(PixelOutline, CornersLieOnTheGridFromTheBaselineUp) {
    // Row 13 stands on the baseline, row 14 hangs below it; column 2 starts at x 128.
    const Drawn drawn({"", "", "", "", "", "", "", "", "", "", "", "", "", "..#", "..#"});
    const std::vector<Contour> contours = TraceInk(drawn.rows, 8, Baseline, Units);
    ASSERT_EQ(contours.size(), 1u);
    const std::vector<std::pair<int, int>> expected = {
        {128, 64}, {192, 64}, {192, -64}, {128, -64}};
    ASSERT_EQ(contours[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(contours[0][i].x, expected[i].first) << i;
        EXPECT_EQ(contours[0][i].y, expected[i].second) << i;
    }
    // The top row at the top of a 16-row ascent, another scale.
    const Drawn top({"#"});
    const std::vector<Contour> atTop = TraceInk(top.rows, 8, 16, 100);
    ASSERT_EQ(atTop.size(), 1u);
    EXPECT_EQ(atTop[0][0].x, 0);
    EXPECT_EQ(atTop[0][0].y, 1600);
    EXPECT_EQ(atTop[0][2].x, 100);
    EXPECT_EQ(atTop[0][2].y, 1500);
}

TEST(PixelOutline, DiagonalPixelsShareOnlyTheirCorner) {
    const Drawn drawn({"#.", ".#"});
    const std::vector<Contour> contours = TraceInk(drawn.rows, 8, Baseline, Units);
    ASSERT_EQ(contours.size(), 2u);
    // Each is its own square; the second starts where the first has its bottom-right corner.
    EXPECT_EQ(contours[0].size(), 4u);
    EXPECT_EQ(contours[1].size(), 4u);
    EXPECT_EQ(contours[1][0].x, contours[0][2].x);
    EXPECT_EQ(contours[1][0].y, contours[0][2].y);
}

// The same promises held by every glyph of GNU Unifont, 8 columns wide where its right half is
// blank.
TEST(PixelOutline, EveryUnifontGlyphTraced) {
    const auto unifont = velmo::testing::readUnifontHex();
    ASSERT_GT(unifont.size(), 50000u);
    for (const auto& [code, glyph] : unifont) {
        font::RowMask rows[font::CellSize];
        bool rightHalf = false;
        for (int row = 0; row < font::CellSize; ++row) {
            rows[row] = glyph[std::size_t(row)];
            rightHalf |= (rows[row] & 0x00FF) != 0;
        }
        const int columns = rightHalf ? 16 : 8;
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", code);
        expectTraces(rows, columns, TraceInk(rows, columns, Baseline, Units), name);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
