#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "formats/FontFormats.h"
#include "formats/InMemory.h"
#include "formats/UnifontHex.h"
#include "support/FormatFixtures.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;
using velmo::font::SymbolRecord;

TEST(Hex, ReadsEightAndSixteenWideLinesIntoTheRecordLayout) {
    const std::string text =
        "0041:0000183C4242427E4242000000000000\n"  // unused rows below
        "0042:800140023FFC0000000000000000000000000000000000000000000000000000\n";
    const GlyphTable table = ReadInMemory(text, &HexFormat, "t.hex");
    ASSERT_EQ(table.size(), 0x43u);
    EXPECT_TRUE(table.isDefined(0x41));
    EXPECT_FALSE(table.isDefined(0x40));
    EXPECT_EQ(table.record(0x41), glyph({"", "", "...##...", "..####..", ".#....#.", ".#....#.",
                                         ".#....#.", ".######.", ".#....#.", ".#....#."}))
        << "an 8-wide glyph fills the left half";
    EXPECT_EQ(table.record(0x42), glyph(Wide));
    EXPECT_EQ(table.record(0x40), SymbolRecord{});
}

// A glyph whose source says nothing of its width (a record file's) is written 16 wide, or with
// --narrow 8 wide where its right half is empty.
TEST(Hex, WritesSixteenWideOrNarrowLines) {
    GlyphTable table;
    table.define(0x41) = glyph(Narrow);
    table.define(0x263A) = glyph(Wide);
    EXPECT_EQ(WriteHex(table, false),
              "0041:0000000018002400420042007E00420042000000000000000000000000000000\n"
              "263A:800140023FFC0000000000000000000000000000000000000000000000000000\n");
    EXPECT_EQ(WriteHex(table, true),
              "0041:0000182442427E424200000000000000\n"
              "263A:800140023FFC0000000000000000000000000000000000000000000000000000\n");
    EXPECT_EQ(ReadInMemory(WriteHex(table, true), &HexFormat, "n.hex").record(0x41), glyph(Narrow));
}

TEST(Hex, MalformedLinesNameTheFileLineAndProblem) {
    const std::pair<const char*, const char*> cases[] = {
        {"0041:0000183C4242427E42420000000000G0\n", "t.hex:1: bad hex digit 'G' in glyph 0041"},
        {"0041:00\n", "t.hex:1: glyph 0041 has 2 hex digits; expected 32 (8 wide) or 64 (16 wide)"},
        {"\n0041 0000\n", "t.hex:2: expected CODE:DIGITS"},
        {"00Z1:0000183C4242427E4242000000000000\n", "t.hex:1: bad hex digit in the code"},
    };
    for (auto [text, message] : cases) {
        const std::string refused = refusal([&] { ReadInMemory(text, &HexFormat, "t.hex"); });
        EXPECT_EQ(refused.rfind(message, 0), 0u) << refused;
    }
    // Digits are checked many at a time: a stray character is found wherever it stands, in
    // either width, the letters of both cases being digits.
    const std::string wide = "0042:800140023FFC" + std::string(40, '0') + "abcdefABCDEF\n";
    EXPECT_EQ(ReadInMemory(wide, &HexFormat, "t.hex").record(0x42),
              ReadInMemory("0042:800140023FFC" + std::string(40, '0') + "ABCDEFabcdef", &HexFormat,
                           "t.hex")
                  .record(0x42));
    for (const std::string& good : {wide, std::string("0041:0000183C4242427E4242000000000000\n")})
        for (std::size_t at = 5; at + 1 < good.size(); ++at)
            for (const char stray : {'g', '/', ':', '@', '`', '\xC3', ' '}) {
                std::string text = good;
                text[at] = stray;
                const std::string refused =
                    refusal([&] { ReadInMemory(text, &HexFormat, "t.hex"); });
                EXPECT_EQ(refused.rfind(std::string("t.hex:1: bad hex digit '") + stray + "'", 0),
                          0u)
                    << refused;
            }
}

namespace {

// The table, or the refusal, of a reading in two pieces split at `at`.
std::string readSplit(std::string_view text, std::size_t at, GlyphTable& table) {
    return refusal([&] {
        named("t.hex", [&] {
            HexReader reader;
            const std::size_t used = reader.read(text.substr(0, at), false);
            ASSERT_LE(used, at);
            reader.read(text.substr(used), true);
            table = std::move(reader.table());
        });
    });
}

}  // namespace

TEST(Hex, ReadingInPiecesMatchesReadingAtOnceWhereverThePiecesSplit) {
    // LF and CR LF endings, a lone CR, empty lines, both widths, a code past U+FFFF, and a
    // last line without a line end.
    const std::string good =
        "0041:0000183C4242427E4242000000000000\r\n"
        "\n"
        "10000:0000183C4242427E4242000000000000\n"
        "0042:800140023FFC0000000000000000000000000000000000000000000000000000\r"
        "\r\n"
        "0043:800140023FFC0000000000000000000000000000000000000000000000000001";
    const GlyphTable whole = ReadInMemory(good, &HexFormat, "t.hex");
    ASSERT_EQ(whole.size(), 0x44u);
    for (std::size_t at = 0; at <= good.size(); ++at) {
        GlyphTable table;
        ASSERT_EQ(readSplit(good, at, table), "(accepted)") << "split at " << at;
        EXPECT_EQ(table.records(), whole.records()) << "split at " << at;
        EXPECT_EQ(table.defined(), whole.defined()) << "split at " << at;
    }
    // A fault is reported on the same line and in the same words however the text arrives.
    const std::string bad =
        "0041:0000183C4242427E4242000000000000\r\n\r\n"
        "0042:0000183C4242427E42420000000000\r\n";
    const std::string expected = refusal([&] { ReadInMemory(bad, &HexFormat, "t.hex"); });
    EXPECT_EQ(expected.rfind("t.hex:3: glyph 0042 has 30 hex digits", 0), 0u) << expected;
    for (std::size_t at = 0; at <= bad.size(); ++at) {
        GlyphTable table;
        EXPECT_EQ(readSplit(bad, at, table), expected) << "split at " << at;
    }
}

TEST(Hex, AFileOfManyPiecesIsReadWhole) {
    TempDir dir;
    std::string text;
    for (unsigned code = 0; code < 4000; ++code) {
        char line[80];
        std::snprintf(line, sizeof line, "%04X:%064X\n", code, code);
        text += line;
    }
    const auto write = [&](const std::string& name, const std::string& content) {
        writeBytes(dir.file(name), {content.begin(), content.end()});
        return dir.file(name);
    };
    ASSERT_GT(text.size(), std::size_t(4) << 16) << "more than a few pieces of reading";
    const GlyphTable table = ReadFont(write("a.hex", text), nullptr);
    EXPECT_EQ(table.records(), ReadInMemory(text, &HexFormat, "a.hex").records());

    std::string flawed = text;
    flawed[3000 * 70 + 20] = 'x';
    EXPECT_EQ(refusal([&] { ReadFont(write("b.hex", flawed), nullptr); }),
              dir.file("b.hex") + ":3001: bad hex digit 'x' in glyph 0BB8");
    const std::string longLine = text + "FFFF:" + std::string(100000, '0') + "\n";
    EXPECT_EQ(refusal([&] { ReadFont(write("c.hex", longLine), nullptr); }),
              dir.file("c.hex") +
                  ":4001: glyph FFFF has more than 64 hex digits; expected 32 (8 wide) or 64 "
                  "(16 wide)");
}

// Hex keeps its own widths whatever --narrow says: Unifont comes back byte for byte, its
// 8-wide glyphs 8 wide and its 16-wide ones with an empty right half (U+0701 ...) 16 wide.
TEST(Hex, UnifontComesBackByteForByte) {
    ASSERT_TRUE(std::filesystem::exists(UnifontHexPath)) << "run scripts/setup.sh";
    const std::string original = slurp(UnifontHexPath);
    const GlyphTable table = ReadInMemory(original, &HexFormat, UnifontHexPath);
    for (const bool narrow : {false, true}) {
        const std::string exported = WriteHex(table, narrow);
        EXPECT_EQ(exported.size(), original.size()) << narrow;
        EXPECT_TRUE(exported == original) << narrow;
    }
}
