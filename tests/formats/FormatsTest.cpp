#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "font/InOutError.h"
#include "font/TestFiles.h"
#include "font/UnifontHex.h"
#include "formats/FontFormats.h"
#include "formats/Psf2.h"
#include "formats/UnifontHex.h"

using namespace velmo::formats;
using namespace velmo::testing;
using velmo::font::SymbolRecord;

namespace {

// A glyph drawn in ASCII art, '#' for a set pixel; rows missing at the bottom are clear.
SymbolRecord glyph(const std::vector<std::string>& art) {
    SymbolRecord record;
    for (std::size_t row = 0; row < art.size(); ++row)
        for (std::size_t column = 0; column < art[row].size(); ++column)
            if (art[row][column] == '#') setPixel(record, int(column), int(row));
    return record;
}

const std::vector<std::string> Narrow = {
    "", "", "...##...", "..#..#..", ".#....#.", ".#....#.", ".######.", ".#....#.", ".#....#.",
};
const std::vector<std::string> Wide = {
    "#..............#",
    ".#............#.",
    "..############..",
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Hex, ReadsEightAndSixteenWideLinesIntoTheRecordLayout) {
    const std::string text =
        "0041:0000183C4242427E4242000000000000\n"  // unused rows below
        "0042:800140023FFC0000000000000000000000000000000000000000000000000000\n";
    const GlyphTable table = ReadHex(text, "t.hex");
    ASSERT_EQ(table.size(), 0x43u);
    EXPECT_TRUE(table.isDefined(0x41));
    EXPECT_FALSE(table.isDefined(0x40));
    EXPECT_EQ(table.records[0x41], glyph({"", "", "...##...", "..####..", ".#....#.", ".#....#.",
                                          ".#....#.", ".######.", ".#....#.", ".#....#."}))
        << "an 8-wide glyph fills the left half";
    EXPECT_EQ(table.records[0x42], glyph(Wide));
    EXPECT_EQ(table.records[0x40], SymbolRecord{});
}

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
    EXPECT_EQ(ReadHex(WriteHex(table, true), "n.hex").records[0x41], glyph(Narrow));
}

TEST(Hex, MalformedLinesNameTheFileLineAndProblem) {
    const std::pair<const char*, const char*> cases[] = {
        {"0041:0000183C4242427E42420000000000G0\n", "t.hex:1: bad hex digit 'G' in glyph 0041"},
        {"0041:00\n", "t.hex:1: glyph 0041 has 2 hex digits; expected 32 (8 wide) or 64 (16 wide)"},
        {"\n0041 0000\n", "t.hex:2: expected CODE:DIGITS"},
        {"00Z1:0000183C4242427E4242000000000000\n", "t.hex:1: bad hex digit in the code"},
    };
    for (auto [text, message] : cases) {
        try {
            ReadHex(text, "t.hex");
            ADD_FAILURE() << "accepted " << text;
        } catch (const FormatError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
        }
    }
}

TEST(Hex, UnifontComesBackLineForLine) {
    ASSERT_TRUE(std::filesystem::exists(UnifontHexPath)) << "run scripts/setup.sh";
    const std::string original = slurp(UnifontHexPath);
    const std::string exported = WriteHex(ReadHex(original, UnifontHexPath), false);
    std::set<std::string> ours;
    std::istringstream lines(exported);
    for (std::string line; std::getline(lines, line);) ours.insert(line);
    std::istringstream theirs(original);
    int wide = 0, missing = 0;
    for (std::string line; std::getline(theirs, line);) {
        if (line.size() != 5 + 64) continue;
        ++wide;
        if (!ours.count(line) && missing++ < 3) ADD_FAILURE() << "not given back: " << line;
    }
    EXPECT_GT(wide, 1000);
    EXPECT_EQ(missing, 0);
}

TEST(Psf2, RoundTripsWithItsUnicodeTable) {
    GlyphTable table;
    table.define(0x41) = glyph(Narrow);
    table.define(0x044F) = glyph(Wide);
    const std::string bytes = WritePsf2(table);
    ASSERT_EQ(bytes.size(), 32u + 2 * 32 + 2 + 3);
    EXPECT_EQ(bytes.substr(0, 4), "\x72\xB5\x4A\x86");
    // Glyph rows are big-endian, leftmost pixel in the top bit: row 2 of A is 0x1800.
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 4]), 0x18);
    EXPECT_EQ(bytes.substr(32 + 64), "A\xFF\xD1\x8F\xFF");
    const GlyphTable back = ReadPsf2(bytes, "t.psf");
    EXPECT_EQ(back.records[0x41], table.records[0x41]);
    EXPECT_EQ(back.records[0x044F], table.records[0x044F]);
    EXPECT_FALSE(back.isDefined(0x42));
}

TEST(Psf2, MalformedFontsAreRefused) {
    GlyphTable table;
    table.define(0x41) = glyph(Narrow);
    const std::string good = WritePsf2(table);
    std::string wide = good;
    wide[28] = 17;  // width 17
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, 20), "truncated PSF2 header"},
        {good.substr(0, 40), "truncated: 1 glyphs do not fit the file"},
        {good.substr(0, good.size() - 1), "truncated Unicode table at glyph 0"},
        {wide, "glyphs are 17 x 16 pixels; at most 16 x 16 fit a cell"},
        {"PSF2", "not a PSF2 font"},
    };
    for (const auto& [bytes, message] : cases) {
        try {
            ReadPsf2(bytes, "t.psf");
            ADD_FAILURE() << "accepted " << message;
        } catch (const FormatError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(Formats, AreKnownByNameExtensionOrContent) {
    EXPECT_EQ(FormatOfName("x/FONT.FOT"), Format::Records);
    EXPECT_EQ(FormatOfName("font.tcc"), Format::Records);
    EXPECT_EQ(FormatOfName("u.HEX"), Format::Hex);
    EXPECT_EQ(FormatOfName("c.psfu"), Format::Psf2);
    EXPECT_FALSE(FormatOfName("a.dir/FONT"));
    EXPECT_EQ(FormatOfContent("0041:0000183C4242427E4242000000000000\n"), Format::Hex);
    EXPECT_EQ(FormatOfContent(std::string("\x72\xB5\x4A\x86", 4)), Format::Psf2);
    EXPECT_FALSE(FormatOfContent(std::string(64, '\0'))) << "record files have no signature";
    EXPECT_EQ(FormatNamed("TCC"), Format::Records);
    EXPECT_FALSE(FormatNamed("bmp"));

    TempDir dir;
    writeBytes(dir.file("FONT"), patternedFont(3));
    EXPECT_THROW(ReadFont(dir.file("FONT"), std::nullopt), FormatError);
    EXPECT_EQ(ReadFont(dir.file("FONT"), Format::Records).size(), 3u);
}

TEST(Formats, WritingGoesThroughTheSafeSave) {
    TempDir dir;
    GlyphTable table;
    table.define(5) = glyph(Wide);
    WriteFont(dir.file("OUT.FOT"), table, Format::Records, {});
    const auto bytes = readBytes(dir.file("OUT.FOT"));
    ASSERT_EQ(bytes.size(), 6u * 32);
    EXPECT_EQ(ReadFont(dir.file("OUT.FOT"), std::nullopt).records[5], glyph(Wide));
    EXPECT_THROW(WriteFont(dir.file("none/OUT.FOT"), table, Format::Records, {}),
                 velmo::font::EInOutError);
    EXPECT_EQ(dir.names().size(), 1u);
}
