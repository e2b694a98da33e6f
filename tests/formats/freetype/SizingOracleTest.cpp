// The sizes and places the reader chooses for monospaced and CJK outline fonts, held against
// FreeType's own drawings and against the 16-dot bitmap fonts' ideographs; and the em box read
// from a BASE table.

#include <gtest/gtest.h>

#include <optional>

#include "formats/FontFormats.h"
#include "formats/freetype/DrawnInk.h"
#include "formats/freetype/FreeTypeEmBox.h"
#include "formats/freetype/JudgedLetters.h"
#include "support/SourceDetails.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// "row 14 (...)": 14; none where the detail is missing.
std::optional<int> rowOf(const GlyphTable& table, const std::string& detail) {
    const std::string value = DetailOf(table, detail);
    if (value.rfind("row ", 0) != 0) return std::nullopt;
    return std::stoi(value.substr(4));
}

}  // namespace

// The judged letters of a reading the font draws at `size`; those of them that are not
// FreeType's drawing at that size on the table's baseline (narrowed, or drawn smaller); and
// apart, the letters FreeType draws 8 columns wide there that are its drawing at a narrower
// width 7 columns wide, narrowed to leave a column between letters as every font not on the
// grid is.
struct Redrawn {
    std::vector<unsigned> drawn, redrawn, spaced;
};
Redrawn redrawnOf(const GlyphTable& table, const FreeTypeDrawer& freeType, int size) {
    Redrawn result;
    for (const unsigned code : JudgedLetters()) {
        const DrawnInk ink = freeType.draw(code, size, size, *table.source.baseline);
        if (!freeType.has(code) || ink.rows.empty()) continue;
        result.drawn.push_back(code);
        const DrawnInk got = InkOfCell(table.record(code));
        if (table.isDefined(code) && got.rows == ink.rows && got.top == ink.top) continue;
        bool spaced = false;
        if (table.isDefined(code) && ink.width() == 8 && got.width() == 7)
            for (int width = size - 1; width > size / 2 && !spaced; --width) {
                const DrawnInk narrower = freeType.draw(code, width, size, *table.source.baseline);
                spaced = narrower.rows == got.rows && narrower.top == got.top;
            }
        (spaced ? result.spaced : result.redrawn).push_back(code);
    }
    return result;
}

// A monospaced font is rendered at the largest size at which its letters advance 8 columns
// and nineteen in twenty of them fit the rows, so that few of them need narrowing or drawing
// smaller beyond those FreeType draws 8 columns wide there, narrowed to 7: one size larger,
// they advance 9 or more than one in twenty is drawn again.
TEST(SizingOracles, AMonospacedFontTakesTheSizeOfItsGrid) {
    const char* const fonts[] = {
        "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
    };
    for (const char* path : fonts) {
        SCOPED_TRACE(path);
        requireFiles({path});
        const GlyphTable table = ReadFont(path, nullptr);
        const int size = PixelsOf(table, "size");
        ASSERT_TRUE(table.source.baseline);
        const FreeTypeDrawer freeType(path);
        EXPECT_GE(size, 13);
        EXPECT_LE(size, 14);
        EXPECT_EQ(freeType.advance('n', size), 8);
        EXPECT_NE(DetailOf(table, "size").find("8 columns apart"), std::string::npos);
        const Redrawn at = redrawnOf(table, freeType, size);
        EXPECT_GT(at.drawn.size(), 300u);
        EXPECT_LE(at.redrawn.size() * 100, at.drawn.size() * 5)
            << at.redrawn.size() << " of " << at.drawn.size() << FirstCodes(at.redrawn);
        if (freeType.advance('n', size + 1) <= 8) {
            ReadOptions larger;
            larger.own.set("--size", size + 1);
            const GlyphTable table1 = ReadFont(path, nullptr, larger);
            ASSERT_TRUE(table1.source.baseline);
            const Redrawn at1 = redrawnOf(table1, freeType, size + 1);
            EXPECT_GT(at1.redrawn.size() * 20, at1.drawn.size()) << at1.redrawn.size();
        }
    }
}

// Of the common ideographs (for a Hangul font, its common syllables), each fills at least 14
// rows and most 15 or 16, centred within a row, in every CJK outline font as in the 16-dot
// bitmap font they are drawn after; info tells their size and baseline; kana stand on the same
// em box, each FreeType's drawing near that baseline.
TEST(SizingOracles, IdeographsFillTheCellInEveryCjkFont) {
    const std::u32string ideographs = U"国龍麻變圖國高書東京都", hangul = U"한국어글자말대학서울";
    struct Font {
        const char* path;
        bool hangulOnly;
    };
    const Font fonts[] = {
        {"/usr/share/fonts/truetype/arphic/uming.ttc", false},
        {"/usr/share/fonts/truetype/arphic/ukai.ttc", false},
        {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", false},
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", false},
        {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", false},
        {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", false},
        {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", true},
        {"/usr/share/fonts/X11/misc/jiskan16.pcf.gz", false},
    };
    for (const Font& font : fonts) {
        SCOPED_TRACE(font.path);
        requireFiles({font.path});
        const GlyphTable table = ReadFont(font.path, nullptr);
        const bool outline = std::string(font.path).find(".pcf") == std::string::npos;
        std::size_t judged = 0, tall = 0;
        for (const char32_t code : font.hangulOnly ? hangul : ideographs) {
            if (!table.isDefined(code)) continue;
            const DrawnInk ink = InkOfCell(table.record(code));
            const int above = ink.top, below = 16 - ink.top - int(ink.rows.size());
            SCOPED_TRACE(unsigned(code));
            ++judged;
            EXPECT_GE(ink.rows.size(), 14u);
            EXPECT_LE(std::abs(above - below), 1) << above << " above, " << below << " below";
            if (ink.rows.size() >= 15) ++tall;
        }
        EXPECT_GE(judged, font.hangulOnly ? 10u : 10u);
        EXPECT_GT(2 * tall, judged);
        if (!outline) continue;
        const int wideSize = PixelsOf(table, "full-width size");
        const std::optional<int> wideRow = rowOf(table, "full-width baseline");
        ASSERT_GT(wideSize, 0);
        ASSERT_TRUE(wideRow);
        EXPECT_TRUE(table.source.baseline);
        EXPECT_GT(PixelsOf(table, "size"), 0);
        const FreeTypeDrawer freeType(font.path);
        for (const unsigned kana : {0x3042u, 0x304Bu, 0x30A2u, 0x30AFu}) {  // あ か ア ク
            if (!freeType.has(kana)) continue;
            const DrawnInk got = InkOfCell(table.record(kana));
            const std::vector<DrawnInk> drawings =
                FullWidthDrawings(freeType, kana, wideSize, *wideRow);
            EXPECT_TRUE(std::any_of(drawings.begin(), drawings.end(), [&](const DrawnInk& d) {
                return d.rows == got.rows && d.top == got.top;
            })) << kana;
        }
    }
}

// A BASE table's ideographic em box: 'ideo' and 'idtp' of the script of ideographs, before
// any other script's; 'idtp' an em above 'ideo' where the table gives 'ideo' alone; none from a
// table cut short or without 'ideo'.
TEST(SizingOracles, TheEmBoxOfABaseTable) {
    using velmo::formats::freetype::EmBoxOfBase;
    // BASE 1.0, its horizontal axis at 8: the tags at 12, the scripts at 22 ('latn', then
    // 'hani'), each script's values two coordinates of format 1.
    const auto table = [](std::vector<std::string> tags, int latnBottom, int haniBottom,
                          int haniTop) {
        std::vector<unsigned char> bytes;
        const auto u16 = [&](int value) {
            bytes.push_back(std::uint8_t(unsigned(value) >> 8));
            bytes.push_back(std::uint8_t(value));
        };
        const auto tag = [&](const std::string& name) {
            for (const char c : name) bytes.push_back(std::uint8_t(c));
        };
        u16(1), u16(0), u16(8), u16(0);  // header
        const int tagsAt = 4, scriptsAt = tagsAt + 2 + 4 * int(tags.size());
        u16(tagsAt), u16(scriptsAt);  // axis
        u16(int(tags.size()));
        for (const std::string& name : tags) tag(name);
        // Script list: two records, each BaseScript 6 bytes, then its values.
        const int valuesSize = 4 + 2 * int(tags.size()) + 4 * int(tags.size());
        const int first = 2 + 2 * 6, second = first + 6 + valuesSize;
        u16(2), tag("latn"), u16(first), tag("hani"), u16(second);
        for (const auto& [bottom, top] :
             {std::pair{latnBottom, 800}, std::pair{haniBottom, haniTop}}) {
            u16(6), u16(0), u16(0);  // BaseScript: its values right after
            u16(0), u16(int(tags.size()));
            for (std::size_t i = 0; i < tags.size(); ++i)
                u16(4 + 2 * int(tags.size()) + 4 * int(i));
            for (std::size_t i = 0; i < tags.size(); ++i) u16(1), u16(i == 0 ? bottom : top);
        }
        return bytes;
    };
    const std::vector<unsigned char> both = table({"ideo", "idtp"}, -200, -120, 880);
    const auto box = EmBoxOfBase(both, 1000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->bottom, -120);
    EXPECT_EQ(box->top, 880);
    EXPECT_EQ(box->from, "its BASE table");

    const auto alone = EmBoxOfBase(table({"ideo"}, -200, -100, 0), 1000);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->bottom, -100);
    EXPECT_EQ(alone->top, 900);

    EXPECT_FALSE(EmBoxOfBase(table({"romn", "idtp"}, 0, 0, 880), 1000));
    for (std::size_t cut = 0; cut < both.size(); ++cut)
        EXPECT_FALSE(EmBoxOfBase(std::span(both.data(), cut), 1000)) << cut;
}
