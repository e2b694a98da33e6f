// DOS code-page fonts: console-data's .cp files, and CPI files written here from known glyphs.

#include <gtest/gtest.h>

#include <string>

#include "formats/CodePages.h"
#include "formats/FontFormats.h"
#include "support/Refusal.h"
#include "support/SourceDetails.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

const std::string Greek = "/usr/share/consolefonts/737.cp";
const std::string Page161 = "/usr/share/consolefonts/161.cp";

std::string word(unsigned value) {
    return {char(value & 0xFF), char(value >> 8 & 0xFF)};
}
std::string dword(unsigned value) {
    return word(value & 0xFFFF) + word(value >> 16);
}

// A font of 256 glyphs of `rows`, glyph g's first row the byte g, after its 6-byte header.
std::string font(int rows, unsigned mark) {
    std::string bytes = std::string(1, char(rows)) + char(8) + '\0' + '\0' + word(256);
    for (unsigned g = 0; g < 256; ++g)
        bytes += char(g) + std::string(std::size_t(rows - 2), '\0') + char(mark);
    return bytes;
}

// An entry's 28-byte header for a code page, its next entry and its fonts' info at the offsets.
std::string entry(unsigned page, unsigned next, unsigned info) {
    return word(28) + dword(next) + word(1) + "EGA     " + word(page) + std::string(6, '\0') +
           dword(info);
}

// The cell of a glyph whose rows are the bytes given, from the top.
velmo::font::SymbolRecord cellOf(std::string_view rows) {
    velmo::font::SymbolRecord record;
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int column = 0; column < 8; ++column)
            if (static_cast<unsigned char>(rows[row]) >> (7 - column) & 1)
                record.setPixel(column, int(row));
    return record;
}

}  // namespace

// 737.cp: its 8 x 16 Greek at U+0391 to U+03C9, each glyph the bytes of its CP737 code.
TEST(CodePages, ConsoleDatasGreekPageReadsItsGreekLetters) {
    requireFiles({Greek});
    const std::string bytes = slurp(Greek);
    const GlyphTable table = ReadFont(Greek, nullptr);
    EXPECT_EQ(table.source.format, "cpi");
    EXPECT_EQ(table.source.glyphHeight, 16);
    std::size_t letters = 0;
    for (unsigned code = 0x391; code <= 0x3C9; ++code) {
        if (code == 0x3A2 || (code > 0x3A9 && code < 0x3B1)) continue;
        EXPECT_TRUE(table.isDefined(code) && table.record(code) != velmo::font::SymbolRecord{})
            << code;
        ++letters;
    }
    EXPECT_EQ(letters, 49u);
    // The 8 x 16 font's bitmaps start after the entry, the info and the font's own header.
    const std::size_t glyphs = 28 + 6 + 6;
    EXPECT_EQ(table.record(0x391), cellOf(std::string_view(bytes).substr(glyphs + 0x80 * 16, 16)));
    ReadOptions eight;
    eight.own.set("--size", 8);
    EXPECT_EQ(ReadFont(Greek, nullptr, eight).source.glyphHeight, 8);
    ReadOptions twelve;
    twelve.own.set("--size", 12);
    EXPECT_NE(refusal([&] {
                  ReadFont(Greek, nullptr, twelve);
              }).find("code page 737 has no font of 12 rows; it has 8 x 16, 8 x 14, 8 x 8"),
              std::string::npos);
}

// A page whose number names no set here (console-data's 161 to 165, 972) is refused unless
// --charset names one.
TEST(CodePages, APageWithoutASetTakesOneFromCharset) {
    requireFiles({Page161});
    EXPECT_NE(refusal([&] {
                  ReadFont(Page161, nullptr);
              }).find("code page 161 has no character set here; give --charset"),
              std::string::npos);
    ReadOptions greek;
    greek.charset = "CP737";
    EXPECT_TRUE(ReadFont(Page161, nullptr, greek).isDefined(0x391));
}

// A CPI file of two pages, 437 and 850: the first by default, --face the other; info names both.
TEST(CodePages, ACpiFileHoldsSeveralPagesThatFacePicks) {
    // The file header, the count of entries, then each entry's header, info and font.
    const std::string first = font(16, 0x0F), second = font(16, 0xF0);
    const std::size_t start = 23 + 2;
    const std::size_t firstInfo = start + 28, secondEntry = firstInfo + 6 + first.size();
    const std::size_t secondInfo = secondEntry + 28;
    std::string cpi = std::string("\xFF") + "FONT   " + std::string(8, '\0') + word(1) + '\1' +
                      dword(23) + word(2);
    cpi += entry(437, unsigned(secondEntry), unsigned(firstInfo)) + word(1) + word(1) +
           word(unsigned(first.size())) + first;
    cpi += entry(850, 0, unsigned(secondInfo)) + word(1) + word(1) + word(unsigned(second.size())) +
           second;
    ASSERT_EQ(cpi.size(), secondInfo + 6 + second.size());
    const GlyphTable page437 = named("two.cpi", [&] { return ReadCodePages(cpi); });
    CodePageChoice other;
    other.entry = 1;
    const GlyphTable page850 = named("two.cpi", [&] { return ReadCodePages(cpi, other); });
    // 0x9B is ¢ in 437 and ø in 850.
    EXPECT_TRUE(page437.isDefined(0xA2));
    EXPECT_TRUE(page850.isDefined(0xF8));
    EXPECT_EQ(page850.record(0xF8), cellOf(std::string("\x9B") + std::string(14, '\0') + "\xF0"));
    EXPECT_TRUE(DetailOf(page437, "code pages") == "437 (EGA), 850 (EGA); --face picks");
    other.entry = 2;
    EXPECT_NE(refusal([&] { ReadCodePages(cpi, other); }).find("no code page 2; the file holds 2"),
              std::string::npos);
    EXPECT_NE(refusal([&] { ReadCodePages(cpi.substr(0, cpi.size() - 100)); }).find("cut short"),
              std::string::npos);
}

namespace {

// A CPI file whose header says `said` pages, with `entries` entries one after another, each
// pointing to the next and the last to `lastNext` (0: the file's header), all sharing one font
// info that says `fontsSaid` fonts and holds `fonts` 8 x 16 fonts of no glyphs.
std::string chainedCpi(unsigned said, unsigned entries, unsigned lastNext, unsigned fontsSaid,
                       unsigned fonts) {
    const unsigned first = 23 + 2, info = first + 28 * entries;
    std::string cpi = std::string("\xFF") + "FONT   " + std::string(8, '\0') + word(1) + '\1' +
                      dword(23) + word(said);
    for (unsigned i = 0; i < entries; ++i)
        cpi += entry(437, i + 1 < entries ? first + 28 * (i + 1) : lastNext, info);
    cpi += word(1) + word(fontsSaid) + word(fonts * 6);
    for (unsigned i = 0; i < fonts; ++i) cpi += std::string(1, '\x10') + '\x08' + dword(0);
    return cpi;
}

}  // namespace

// The chain of entries is followed until it returns to an entry already read, and neither a
// page's fonts nor a file's pages may be more than a font could use; every list said is cut to
// its first items, so that no count a file says makes a long line or a long reading.
TEST(CodePages, AChainOfEntriesEndsWhereItReturnsAndIsBounded) {
    const unsigned first = 23 + 2;
    const std::string fonts20 =
        "8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, "
        "8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16, 8 x 16";
    std::string pages20;
    for (int i = 0; i < 20; ++i) pages20 += std::string(i ? ", " : "") + "437 (EGA)";
    const struct {
        const char* what;
        std::string cpi;
        std::string pages, fonts;  // the details, when it reads
        std::string refused = "";  // the refusal, when it does not
    } cases[] = {
        {"an entry pointing to itself", chainedCpi(64, 1, first, 1, 1),
         "437 (EGA); the header says 64, the chain of entries ends after 1",
         "8 x 16; reading 8 x 16 (--size picks)"},
        {"the second entry pointing to the first", chainedCpi(5, 2, first, 1, 1),
         "437 (EGA), 437 (EGA); the header says 5, the chain of entries ends after 2; --face picks",
         "8 x 16; reading 8 x 16 (--size picks)"},
        {"the most pages, each of the most fonts", chainedCpi(256, 256, 0, 64, 64),
         pages20 + " and 236 more; --face picks",
         fonts20 + " and 44 more; reading 8 x 16 (--size picks)"},
        {"a page of 65,535 fonts", chainedCpi(1, 1, 0, 65535, 65535), "", "",
         "code page 437 says it holds 65535 fonts, more than the 64 a page may"},
        {"a page of 65 fonts", chainedCpi(1, 1, 0, 65, 65), "", "",
         "code page 437 says it holds 65 fonts, more than the 64 a page may"},
        {"257 pages", chainedCpi(257, 257, 0, 1, 1), "", "",
         "says it holds 257 code pages, more than the 256 a file may"},
        {"a page of no fonts", chainedCpi(1, 1, 0, 0, 0), "", "", "code page 437 holds no font"},
    };
    for (const auto& c : cases) {
        const std::string refused = refusal([&] { ReadCodePages(c.cpi); });
        if (!c.refused.empty()) {
            EXPECT_EQ(refused, c.refused) << c.what;
            continue;
        }
        ASSERT_EQ(refused, "(accepted)") << c.what;
        const GlyphTable table = ReadCodePages(c.cpi);
        EXPECT_EQ(DetailOf(table, "code pages"), c.pages) << c.what;
        EXPECT_EQ(DetailOf(table, "fonts"), c.fonts) << c.what;
    }
    // --face takes only the pages the chain reached.
    CodePageChoice past;
    past.entry = 1;
    EXPECT_EQ(refusal([&] { ReadCodePages(chainedCpi(64, 1, first, 1, 1), past); }),
              "no code page 1; the file holds 1 (0 to 0)");
    // A page's sizes in a refusal are cut as in the details.
    CodePageChoice eight;
    eight.rows = 8;
    EXPECT_EQ(refusal([&] { ReadCodePages(chainedCpi(1, 1, 0, 64, 64), eight); }),
              "code page 437 has no font of 8 rows; it has " + fonts20 +
                  " and 44 more (--size picks one)");
}
