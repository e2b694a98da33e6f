/*
 * Tests the font format readers and writers (Unifont hex, PSF2, BDF, PNG sheets and the plain
 * record files), format detection, merging and comparing tables, and test-string rendering, partly
 * against external tools as oracles. Glyphs are built from ASCII art by `glyph`. Most tests write
 * a table, read it back, and compare records. Refusals are caught as text by `refusal`, which
 * gives "(accepted)" when nothing is thrown, and messages are matched as a prefix or a substring.
 * Some tests need the Unifont hex file or the Unifont tools on the system and fail or skip without
 * them.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Refusal.h"
#include "font/InOutError.h"
#include "font/TestFiles.h"
#include "font/UnifontHex.h"
#include "formats/Bdf.h"
#include "formats/Compare.h"
#include "formats/FontFormats.h"
#include "formats/PngSheet.h"
#include "formats/Psf2.h"
#include "formats/TestString.h"
#include "formats/UnifontHex.h"

using namespace velmo::formats;
using namespace velmo::testing;
using velmo::font::SymbolRecord;

namespace {

// A glyph drawn in ASCII art, '#' for a set pixel; rows missing at the bottom are clear.
SymbolRecord glyph(const std::vector<std::string>& art) {
    // Rows count down from the top and columns from the left. Any character but '#' leaves its
    // pixel clear, so '.' is only spacing.
    SymbolRecord record;
    for (std::size_t row = 0; row < art.size(); ++row)
        for (std::size_t column = 0; column < art[row].size(); ++column)
            if (art[row][column] == '#') record.setPixel(int(column), int(row));
    // A short row, or art with fewer rows than the cell, leaves the rest of the cell blank.
    return record;
}

// The two empty strings push the shape down to start at row 2. It uses only columns 1 to 6, so it
// fits the 8-wide hex form; its row 2 is 0x18 in that form and 0x1800 in the 16-wide one.
const std::vector<std::string> Narrow = {
    "", "", "...##...", "..#..#..", ".#....#.", ".#....#.", ".######.", ".#....#.", ".#....#.",
};
// Columns 0 and 15 are both set, so this glyph never fits the 8-wide form. Its rows encode as
// 8001, 4002 and 3FFC.
const std::vector<std::string> Wide = {
    "#..............#",
    ".#............#.",
    "..############..",
};

// Reads the whole file into one string, byte for byte.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Hex, ReadsEightAndSixteenWideLinesIntoTheRecordLayout) {
    // The 32 digits are 16 rows of two digits each (8 wide). The 64 digits are 16 rows of four
    // digits each (16 wide).
    const std::string text =
        "0041:0000183C4242427E4242000000000000\n"  // unused rows below
        "0042:800140023FFC0000000000000000000000000000000000000000000000000000\n";
    const GlyphTable table = ReadHex(text, "t.hex");
    // The table size is one past the highest code read: 0x42 + 1 = 0x43.
    ASSERT_EQ(table.size(), 0x43u);
    EXPECT_TRUE(table.isDefined(0x41));
    EXPECT_FALSE(table.isDefined(0x40));
    // Each 8-wide row fills the left half of a 16-wide row. For example, row 3's "3C" becomes
    // "..####..".
    EXPECT_EQ(table.records[0x41], glyph({"", "", "...##...", "..####..", ".#....#.", ".#....#.",
                                          ".#....#.", ".######.", ".#....#.", ".#....#."}))
        << "an 8-wide glyph fills the left half";
    EXPECT_EQ(table.records[0x42], glyph(Wide));
    // A code below the highest one that no line defines still has a record, and that record is
    // blank.
    EXPECT_EQ(table.records[0x40], SymbolRecord{});
}

TEST(Hex, WritesSixteenWideOrNarrowLines) {
    GlyphTable table;
    table.define(0x41) = glyph(Narrow);
    table.define(0x263A) = glyph(Wide);
    // With false every glyph is written in 64 digits, so Narrow's row 2 appears as 1800.
    EXPECT_EQ(WriteHex(table, false),
              "0041:0000000018002400420042007E00420042000000000000000000000000000000\n"
              "263A:800140023FFC0000000000000000000000000000000000000000000000000000\n");
    // With true a glyph that fits the left 8 columns is written in 32 digits (row 2 as 18), while
    // Wide keeps 64 digits.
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
        const std::string refused = refusal([&] { ReadHex(text, "t.hex"); });
        // rfind(message, 0) == 0 holds only when the refusal begins with the message.
        EXPECT_EQ(refused.rfind(message, 0), 0u) << refused;
    }
    // Digits are checked many at a time: a stray character is found wherever it stands, in
    // either width, the letters of both cases being digits.
    const std::string wide = "0042:800140023FFC" + std::string(40, '0') + "abcdefABCDEF\n";
    EXPECT_EQ(ReadHex(wide, "t.hex").records[0x42],
              ReadHex("0042:800140023FFC" + std::string(40, '0') + "ABCDEFabcdef", "t.hex")
                  .records[0x42]);
    // Positions run from 5, the first digit after "CODE:", up to the one before the final line
    // end. That covers every digit in both the 32-digit and the 64-digit line.
    for (const std::string& good : {wide, std::string("0041:0000183C4242427E4242000000000000\n")})
        for (std::size_t at = 5; at + 1 < good.size(); ++at)
            for (const char stray : {'g', '/', ':', '@', '`', '\xC3', ' '}) {
                std::string text = good;
                text[at] = stray;
                const std::string refused = refusal([&] { ReadHex(text, "t.hex"); });
                // The message quotes the stray character itself, whatever its position in the
                // line.
                EXPECT_EQ(refused.rfind(std::string("t.hex:1: bad hex digit '") + stray + "'", 0),
                          0u)
                    << refused;
            }
}

namespace {

// The table, or the refusal, of a reading in two pieces split at `at`.
std::string readSplit(std::string_view text, std::size_t at, GlyphTable& table) {
    // The inner ASSERT only leaves the lambda, so a failure there still shows up in the returned
    // text. On success the returned text is "(accepted)".
    return refusal([&] {
        HexReader reader("t.hex");
        // With false the reader may keep back an unfinished last line. It returns how many bytes
        // it consumed, which must not exceed the piece it was given.
        const std::size_t used = reader.read(text.substr(0, at), false);
        ASSERT_LE(used, at);
        // The unconsumed bytes are sent again with the rest of the text, and true marks this as
        // the last piece.
        reader.read(text.substr(used), true);
        table = std::move(reader.table());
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
    const GlyphTable whole = ReadHex(good, "t.hex");
    // Code 10000 lies beyond the table and is left out, so the size comes from 0043: 0x43 + 1 =
    // 0x44.
    ASSERT_EQ(whole.size(), 0x44u);
    // The split runs over every position, including 0 and the full length, so one of the two
    // pieces is empty at each end.
    for (std::size_t at = 0; at <= good.size(); ++at) {
        GlyphTable table;
        ASSERT_EQ(readSplit(good, at, table), "(accepted)") << "split at " << at;
        EXPECT_EQ(table.records, whole.records) << "split at " << at;
        EXPECT_EQ(table.defined, whole.defined) << "split at " << at;
    }
    // A fault is reported on the same line and in the same words however the text arrives.
    const std::string bad =
        "0041:0000183C4242427E4242000000000000\r\n\r\n"
        "0042:0000183C4242427E42420000000000\r\n";
    const std::string expected = refusal([&] { ReadHex(bad, "t.hex"); });
    EXPECT_EQ(expected.rfind("t.hex:3: glyph 0042 has 30 hex digits", 0), 0u) << expected;
    // The refusal must match in full, line number included, for every split.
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
        // Each line is 5 + 64 + 1 = 70 bytes, with the code zero-padded to 64 digits as the glyph.
        std::snprintf(line, sizeof line, "%04X:%064X\n", code, code);
        text += line;
    }
    const auto write = [&](const std::string& name, const std::string& content) {
        writeBytes(dir.file(name), {content.begin(), content.end()});
        return dir.file(name);
    };
    // 4000 × 70 = 280000 bytes exceeds 4 << 16 = 262144, so the file reader cannot take the whole
    // file in one piece.
    ASSERT_GT(text.size(), std::size_t(4) << 16) << "more than a few pieces of reading";
    const GlyphTable table = ReadFont(write("a.hex", text), std::nullopt);
    EXPECT_EQ(table.records, ReadHex(text, "a.hex").records);

    std::string flawed = text;
    // Offset 3000 × 70 + 20 is in the 3001st line, 15 digits after "0BB8:". 0BB8 is code 3000.
    flawed[3000 * 70 + 20] = 'x';
    EXPECT_EQ(refusal([&] { ReadFont(write("b.hex", flawed), std::nullopt); }),
              dir.file("b.hex") + ":3001: bad hex digit 'x' in glyph 0BB8");
    // A line with 100000 digits is refused as having more than 64, without an exact count.
    const std::string longLine = text + "FFFF:" + std::string(100000, '0') + "\n";
    EXPECT_EQ(refusal([&] { ReadFont(write("c.hex", longLine), std::nullopt); }),
              dir.file("c.hex") +
                  ":4001: glyph FFFF has more than 64 hex digits; expected 32 (8 wide) or 64 "
                  "(16 wide)");
}

TEST(Hex, UnifontComesBackLineForLine) {
    ASSERT_TRUE(std::filesystem::exists(UnifontHexPath)) << "run scripts/setup.sh";
    const std::string original = slurp(UnifontHexPath);
    // Writing with false gives every glyph in its 64-digit form.
    const std::string exported = WriteHex(ReadHex(original, UnifontHexPath), false);
    std::set<std::string> ours;
    std::istringstream lines(exported);
    for (std::string line; std::getline(lines, line);) ours.insert(line);
    std::istringstream theirs(original);
    int wide = 0, missing = 0;
    for (std::string line; std::getline(theirs, line);) {
        // Only the original's 64-digit lines are checked, because the 32-digit ones come back in
        // 64-digit form under false.
        if (line.size() != 5 + 64) continue;
        ++wide;
        // Only the first three missing lines are reported, but every missing line is counted.
        if (!ours.count(line) && missing++ < 3) ADD_FAILURE() << "not given back: " << line;
    }
    // This guards against a passing run that checked no lines at all.
    EXPECT_GT(wide, 1000);
    EXPECT_EQ(missing, 0);
}

TEST(Psf2, RoundTripsWithItsUnicodeTable) {
    GlyphTable table;
    table.define(0x41) = glyph(Narrow);
    table.define(0x044F) = glyph(Wide);
    const std::string bytes = WritePsf2(table);
    // A 32-byte header, then two glyphs of 16 rows × 2 bytes, then the Unicode table: "A" FF (2
    // bytes) and D1 8F FF (3 bytes).
    ASSERT_EQ(bytes.size(), 32u + 2 * 32 + 2 + 3);
    EXPECT_EQ(bytes.substr(0, 4), "\x72\xB5\x4A\x86");
    // Glyph rows are big-endian, leftmost pixel in the top bit: row 2 of A is 0x1800.
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 4]), 0x18);
    // U+044F is D1 8F in UTF-8, and each glyph's list of codes ends with FF.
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
    // Byte 28 is the low byte of the little-endian width field. With a width of 17 each row would
    // need 3 bytes, but each glyph is still 32 bytes.
    wide[28] = 17;  // width 17, but the glyphs still take 2 bytes a row
    std::string huge = good;
    // Byte 25 is the second byte of the height field: 8 × 256 + 16 = 2064.
    huge[25] = 8;  // height 2064
    // A 20-byte prefix stops inside the header, and 40 bytes stops inside the only glyph. Dropping
    // the last byte removes the FF that ends glyph 0's codes.
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, 20), "truncated PSF2 header"},
        {good.substr(0, 40), "truncated: 1 glyphs do not fit the file"},
        {good.substr(0, good.size() - 1), "truncated Unicode table at glyph 0"},
        {wide, "glyph size 32 does not fit 17 x 16 pixels"},
        {huge, "glyphs are 16 x 2064 pixels; a font's glyphs have 1 to 1024 rows and columns"},
        {"PSF2", "not a PSF2 font"},
    };
    for (const auto& [bytes, message] : cases) {
        const std::string refused = refusal([&] { ReadPsf2(bytes, "t.psf"); });
        // The refusal is searched anywhere in the text, not just at the start.
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
}

TEST(Formats, AreKnownByNameExtensionOrContent) {
    EXPECT_EQ(FormatOfName("x/FONT.FOT"), Format::Records);
    EXPECT_EQ(FormatOfName("font.tcc"), Format::Records);
    EXPECT_EQ(FormatOfName("u.HEX"), Format::Hex);
    EXPECT_EQ(FormatOfName("c.psfu"), Format::Psf2);
    // A name without an extension gives no format, even with a dot in the folder name.
    EXPECT_FALSE(FormatOfName("a.dir/FONT"));
    EXPECT_EQ(FormatOfContent("0041:0000183C4242427E4242000000000000\n"), Format::Hex);
    EXPECT_EQ(FormatOfContent(std::string("\x72\xB5\x4A\x86", 4)), Format::Psf2);
    EXPECT_FALSE(FormatOfContent(std::string(64, '\0'))) << "record files have no signature";
    EXPECT_EQ(FormatNamed("TCC"), Format::Records);
    EXPECT_FALSE(FormatNamed("bmp"));

    TempDir dir;
    writeBytes(dir.file("FONT"), patternedFont(3));
    // With no format given, the record file's content has no signature, so ReadFont refuses it
    // with FormatError.
    EXPECT_THROW(ReadFont(dir.file("FONT"), std::nullopt), FormatError);
    EXPECT_EQ(ReadFont(dir.file("FONT"), Format::Records).size(), 3u);
}

TEST(Formats, WritingGoesThroughTheSafeSave) {
    TempDir dir;
    GlyphTable table;
    table.define(5) = glyph(Wide);
    WriteFont(dir.file("OUT.FOT"), table, Format::Records, {});
    const auto bytes = readBytes(dir.file("OUT.FOT"));
    // Defining code 5 makes records 0 to 5, so six records of 32 bytes are written.
    ASSERT_EQ(bytes.size(), 6u * 32);
    EXPECT_EQ(ReadFont(dir.file("OUT.FOT"), std::nullopt).records[5], glyph(Wide));
    // A missing folder fails the write with EInOutError.
    EXPECT_THROW(WriteFont(dir.file("none/OUT.FOT"), table, Format::Records, {}),
                 velmo::font::EInOutError);
    // Only OUT.FOT remains; the failed write left no other file in the folder.
    EXPECT_EQ(dir.names().size(), 1u);
}

namespace {

// A two-glyph BDF: a 5 x 7 'A' one pixel in from the left, sitting on the baseline, and a
// 3 x 3 glyph hanging two rows below it.
const char* const SmallBdf =
    "STARTFONT 2.1\n"
    "FONT -test-small\n"
    "SIZE 16 75 75\n"
    "FONTBOUNDINGBOX 8 16 0 -2\n"
    "STARTPROPERTIES 2\n"
    "FONT_ASCENT 14\n"
    "FONT_DESCENT 2\n"
    "ENDPROPERTIES\n"
    "CHARS 2\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 5 7 1 0\nBITMAP\n"
    "20\n50\n88\n88\nF8\n88\n88\nENDCHAR\n"
    "STARTCHAR low\nENCODING 95\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 3 3 0 -2\nBITMAP\n"
    "E0\nA0\nE0\nENDCHAR\n"
    "ENDFONT\n";

// Puts `first` empty rows in front, so the art begins at row `first`.
std::vector<std::string> rowsFrom(int first, std::vector<std::string> art) {
    art.insert(art.begin(), std::size_t(first), "");
    return art;
}

}  // namespace

TEST(Bdf, PlacesGlyphsByTheirBoxAndTheBaseline) {
    // The top row is the ascent minus the box's y offset minus its height. For A that is 14 − 0 −
    // 7 = 7, so A fills rows 7 to 13.
    const GlyphTable table = ReadBdf(SmallBdf, "s.bdf");
    // BBX 5 7 1 0 under ascent 14: rows 7 to 13, one column in.
    EXPECT_EQ(
        table.records[65],
        glyph(rowsFrom(7, {"...#", "..#.#", ".#...#", ".#...#", ".#####", ".#...#", ".#...#"})));
    // For the box 3 3 0 -2 the top row is 14 + 2 − 3 = 13, so the glyph fills rows 13 to 15.
    EXPECT_EQ(table.records[95], glyph(rowsFrom(13, {"###", "#.#", "###"})));
    // The baseline two rows higher lifts every glyph by two.
    BdfReadOptions lifted;
    // The top row is then 12 + 2 − 3 = 11.
    lifted.baseline = 12;
    EXPECT_EQ(ReadBdf(SmallBdf, "s.bdf", lifted).records[95],
              glyph(rowsFrom(11, {"###", "#.#", "###"})));
}

TEST(Bdf, AGlyphOutsideTheCellIsRefusedByNameUnlessClipped) {
    BdfReadOptions low;
    // The top row would be 15 + 2 − 3 = 14, leaving the third row below the cell.
    low.baseline = 15;  // the hanging glyph would reach row 17
    const std::string refused = refusal([&] { ReadBdf(SmallBdf, "s.bdf", low); });
    EXPECT_NE(refused.find("glyph low does not fit the 16 x 16 cell"), std::string::npos)
        << refused;
    low.clip = true;
    // Clipping keeps rows 14 and 15 and drops the row that falls outside the cell.
    EXPECT_EQ(ReadBdf(SmallBdf, "s.bdf", low).records[95], glyph(rowsFrom(14, {"###", "#.#"})));
}

TEST(Bdf, MalformedFontsNameTheLineAndTheProblem) {
    const std::string good = SmallBdf;
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        // Only the first occurrence is replaced, which for "F8\n" lies in glyph A.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, good.find("ENDCHAR")), "glyph A: expected ENDCHAR"},
        {good.substr(0, good.rfind("ENDFONT")), "the font ends before ENDFONT"},
        {replace("F8\n", "F80\n"),
         "s.bdf:20: glyph A: BITMAP row 'F80' is longer than 2 hex digits"},
        {replace("F8\n", "FG\n"), "glyph A: bad hex digit in 'FG'"},
        {replace("BBX 5 7 1 0", "BBX 5 x 1 0"), "'x' is no number in BBX"},
        {"STARTCHAR\n", "expected STARTFONT"},
    };
    for (const auto& [text, message] : cases) {
        const std::string refused = refusal([&] { ReadBdf(text, "s.bdf"); });
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
}

TEST(Formats, GlyphsBeyondTheFontAreCountedAsLeftOut) {
    const std::string hex =
        "0041:0000183C4242427E4242000000000000\n"
        "1F600:0000183C4242427E4242000000000000\n";
    // Code 1F600 lies beyond the font, so it is counted in leftOut rather than stored.
    EXPECT_EQ(ReadHex(hex, "t.hex").leftOut, 1u);

    GlyphTable one;
    one.define(0x41) = glyph(Narrow);
    const std::string psf = WritePsf2(one);
    ASSERT_EQ(psf.substr(32 + 32), "A\xFF");
    // The glyph stands for A and for U+1F600 (UTF-8 F0 9F 98 80).
    const GlyphTable twoCodes = ReadPsf2(psf.substr(0, 64) + "A\xF0\x9F\x98\x80\xFF", "t.psf");
    EXPECT_EQ(twoCodes.leftOut, 1u);
    EXPECT_EQ(twoCodes.records[0x41], glyph(Narrow));

    const auto bdfWithSecondCode = [](const std::string& encoding) {
        std::string text = SmallBdf;
        // 11 is the length of "ENCODING 95".
        text.replace(text.find("ENCODING 95"), 11, "ENCODING " + encoding);
        return ReadBdf(text, "t.bdf");
    };
    const GlyphTable beyond = bdfWithSecondCode("128512");
    EXPECT_EQ(beyond.leftOut, 1u);
    // Only A is kept, so the size is 0x41 + 1 = 0x42.
    EXPECT_EQ(beyond.size(), 0x42u);
    const GlyphTable unencoded = bdfWithSecondCode("-1");
    EXPECT_EQ(unencoded.leftOut, 0u) << "a glyph without a code is not one beyond the font";
    EXPECT_EQ(unencoded.size(), 0x42u);
    EXPECT_EQ(ReadBdf(SmallBdf, "t.bdf").leftOut, 0u);
}

TEST(Bdf, WritesA16By16FontThatReadsBack) {
    GlyphTable table;
    table.define(0x41) = glyph(Wide);
    const std::string text = WriteBdf(table);
    EXPECT_NE(text.find("FONTBOUNDINGBOX 16 16 0 -2\n"), std::string::npos);
    EXPECT_NE(text.find("FONT_ASCENT 14\nFONT_DESCENT 2\n"), std::string::npos);
    // Every glyph is written as a 16 × 16 box, and each row is four hex digits: Wide's rows appear
    // as 8001, 4002 and 3FFC.
    EXPECT_NE(text.find("CHARS 1\nSTARTCHAR uni0041\nENCODING 65\nSWIDTH 960 0\nDWIDTH 16 0\n"
                        "BBX 16 16 0 -2\nBITMAP\n8001\n4002\n3FFC\n0000\n"),
              std::string::npos);
    EXPECT_EQ(ReadBdf(text, "w.bdf").records[0x41], glyph(Wide));
    // A second argument of 12 still gives a font that reads back to the same glyph.
    EXPECT_EQ(ReadBdf(WriteBdf(table, 12), "w.bdf").records[0x41], glyph(Wide));
}

TEST(Bdf, BdftopcfAcceptsOurExport) {
    if (!std::filesystem::exists("/usr/bin/bdftopcf")) GTEST_SKIP() << "xfonts-utils missing";
    TempDir dir;
    GlyphTable table;
    table.define(0x41) = glyph(Wide);
    table.define(0x044F) = glyph(Narrow);
    WriteFont(dir.file("T.bdf"), table, Format::Bdf, {});
    const std::string command =
        "/usr/bin/bdftopcf -o " + dir.file("T.pcf") + " " + dir.file("T.bdf");
    // std::system gives 0 when the command runs and exits with status 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(dir.file("T.pcf")), 0u);
}

namespace {

// An RGBA PNG of the given size, each pixel from colour(x, y), written with libpng directly.
std::string rgbaPng(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Every chunk libpng emits is appended to `out` through the io pointer.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), length);
        },
        nullptr);
    // 8 bits per channel, four channels, no interlacing.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);  // 0xRRGGBBAA
            for (int i = 0; i < 4; ++i)
                row[std::size_t(x * 4 + i)] = std::uint8_t(c >> (24 - 8 * i));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

TEST(PngSheet, LaysGlyphsOutSixteenAcrossWhiteOnBlack) {
    GlyphTable table;
    // The sheet is 16 cells across, so 0x11 is column 0x11 % 16 = 1 and row 0x11 / 16 = 1.
    table.define(0x11) = glyph(Wide);  // cell column 1, row 1
    const std::string bytes = WritePngSheet(table);
    ASSERT_TRUE(LooksLikePng(bytes));
    const GlyphTable back = ReadPngSheet(bytes, "s.png");
    // Two rows of 16 cells give codes 0 to 31.
    ASSERT_EQ(back.size(), 32u) << "two rows of cells";
    EXPECT_EQ(back.records[0x11], glyph(Wide));
    EXPECT_EQ(back.records[0x10], SymbolRecord{});

    // An RGBA sheet with the same layout reads the same: pixel (16, 16) is the top-left of 0x11.
    const std::string rgba = rgbaPng(256, 32, [](int x, int y) -> std::uint32_t {
        return x == 16 && y == 16 ? 0xFFFFFFFF : 0x000000FF;
    });
    // Only the top-left pixel of cell 0x11 is white, so its record is a single set pixel.
    EXPECT_EQ(ReadPngSheet(rgba, "r.png").records[0x11], glyph({"#"}));
}

TEST(PngSheet, RefusesSheetsThatDoNotFitTheLayout) {
    const auto black = [](int, int) -> std::uint32_t { return 0x000000FF; };
    // The cases are a width other than 256, a height not a multiple of 16, a grey pixel, a
    // half-transparent white, a truncated PNG (only the file-name prefix is expected) and non-PNG
    // bytes.
    const std::pair<std::string, const char*> cases[] = {
        {rgbaPng(255, 16, black), "the sheet is 255 x 16 pixels; expected 256 wide"},
        {rgbaPng(256, 20, black), "the sheet is 256 x 20 pixels"},
        {rgbaPng(256, 16,
                 [](int x, int y) -> std::uint32_t {
                     return x == 3 && y == 5 ? 0x808080FF : 0x000000FF;
                 }),
         "pixel (3, 5) is neither opaque black nor opaque white"},
        {rgbaPng(256, 16, [](int, int) -> std::uint32_t { return 0xFFFFFF80; }),
         "pixel (0, 0) is neither opaque black nor opaque white"},
        {rgbaPng(256, 16, black).substr(0, 60), "s.png: "},
        {"GIF89a", "not a PNG file"},
    };
    for (const auto& [bytes, message] : cases) {
        const std::string refused = refusal([&] { ReadPngSheet(bytes, "s.png"); });
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
}

TEST(Compare, MergeTakesTheRangeAndExtendsTheBase) {
    GlyphTable base;
    for (unsigned code = 0; code < 4; ++code) base.define(code) = glyph({"#"});
    GlyphTable other;
    other.define(2) = glyph(Wide);
    other.define(6) = glyph(Narrow);
    other.define(9) = glyph(Wide);
    // Codes 2 to 7 are merged, both ends included; code 9 lies outside and is not taken.
    MergeRange(base, other, 2, 7);
    // The base grows to 8 codes, up to the range's end at 7.
    ASSERT_EQ(base.size(), 8u);
    EXPECT_EQ(base.records[1], glyph({"#"}));
    EXPECT_EQ(base.records[2], glyph(Wide));
    EXPECT_EQ(base.records[3], glyph({"#"})) << "OTHER does not define 3";
    // A code of the range that neither table defines becomes a blank record, marked as defined.
    EXPECT_EQ(base.records[5], SymbolRecord{}) << "blank extension";
    EXPECT_TRUE(base.isDefined(5));
    EXPECT_EQ(base.records[6], glyph(Narrow));

    EXPECT_EQ(DifferingCodes(base, base), std::vector<unsigned>{});
    GlyphTable shorter = base;
    shorter.records.resize(6);
    shorter.defined.resize(6);
    // The shorter table lacks codes 6 and 7. Code 6 differs because Narrow is not blank, while 7
    // is blank in both and so does not differ.
    EXPECT_EQ(DifferingCodes(base, shorter), std::vector<unsigned>{6}) << "7 is blank in both";
    // The row shown is Narrow's row 2 beside a blank row, with carets under the columns that
    // differ.
    EXPECT_NE(SideBySide(base, shorter, 6).find("\n...##........... | ................ |    ^^\n"),
              std::string::npos);
}

TEST(TestString, SetsCellsAsTheEditorsPreviewDoes) {
    GlyphTable table;
    table.define(0x41) = glyph({"################"});
    table.define(0x42) = glyph({"#"});
    // The arguments are the text, the advance of 8 and a scale of 1.
    const auto at8 = RenderTestString(table, u"AB\u044F", 8, 1);
    // A and B take 8 columns each and the third character 16, giving a width of 32.
    ASSERT_EQ(at8.width, 8 * 2 + 16);
    ASSERT_EQ(at8.height, 16);
    const auto pixel = [&](const GrayImage& image, int x, int y) {
        return image.pixels[std::size_t(y * image.width + x)];
    };
    EXPECT_EQ(pixel(at8, 7, 0), 255) << "A's left half";
    // B is drawn after A, so from column 8 B's pixels replace A's right half. Column 8 stays set
    // only because B sets its own first column.
    EXPECT_EQ(pixel(at8, 8, 0), 255) << "B's first column covers A's ninth";
    EXPECT_EQ(pixel(at8, 9, 0), 0);
    EXPECT_EQ(pixel(at8, 16, 0), MissingGrey) << "я is beyond the font";
    // At scale 2 each pixel becomes 2 × 2, so A's single row 0 fills rows 0 and 1 and row 2 is
    // clear.
    const auto scaled = RenderTestString(table, u"A", 16, 2);
    EXPECT_EQ(scaled.width, 32);
    EXPECT_EQ(pixel(scaled, 31, 1), 255);
    EXPECT_EQ(pixel(scaled, 31, 2), 0);
    // U+1F600 lies beyond U+FFFF, so it becomes the surrogate pair D83D DE00.
    EXPECT_EQ(Utf16Of("A\xF0\x9F\x98\x80"), (std::u16string{u'A', 0xD83D, 0xDE00}));
    EXPECT_THROW(Utf16Of("\xFF"), FormatError);
}

TEST(Oracles, Hex2bdfsBdfReadsAsOurHexImport) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/hex2bdf"))
        << "hex2bdf is missing: run scripts/setup.sh (Debian package unifont-bin)";
    TempDir dir;
    const std::string command =
        std::string("/usr/bin/hex2bdf < ") + UnifontHexPath + " > " + dir.file("unifont.bdf");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const GlyphTable fromHex = ReadFont(UnifontHexPath, std::nullopt);
    const GlyphTable fromBdf = ReadFont(dir.file("unifont.bdf"), std::nullopt);
    // This guards against comparing a nearly empty table.
    ASSERT_GT(fromHex.size(), 60000u);
    int differing = 0;
    for (unsigned code = 0; code < fromHex.size(); ++code) {
        if (!fromHex.isDefined(code)) continue;
        // Only codes the hex file defines are checked, so extra glyphs in the BDF are ignored.
        if (!fromBdf.isDefined(code) || !(fromBdf.records[code] == fromHex.records[code]))
            if (differing++ < 3) ADD_FAILURE() << "U+" << std::hex << code << " differs";
    }
    EXPECT_EQ(differing, 0);
}

namespace {

struct GrayPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // Pixels are stored row by row, one byte each, at y × width + x.
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

// Any PNG as 8-bit grey, through libpng's simplified reader.
GrayPixels readGray(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    GrayPixels gray;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return gray;
    // The format is set before PNG_IMAGE_SIZE, so the buffer holds one byte per pixel.
    image.format = PNG_FORMAT_GRAY;
    gray.width = int(image.width);
    gray.height = int(image.height);
    gray.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means the rows are packed with no padding.
    if (!png_image_finish_read(&image, nullptr, gray.pixels.data(), 0, nullptr)) gray = {};
    return gray;
}

}  // namespace

TEST(Oracles, OurSheetAgreesWithUnihex2pngPixelForPixel) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/unihex2png"))
        << "unihex2png is missing: run scripts/setup.sh (Debian package unifont-bin)";
    TempDir dir;
    const std::string command = std::string("/usr/bin/unihex2png -i ") + UnifontHexPath + " -o " +
                                dir.file("page04.png") + " -p 04";
    ASSERT_EQ(std::system(command.c_str()), 0);
    WriteFont(dir.file("ours.png"), ReadFont(UnifontHexPath, std::nullopt), Format::Png, {});
    const GrayPixels theirs = readGray(dir.file("page04.png"));
    const GrayPixels ours = readGray(dir.file("ours.png"));
    ASSERT_EQ(theirs.width, 560);
    ASSERT_EQ(ours.width, 256);
    // Their page: code 0x04CR (column C, row R) is black on white at (52 + 32C, 39 + 32R).
    // Our sheet: code c is white on black at ((c mod 16) x 16, (c div 16) x 16).
    int differing = 0;
    for (unsigned code = 0x400; code < 0x500; ++code) {
        // Their page runs codes down each column, so the column is the code's second hex digit and
        // the row its last. For example, 0x41A is column 1, row 10.
        const int column = int(code >> 4) & 15, row = int(code & 15);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Their glyphs are dark on light, so a pixel counts as set below 128. For 0x41A
                // the cell starts at (52 + 32, 39 + 320) = (84, 359).
                const bool theirSet = theirs.at(52 + 32 * column + x, 39 + 32 * row + y) < 128;
                // Ours are light on dark, so a pixel counts as set above 128. For 0x41A the cell
                // starts at (10 × 16, 65 × 16) = (160, 1040).
                const bool ourSet = ours.at(int(code % 16) * 16 + x, int(code / 16) * 16 + y) > 128;
                if (theirSet != ourSet && differing++ < 3)
                    ADD_FAILURE() << "U+" << std::hex << code << " at " << std::dec << x << ","
                                  << y;
            }
    }
    EXPECT_EQ(differing, 0);
}
