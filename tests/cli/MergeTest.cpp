// velmo-font merge, with diff and render as a user runs them after it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "cli/CodeArgument.h"
#include "cli/Messages.h"
#include "formats/FontFormats.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::testing;

TEST(Cli, MergeDiffAndRenderAsAUserRunsThem) {
    TempDir dir;
    // Each record is 32 bytes, so this fixture is 3200 bytes and its codes run from 0 to 99.
    writeBytes(dir.file("BASE.FOT"), fontWithLetterA());  // 100 records
    // A hex line is a code, a colon and 64 hex digits, which is 32 bytes. Here U+0041 is blank
    // (all zeros) and U+0401 is all ink.
    const std::string hex =
        "0041:" + std::string(64, '0') + "\n" + "0401:" + std::string(64, 'F') + "\n";
    writeBytes(dir.file("OTHER.hex"), std::vector<unsigned char>(hex.begin(), hex.end()));

    // --range limits which of OTHER's codes are taken. U+0041 lies outside U+0400-U+04FF, so
    // OTHER's blank A does not replace BASE's. The diff below shows this, since it lists only
    // U+0401.
    const Outcome merged = velmoFont({"merge", dir.file("BASE.FOT"), dir.file("OTHER.hex"),
                                      dir.file("OUT.FOT"), "--range", "U+0400-U+04FF"});
    EXPECT_EQ(merged.status, 0) << merged.err;
    const auto out = readBytes(dir.file("OUT.FOT"));
    // The range ends at 0x4FF, so the result has records 0 through 0x4FF: 0x500 records of 32
    // bytes, which is 40960 bytes, although BASE has only 100.
    ASSERT_EQ(out.size(), 0x500u * 32) << "extended with blank records to the range's end";
    // U+0401 starts at byte 0x401 * 32 and holds OTHER's all-ink glyph. U+0400 is in the range,
    // but OTHER does not define it, so it stays a blank padding record.
    EXPECT_EQ(out[0x401 * 32], 0xFF);
    EXPECT_EQ(out[0x400 * 32], 0x00);

    // Comparing a file with itself gives status 0 and prints nothing.
    const Outcome same = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("BASE.FOT")});
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(same.out.empty());
    // Status 1 means the fonts differ. Each differing code is printed on its own line. OUT's
    // padding records past BASE's 100 are blank, and none of them is listed.
    const Outcome differ = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("OUT.FOT")});
    EXPECT_EQ(differ.status, 1);
    EXPECT_EQ(differ.out, "U+0401\n");
    // With --show, each row prints BASE's pixels, then OUT's, then a caret under every column that
    // differs. In U+0401, a blank row of BASE is set against a full row of OUT.
    const Outcome shown = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("OUT.FOT"), "--show"});
    EXPECT_NE(shown.out.find("................ | ################ | ^^^^^^^^^^^^^^^^\n"),
              std::string::npos);
    // Without a range, every code OTHER defines: the record file grows to the last of them.
    const Outcome all =
        velmoFont({"merge", dir.file("BASE.FOT"), dir.file("OTHER.hex"), dir.file("ALL.FOT")});
    // With no --range, every code defined in OTHER is taken. The highest is 0x401, so the file
    // holds 0x402 records.
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(readBytes(dir.file("ALL.FOT")).size(), 0x402u * 32);

    // The width is 2 characters × an advance of 16 × scale 2, which is 64. The height is 16 rows ×
    // 2, which is 32.
    const Outcome rendered = velmoFont({"render", dir.file("BASE.FOT"), "AA", dir.file("A.png"),
                                        "--advance", "16", "--scale", "2"});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    const auto png = readBytes(dir.file("A.png"));
    ASSERT_GT(png.size(), 24u);
    // The PNG header's width and height: 2 cells of 16, doubled.
    EXPECT_EQ(png[16 + 3], 64);
    EXPECT_EQ(png[20 + 3], 32);
    // An --advance of 12 is refused with status 2, the status this document also gives to
    // malformed arguments.
    EXPECT_EQ(velmoFont({"render", dir.file("BASE.FOT"), "A", dir.file("B.png"), "--advance", "12"})
                  .status,
              2);
}

namespace {

// A hex font's rows for a glyph drawn in ASCII art, 16 wide.
std::string hexLine(unsigned code, const std::vector<std::string>& art) {
    // The buffer holds the code prefix and, later, each row's four hex digits.
    char text[80];
    // The code is written as four upper-case hex digits followed by a colon. For example, 0x41
    // becomes "0041:".
    std::snprintf(text, sizeof text, "%04X:", code);
    std::string line = text;
    for (std::size_t row = 0; row < 16; ++row) {
        unsigned bits = 0;
        // Column 0 is bit 0x8000, so "##" gives 0xC000. Rows past the end of art, and the parts of
        // rows past their text, add no bits and are written as 0000.
        for (std::size_t column = 0; row < art.size() && column < art[row].size(); ++column)
            if (art[row][column] == '#') bits |= 0x8000u >> column;
        // 16 rows of 4 hex digits make the 64 digits of a 16-wide glyph.
        std::snprintf(text, sizeof text, "%04X", bits);
        line += text;
    }
    return line + "\n";
}

// The glyph of a code in a record file, as 16 lines of ASCII art with trailing dots dropped.
std::vector<std::string> artAt(const std::vector<unsigned char>& records, unsigned code) {
    // The result is the reverse of the record layout that merge writes. It lets tests compare
    // glyphs as short pictures.
    std::vector<std::string> art;
    for (int row = 0; row < 16; ++row) {
        std::string line;
        for (int column = 0; column < 16; ++column)
            line += (records.at(code * 32 + std::size_t(2 * column + row / 8)) >> (row % 8)) & 1
                        ? '#'
                        : '.';
        while (!line.empty() && line.back() == '.') line.pop_back();
        art.push_back(line);
    }
    while (!art.empty() && art.back().empty()) art.pop_back();
    return art;
}

}  // namespace

// The walkthrough's shape on small fonts: a BDF whose baseline is on row 12 for the codes it
// has, a hex font (Unifont's baseline, row 14) for the rest, moved 2 rows up where its ink
// allows, padded to a full font.
TEST(Cli, MergeFillsAndAlignsAFallbackIntoAFullFont) {
    // In the BDF, A's 3x2 box sits with its lowest row on the baseline offset 0. With FONT_ASCENT
    // 12, its rows E0 (###) and A0 (#.#) land on rows 10 and 11, as baseA expects.
    TempDir dir;
    const std::string bdf =
        "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\n"
        "STARTPROPERTIES 1\nFONT_ASCENT 12\nENDPROPERTIES\nCHARS 1\n"
        "STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 3 2 0 0\nBITMAP\nE0\nA0\nENDCHAR\nENDFONT\n";
    writeBytes(dir.file("BASE.bdf"), {bdf.begin(), bdf.end()});
    // U+0041 is already in BASE, so the fallback's A is never taken. B's ink on row 13 can move 2
    // up, to row 11. C's ink on row 1 would move to row -1, outside the cell, so C stays where it
    // is.
    const std::string hex =
        hexLine(0x41, {"", "", "", "", "", "", "", "", "", "", "", "", "", "#"}) +
        hexLine(0x42, {"", "", "", "", "", "", "", "", "", "", "", "", "", "##"}) +
        hexLine(0x43, {"", "###"});
    writeBytes(dir.file("FALLBACK.hex"), {hex.begin(), hex.end()});

    // --fill takes from FALLBACK only the codes BASE lacks. --align moves them between baselines.
    // --records pads the result with blank records to the given count.
    const Outcome merged =
        velmoFont({"merge", dir.file("BASE.bdf"), dir.file("FALLBACK.hex"), dir.file("FONT.FOT"),
                   "--fill", "--align", "--records", "65536"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.err, "velmo-font: " + dir.file("FALLBACK.hex") +
                              ": baseline on row 14, glyphs moved 2 rows up to meet " +
                              dir.file("BASE.bdf") + "'s on row 12\n" +
                              "velmo-font: " + dir.file("FALLBACK.hex") +
                              ": 1 glyph stays where it was, as the move would put ink outside"
                              " the cell: U+0043\n" +
                              "velmo-font: " + dir.file("FONT.FOT") +
                              ": 3 codes written with ink; left out: Latin 0 of 3\n");
    const auto font = readBytes(dir.file("FONT.FOT"));
    // 65536 records of 32 bytes make 2097152 bytes.
    ASSERT_EQ(font.size(), 65536u * 32);
    const std::vector<std::string> baseA = {"", "", "", "", "", "", "", "", "", "", "###", "#.#"};
    EXPECT_EQ(artAt(font, 0x41), baseA) << "BASE's own glyph";
    EXPECT_EQ(artAt(font, 0x42),
              (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "", "", "##"}))
        << "moved up to BASE's baseline";
    EXPECT_EQ(artAt(font, 0x43), (std::vector<std::string>{"", "###"})) << "stays";
    // The last code is only padding, so it is blank.
    EXPECT_EQ(artAt(font, 0xFFFF), std::vector<std::string>{});

    // A side without a baseline of its own takes one from the command line, or is refused.
    writeBytes(dir.file("BASE.FOT"), fontWithLetterA());
    // A record file has no baseline, so --align alone is refused with status 1, and the check
    // below shows no output is created.
    const Outcome none = velmoFont(
        {"merge", dir.file("BASE.FOT"), dir.file("FALLBACK.hex"), dir.file("X.FOT"), "--align"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "velmo-font: " + dir.file("BASE.FOT") +
                            ": a fot font has no baseline of its own to align by; give"
                            " --base-baseline ROW\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("X.FOT")));
    // With BASE's baseline given as 15 and OTHER's as 14, glyphs move 1 row down: B goes from row
    // 13 to row 14. The range keeps every code taken below 100, so the result stays at 100
    // records.
    const Outcome given = velmoFont({"merge", dir.file("BASE.FOT"), dir.file("FALLBACK.hex"),
                                     dir.file("X.FOT"), "--align", "--base-baseline", "15",
                                     "--baseline", "14", "--range", "U+0042-U+0042"});
    ASSERT_EQ(given.status, 0) << given.err;
    const auto moved = readBytes(dir.file("X.FOT"));
    EXPECT_EQ(moved.size(), 100u * 32);
    EXPECT_EQ(artAt(moved, 0x42), (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "",
                                                            "", "", "", "", "##"}));
    // Without a range, OTHER's codes (0x41 to 0x43) all fall within BASE's 100 records. A cap of
    // 99 is therefore below the result's size and is refused.
    const Outcome tooFew = velmoFont({"merge", dir.file("BASE.FOT"), dir.file("FALLBACK.hex"),
                                      dir.file("X.FOT"), "--records", "99"});
    EXPECT_EQ(tooFew.status, 1);
    EXPECT_EQ(tooFew.err, "velmo-font: " + dir.file("X.FOT") +
                              ": the result holds 100 records, more than --records 99\n");
}

// The README's walkthrough on Debian's own fonts: Terminus's glyph at every code Terminus has,
// Unifont's (read by the tests' own parser) at every other, moved 2 rows up from Unifont's
// baseline to Terminus's where its ink allows, 65,536 records in all.
TEST(Oracles, TheWalkthroughIsTerminusWithUnifontForTheRest) {
    const std::string terminus = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
    for (const std::string& path : {terminus, std::string(UnifontHexPath)})
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run scripts/setup.sh";
    TempDir dir;
    const Outcome merged = velmoFont({"merge", terminus, UnifontHexPath, dir.file("FONT.FOT"),
                                      "--fill", "--align", "--records", "65536"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    const auto font = readBytes(dir.file("FONT.FOT"));
    ASSERT_EQ(font.size(), 65536u * 32);

    // The expected font is built independently of merge. Terminus's record is used wherever it
    // defines a code, and otherwise a glyph comes from the tests' own Unifont parser.
    const velmo::glyphs::GlyphTable own = velmo::formats::ReadFont(terminus, nullptr);
    const auto unifont = readUnifontHex();
    std::size_t fromTerminus = 0, moved = 0, stayed = 0, differing = 0;
    for (unsigned code = 0; code < 65536; ++code) {
        std::vector<unsigned char> expected(32, 0);
        if (own.isDefined(code)) {
            std::copy(own.record(code).bytes.begin(), own.record(code).bytes.end(),
                      expected.begin());
            ++fromTerminus;
        } else if (const auto found = unifont.find(code); found != unifont.end()) {
            const UnifontGlyph& glyph = found->second;
            // The model moves a Unifont glyph 2 rows up only when its first two entries are both
            // zero; otherwise it leaves the glyph in place. It counts each case, to compare with
            // merge's message.
            const int up = glyph[0] == 0 && glyph[1] == 0 ? 2 : 0;
            (up ? moved : stayed) += 1;
            // Starting at row `up` drops the rows above the ink, and row r lands at r - up. For
            // example, row 10 with up 2 goes to row 8, which is the second byte of its column, bit
            // 0.
            for (int row = up; row < 16; ++row)
                for (int column = 0; column < 16; ++column)
                    if (unifontPixel(glyph, column, row))
                        expected[std::size_t(2 * column + (row - up) / 8)] |=
                            static_cast<unsigned char>(1u << ((row - up) % 8));
        }
        // Only the first three mismatches are reported one by one, but the count covers all of
        // them.
        if (!std::equal(expected.begin(), expected.end(), font.begin() + code * 32))
            if (differing++ < 3) ADD_FAILURE() << "U+" << std::hex << code << " differs";
    }
    EXPECT_EQ(differing, 0u);
    // Every code read from Terminus must have been counted once.
    EXPECT_EQ(fromTerminus, own.source.glyphCount);
    std::printf("Terminus %zu glyphs, Unifont %zu moved up and %zu where they were\n", fromTerminus,
                moved, stayed);
    // The number of glyphs the model left in place must appear in merge's own message.
    EXPECT_NE(merged.err.find(" " + std::to_string(stayed) + " glyphs stay where they were"),
              std::string::npos)
        << merged.err;
}

// 5x8 of xfonts-base defines Й's neighbours Ѝ and ѝ (U+040D, U+045D) without ink: info counts
// them apart, and --fill takes them from Unifont as it takes the codes 5x8 lacks, while every
// glyph 5x8 draws, and every blank space, stays.
TEST(Oracles, MergeFillFillsTheBlankLettersOf5x8FromUnifont) {
    const std::string fixed = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
    const std::string unifont = "/usr/share/unifont/unifont.hex";
    requireFiles({fixed, unifont});
    // info lists 5x8's two blank letters apart from the glyphs it counts.
    const Outcome info = velmoFont({"info", fixed});
    EXPECT_NE(info.out.find("\nblank, not counted: 2 U+040D U+045D\n"), std::string::npos)
        << info.out;
    TempDir dir;
    // Merging with --fill into a hex file means the result can be read back with the same reader
    // as both sources.
    const Outcome merged = velmoFont({"merge", fixed, unifont, dir.file("M.hex"), "--fill"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    using velmo::formats::ReadFont;
    const auto base = ReadFont(fixed, nullptr);
    const auto other = ReadFont(unifont, nullptr);
    const auto result = ReadFont(dir.file("M.hex"), nullptr);
    std::vector<unsigned> changed;
    for (unsigned code = 0; code < base.size(); ++code) {
        if (!base.isDefined(code)) continue;
        const bool inked = base.record(code) != velmo::font::SymbolRecord{};
        // Glyphs with ink must be unchanged, and so must U+0020 and U+00A0, which are blank on
        // purpose. A blank record at any other defined code may be replaced.
        if ((inked || code == 0x20 || code == 0xA0) && result.record(code) != base.record(code))
            changed.push_back(code);
    }
    EXPECT_TRUE(changed.empty()) << changed.size() << " changed, the first U+" << std::hex
                                 << (changed.empty() ? 0 : changed.front());
    // The two blank letters now hold Unifont's glyph exactly.
    for (const unsigned code : {0x40Du, 0x45Du}) {
        EXPECT_NE(result.record(code), velmo::font::SymbolRecord{}) << code;
        EXPECT_EQ(result.record(code), other.record(code)) << code;
    }
}

// --exclude leaves codes out of whatever font is read: of the one converted, and in merge of
// OTHER, whose glyphs in the range are not taken (BASE's stay).
TEST(Cli, ExcludeLeavesCodesOutOfTheFontRead) {
    TempDir dir;
    writeBytes(dir.file("BASE.FOT"), fontWithLetterA());
    // U+0402 has 32 hex digits, the 8-wide form of a hex glyph, and it is written back in that
    // form.
    const std::string hex = "0041:" + std::string(64, 'F') + "\n" + "0401:" + std::string(64, 'F') +
                            "\n" + "0402:" + std::string(32, 'F') + "\n";
    spit(dir.file("OTHER.hex"), hex);
    // --exclude may be repeated and takes either code or character notation. Both U+0401 and A are
    // dropped, and U+0400 is not defined in OTHER anyway.
    const Outcome converted = velmoFont({"convert", dir.file("OTHER.hex"), dir.file("OUT.hex"),
                                         "--exclude", "U+0400-U+0401", "--exclude", "A-A"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(slurp(dir.file("OUT.hex")), "0402:" + std::string(32, 'F') + "\n");

    // With U+0041 excluded from OTHER, merge keeps BASE's A, and U+0401 and U+0402 are taken as
    // usual.
    const Outcome merged = velmoFont({"merge", dir.file("BASE.FOT"), dir.file("OTHER.hex"),
                                      dir.file("M.FOT"), "--exclude", "U+0041-U+0041"});
    EXPECT_EQ(merged.status, 0) << merged.err;
    const auto base = readBytes(dir.file("BASE.FOT"));
    const auto out = readBytes(dir.file("M.FOT"));
    // The highest code taken is 0x402, so the result has 0x403 records.
    ASSERT_EQ(out.size(), 0x403u * 32);
    // Record 65 (U+0041) is byte for byte BASE's own.
    EXPECT_TRUE(std::equal(base.begin() + 65 * 32, base.begin() + 66 * 32, out.begin() + 65 * 32));
    EXPECT_EQ(out[0x401 * 32], 0xFF);

    // A single code is not a range, so it is refused with status 2 before any reading.
    const Outcome wrong = velmoFont({"info", dir.file("OTHER.hex"), "--exclude", "U+0500"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--exclude takes FIRST-LAST"), std::string::npos) << wrong.err;
}
