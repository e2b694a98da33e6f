// What fitting an outline font costs is bounded by its distinct glyphs, not by its codes: the
// hostile fonts of tests/fuzz/costly/freetype/, read here in-process.

#include <gtest/gtest.h>

#include <thread>

#include "charsets/TextWidth.h"
#include "formats/freetype/FreeTypeFont.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

const std::string Hostile = VELMO_SOURCE_DIR "/tests/fuzz/costly/freetype/";

// Keeps only the letters and the given codes of a font's cmap.
const char* const KeepCodes =
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "font = TTFont(sys.argv[1])\n"
    "kept = {int(code, 16) for code in sys.argv[3:]}\n"
    "for table in font['cmap'].tables:\n"
    "    table.cmap = {code: name for code, name in table.cmap.items()\n"
    "                  if code < 0x80 or code in kept}\n"
    "font.save(sys.argv[2])\n";

}  // namespace

// 2,000 codes share one zigzag of 400 points, each drawn again narrower and smaller (half- and
// full-width codes alike): every code's glyph is the one the zigzag gets given to that code
// alone, in a font that maps nothing else to it. The progress told comes from this thread,
// never goes back, and ends with all done.
TEST(FittingCost, CodesSharingAGlyphEachGetTheGlyphItHasAlone) {
    if (!run("/usr/bin/python3 -c 'import fontTools'")) GTEST_FAIL() << "python3-fonttools missing";
    const std::string font = Hostile + "wide-glyph-2000-codes.ttf";
    constexpr unsigned First = 0x2500, Codes = 2000;
    unsigned wideCode = First;
    while (velmo::charsets::TextWidthOf(wideCode) != 2) ++wideCode;
    TempDir dir;
    spit(dir.file("keep.py"), KeepCodes);
    char half[8], wide[8];
    std::snprintf(half, sizeof half, "%X", First);
    std::snprintf(wide, sizeof wide, "%X", wideCode);
    ASSERT_TRUE(run("/usr/bin/python3 " + dir.file("keep.py") + " " + font + " " +
                    dir.file("alone.ttf") + " " + half + " " + wide));

    ReadOptions options;
    std::size_t calls = 0, lastDone = 0, lastTotal = 0;
    bool fromThisThread = true, forward = true;
    const std::thread::id reader = std::this_thread::get_id();
    options.progress = [&](std::size_t done, std::size_t total) {
        ++calls;
        fromThisThread = fromThisThread && std::this_thread::get_id() == reader;
        forward = forward && done >= lastDone && total >= lastTotal && done <= total;
        lastDone = done;
        lastTotal = total;
    };
    const GlyphTable shared = ReadFreeType(slurp(font), options);
    const GlyphTable alone = ReadFreeType(slurp(dir.file("alone.ttf")));
    ASSERT_TRUE(alone.isDefined(First));
    ASSERT_TRUE(alone.isDefined(wideCode));
    std::size_t compared = 0;
    for (unsigned code = First; code < First + Codes; ++code) {
        const int width = velmo::charsets::TextWidthOf(code);
        if (width != 1 && width != 2) continue;  // no cell of its own: left out, as too large
        SCOPED_TRACE(code);
        ASSERT_TRUE(shared.isDefined(code));
        EXPECT_EQ(shared.record(code), alone.record(width == 1 ? First : wideCode));
        ++compared;
    }
    EXPECT_GT(compared, Codes - 10);
    using Kind = ReadReport::Kind;
    EXPECT_EQ(shared.report.countOf(Kind::Narrowed), compared);
    EXPECT_EQ(shared.report.countOf(Kind::DrawnSmaller), compared);
    EXPECT_EQ(shared.report.countOf(Kind::PastFittingBudget), 0u);
    EXPECT_GT(calls, 0u);
    EXPECT_TRUE(fromThisThread);
    EXPECT_TRUE(forward);
    EXPECT_EQ(lastDone, lastTotal);
}

// At --size 64 each of four squares of 0.9 em is drawn again at every smaller size, and
// narrowed at each, until it fits: more than the budget of the six glyphs to fit (the two
// letters as well). The glyphs past it are left out, the last in the order of the codes; the
// others are drawn as where the budget is not reached: in the same font with one square.
TEST(FittingCost, GlyphsPastTheBudgetAreLeftOutInTheOrderOfTheirCodes) {
    if (!run("/usr/bin/python3 -c 'import fontTools'")) GTEST_FAIL() << "python3-fonttools missing";
    const std::string font = Hostile + "squares-past-the-budget.ttf";
    ReadOptions options;
    options.own.set("--size", 64);
    const GlyphTable table = ReadFreeType(slurp(font), options);
    using Kind = ReadReport::Kind;
    EXPECT_EQ(table.report[Kind::PastFittingBudget].firstCodes, std::vector<unsigned>({0x2503}));
    EXPECT_FALSE(table.isDefined(0x2503));
    EXPECT_EQ(table.report.leftOut(), 1u);

    TempDir dir;
    spit(dir.file("keep.py"), KeepCodes);
    ASSERT_TRUE(run("/usr/bin/python3 " + dir.file("keep.py") + " " + font + " " +
                    dir.file("one.ttf") + " 2500"));
    const GlyphTable one = ReadFreeType(slurp(dir.file("one.ttf")), options);
    EXPECT_EQ(one.report.countOf(Kind::PastFittingBudget), 0u);
    for (const unsigned code : {unsigned('A'), unsigned('g'), 0x2500u}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(table.isDefined(code));
        EXPECT_EQ(table.record(code), one.record(code));
    }
    EXPECT_TRUE(table.isDefined(0x2501) && table.isDefined(0x2502));
}
