// The fonts every Debian desktop has, converted with no options, held against FreeType's own
// drawings of their glyphs: every letter present, in its cell, drawn as FreeType draws it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "formats/FontFormats.h"
#include "formats/freetype/DrawnInk.h"
#include "formats/freetype/JudgedLetters.h"
#include "support/SourceDetails.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// A size the reader says it chose ("13 px per em ..."); 0 where it says none.
// What the cell of a code must hold, from FreeType's drawings alone: at the font's size and
// then each smaller one, the glyph as drawn where its ink fits the columns and the rows on the
// baseline; where its ink is too wide, the largest narrower width at that height whose ink
// fits the columns, where its ink then fits the rows. None where no size fits it. Sets height
// to the height it is drawn at.
std::optional<DrawnInk> expectedInk(const FreeTypeDrawer& freeType, unsigned code, int size,
                                    int baseline, int columns, int& height) {
    for (height = size; height > 0; --height) {
        const DrawnInk drawn = freeType.draw(code, height, height, baseline);
        if (drawn.rows.empty()) return std::nullopt;
        if (drawn.width() <= columns) {
            if (drawn.fitsRows()) return drawn;
            continue;
        }
        for (int width = height - 1; width > 0; --width) {
            const DrawnInk narrowed = freeType.draw(code, width, height, baseline);
            if (narrowed.rows.empty() || narrowed.width() > columns) continue;
            if (narrowed.fitsRows()) return narrowed;
            break;
        }
    }
    return std::nullopt;
}

// Whether got is FreeType's drawing of the code on the baseline at one of the heights from
// `from` down to `to` and that width or a narrower one: a glyph narrowed further than the
// columns need, to keep its rows or a column blank between letters, or drawn smaller.
bool drawnNarrower(const FreeTypeDrawer& freeType, unsigned code, const DrawnInk& got, int from,
                   int to, int baseline) {
    for (int height = from; height >= to && height > 0; --height)
        for (int width = height; width > 0; --width) {
            const DrawnInk drawn = freeType.draw(code, width, height, baseline);
            if (drawn.rows == got.rows && drawn.top == got.top) return true;
            if (drawn.width() < got.width() - 2) break;
        }
    return false;
}

// How faithful a cell must be: the drawing the rules expect or one narrower at its height, or
// (for a font whose letters are drawn much wider than the half cell) FreeType's drawing at any
// width and size up to the one chosen.
enum class Faithful { AtItsHeight, AtAnySize };

// The codes of a range whose glyphs the font draws at that size, and which of them the table
// lacks, has partly outside its columns, or has otherwise than FreeType draws it.
struct Held {
    std::vector<unsigned> drawn, missing, outside, unlike;
};

Held holdAgainstFreeType(const GlyphTable& table, const FreeTypeDrawer& freeType,
                         const std::vector<unsigned>& codes, int size, int baseline, int columns,
                         Faithful faithful = Faithful::AtItsHeight) {
    Held held;
    for (const unsigned code : codes) {
        if (!freeType.has(code) || freeType.draw(code, size, size, baseline).rows.empty()) continue;
        held.drawn.push_back(code);
        if (!table.isDefined(code)) {
            held.missing.push_back(code);
            continue;
        }
        if (LastInkedColumn(table.record(code)) >= columns) held.outside.push_back(code);
        int height = 0;
        const std::optional<DrawnInk> expected =
            expectedInk(freeType, code, size, baseline, columns, height);
        const DrawnInk got = InkOfCell(table.record(code));
        if (expected && got.rows == expected->rows && got.top == expected->top) continue;
        const bool anySize = faithful == Faithful::AtAnySize;
        const int from = anySize || !expected ? size : height, to = anySize ? 1 : from;
        if (got.rows.empty() || !drawnNarrower(freeType, code, got, from, to, baseline))
            held.unlike.push_back(code);
    }
    return held;
}

struct OutlineFont {
    const char* path;
    int capitalHRows;  // the least the capital H may stand: the letters may not all shrink
};

const OutlineFont CommonFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 9},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 9},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 9},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 9},
    {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", 9},
    {"/usr/share/fonts/truetype/freefont/FreeSans.ttf", 9},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 8},
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 9},
};

const std::string ZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

}  // namespace

TEST(FittingOracles, EveryCommonLetterIsFreeTypesDrawingInTheHalfCellOnOneBaseline) {
    const std::vector<unsigned> letters = JudgedLetters();
    for (const OutlineFont& font : CommonFonts) {
        SCOPED_TRACE(font.path);
        if (!std::filesystem::exists(font.path)) {
            ADD_FAILURE() << font.path << " missing: run scripts/setup.sh";
            continue;
        }
        const GlyphTable table = ReadFont(font.path, nullptr);
        const int size = PixelsOf(table, "size");
        ASSERT_GT(size, 0);
        ASSERT_TRUE(table.source.baseline);
        const FreeTypeDrawer freeType(font.path);
        ASSERT_TRUE(freeType);
        const Held held =
            holdAgainstFreeType(table, freeType, letters, size, *table.source.baseline, 8);
        EXPECT_GT(held.drawn.size(), 300u);
        EXPECT_EQ(FirstCodes(held.missing), "");
        EXPECT_EQ(FirstCodes(held.outside), "");
        EXPECT_EQ(FirstCodes(held.unlike), "") << held.unlike.size() << " unlike, at " << size
                                               << " px on row " << *table.source.baseline;
        EXPECT_GE(InkOfCell(table.record('H')).rows.size(), std::size_t(font.capitalHRows));
    }
}

// WenQuanYi Zen Hei's ideographs get a size and a baseline of their own, which fill the cell
// (its Latin letters' size left them 11 rows high), each FreeType's drawing at it in the whole
// cell (at a smaller size where it does not fit, near that baseline).
TEST(FittingOracles, IdeographsOfACjkOutlineFontFillTheCell) {
    requireFiles({ZenHei});
    const GlyphTable table = ReadFont(ZenHei, nullptr);
    const int size = PixelsOf(table, "size"), wideSize = PixelsOf(table, "full-width size");
    const std::string wideBaseline = DetailOf(table, "full-width baseline");
    ASSERT_EQ(wideBaseline.rfind("row ", 0), 0u) << wideBaseline;
    const int baseline = std::stoi(wideBaseline.substr(4));
    EXPECT_GT(wideSize, size);
    for (const unsigned code : {0x56FDu, 0x9F8Du, 0x9AD8u})  // 国 龍 高
        EXPECT_GE(InkOfCell(table.record(code)).rows.size(), 13u) << code;
    const FreeTypeDrawer freeType(ZenHei);
    Held held;
    for (unsigned code = 0x4E00; code <= 0x9FFF; code += 7) {
        if (!freeType.has(code) || freeType.draw(code, wideSize, wideSize, 0).rows.empty())
            continue;
        held.drawn.push_back(code);
        if (!table.isDefined(code)) {
            held.missing.push_back(code);
            continue;
        }
        const DrawnInk got = InkOfCell(table.record(code));
        const std::vector<DrawnInk> drawings =
            FullWidthDrawings(freeType, code, wideSize, baseline);
        if (std::none_of(drawings.begin(), drawings.end(), [&](const DrawnInk& drawn) {
                return drawn.rows == got.rows && drawn.top == got.top;
            }))
            held.unlike.push_back(code);
    }
    EXPECT_GT(held.drawn.size(), 2500u);
    EXPECT_EQ(FirstCodes(held.missing), "");
    EXPECT_EQ(FirstCodes(held.unlike), "") << held.unlike.size() << " unlike";
}

namespace {

// Fonts whose Latin, Greek and Cyrillic are drawn for CJK text: wider than the half cell (AR PL,
// WenQuanYi), or full width on a font drawn on the players' grid (IPAGothic, VL Gothic).
const char* const CjkFonts[] = {
    "/usr/share/fonts/truetype/arphic/uming.ttc",
    "/usr/share/fonts/truetype/arphic/ukai.ttc",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
};

// A-Z, a-z and А-я: the letters of which hand-drawn fonts ink both column 0 and column 7 in at
// most a few (Terminus in Щ щ).
std::vector<unsigned> wordLetters() {
    std::vector<unsigned> codes;
    for (unsigned code = 'A'; code <= 'Z'; ++code) codes.push_back(code);
    for (unsigned code = 'a'; code <= 'z'; ++code) codes.push_back(code);
    for (unsigned code = 0x410; code <= 0x44F; ++code) codes.push_back(code);
    return codes;
}

}  // namespace

// Every letter and sign a CJK font draws of those a player's user writes tags in comes out in
// its half cell: the Greek and Cyrillic capitals AR PL UMing draws 11 columns wide as well as
// IPAGothic's full-width Greek, each FreeType's drawing narrower or smaller on the baseline.
TEST(FittingOracles, ACjkFontsLatinGreekAndCyrillicAreEachInTheHalfCell) {
    const std::vector<unsigned> letters = JudgedLetters();
    for (const char* path : CjkFonts) {
        SCOPED_TRACE(path);
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << path << " missing: run scripts/setup.sh";
            continue;
        }
        const GlyphTable table = ReadFont(path, nullptr);
        const int size = PixelsOf(table, "size");
        ASSERT_GT(size, 0);
        ASSERT_TRUE(table.source.baseline);
        const FreeTypeDrawer freeType(path);
        const Held held = holdAgainstFreeType(table, freeType, letters, size,
                                              *table.source.baseline, 8, Faithful::AtAnySize);
        EXPECT_GT(held.drawn.size(), 150u);
        EXPECT_EQ(FirstCodes(held.missing), "") << held.missing.size() << " missing";
        EXPECT_EQ(FirstCodes(held.outside), "") << held.outside.size() << " outside";
        EXPECT_EQ(FirstCodes(held.unlike), "") << held.unlike.size() << " unlike";
    }
}

// Letters leave a column of the half cell blank, so that a word is no solid band: at most 4 of
// the 116 letters ink both column 0 and column 7, each narrowed one FreeType's drawing at a
// narrower width on the baseline; the signs drawn to join their neighbours keep all 8 columns.
TEST(FittingOracles, LettersLeaveAColumnBetweenThem) {
    const char* const fonts[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
    };
    const std::vector<unsigned> letters = wordLetters();
    ASSERT_EQ(letters.size(), 116u);
    for (const char* path : fonts) {
        SCOPED_TRACE(path);
        requireFiles({path});
        const GlyphTable table = ReadFont(path, nullptr);
        const int size = PixelsOf(table, "size");
        ASSERT_TRUE(table.source.baseline);
        const FreeTypeDrawer freeType(path);
        const Held held =
            holdAgainstFreeType(table, freeType, letters, size, *table.source.baseline, 8);
        EXPECT_EQ(FirstCodes(held.missing), "");
        EXPECT_EQ(FirstCodes(held.unlike), "") << held.unlike.size() << " unlike";
        std::vector<unsigned> touching;
        for (const unsigned code : letters) {
            const velmo::font::SymbolRecord& cell = table.record(code);
            bool first = false, last = false;
            for (int row = 0; row < 16; ++row) {
                first = first || cell.pixel(0, row);
                last = last || cell.pixel(7, row);
            }
            if (first && last) touching.push_back(code);
        }
        EXPECT_LE(touching.size(), 4u) << FirstCodes(touching);
        // A box-drawing line, a block, the low line and the dash join their neighbours: each is
        // narrowed only where wider than the half cell, as the rules of its cell expect.
        for (const unsigned sign : {0x2500u, 0x2588u, unsigned('_'), 0x2014u}) {
            if (!freeType.has(sign) || !table.isDefined(sign)) continue;
            int height = 0;
            const std::optional<DrawnInk> expected =
                expectedInk(freeType, sign, size, *table.source.baseline, 8, height);
            ASSERT_TRUE(expected);
            EXPECT_EQ(InkOfCell(table.record(sign)).rows, expected->rows) << std::hex << sign;
        }
    }
}

// A glyph narrowed keeps the rows of its ink at the full width: FreeSerif's W, narrowed, ends on
// the row its V ends on (the width whose ink first fits the half cell ends a row higher).
TEST(FittingOracles, ANarrowedGlyphKeepsItsRows) {
    const std::string FreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
    requireFiles({FreeSerif});
    const GlyphTable table = ReadFont(FreeSerif, nullptr);
    const DrawnInk v = InkOfCell(table.record('V')), w = InkOfCell(table.record('W'));
    EXPECT_EQ(w.top, v.top);
    EXPECT_EQ(w.top + w.rows.size(), v.top + v.rows.size());
    EXPECT_LE(w.width(), 7);
}
