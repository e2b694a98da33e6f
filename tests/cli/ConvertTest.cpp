// velmo-font convert.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::testing;

TEST(Cli, ConvertBetweenRecordsHexAndPsf2) {
    ASSERT_TRUE(std::filesystem::exists(UnifontHexPath)) << "run scripts/setup.sh";
    TempDir dir;
    const Outcome toRecords = velmoFont({"convert", UnifontHexPath, dir.file("U.FOT")});
    EXPECT_EQ(toRecords.status, 0) << toRecords.err;
    const auto records = readBytes(dir.file("U.FOT"));
    const auto expected = unifontRecordFile(readUnifontHex());
    ASSERT_LE(records.size(), expected.size());
    EXPECT_TRUE(std::equal(records.begin(), records.end(), expected.begin()));

    // Unifont's BMP file has nothing a font cannot hold: its one line says so of each script.
    EXPECT_TRUE(std::regex_match(
        toRecords.err,
        std::regex("velmo-font: " + dir.file("U.FOT") +
                   ": [0-9]+ codes written with ink; left out: Han 0 of [0-9]+(, [^,]+ 0 of "
                   "[0-9]+)* and [0-9]+ other scripts 0 of [0-9]+\n")))
        << toRecords.err;

    EXPECT_EQ(velmoFont({"convert", dir.file("U.FOT"), dir.file("U.psf")}).status, 0);
    EXPECT_EQ(velmoFont({"convert", dir.file("U.psf"), dir.file("BACK"), "--to", "tcc"}).status, 0);
    EXPECT_EQ(readBytes(dir.file("BACK")), records);
}

// A gzipped console font through a pipe and "-", and hex out to standard output, give what the
// file gives.
TEST(Cli, PipesStandardInputAndOutputGiveWhatFilesGive) {
    const std::string font = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
    ASSERT_TRUE(std::filesystem::exists(font)) << "run scripts/setup.sh";
    TempDir dir;
    // $1 the program, $2 the font, $3 the folder.
    const auto bash = [&](const std::string& line) {
        return runProgram(
            {"/bin/bash", "-c", line, "bash", VELMO_FONT_PROGRAM, font, dir.path().string()});
    };
    ASSERT_EQ(velmoFont({"convert", font, dir.file("FILE.FOT")}).status, 0);
    for (const char* line : {
             "zcat \"$2\" | \"$1\" convert - \"$3/OUT.FOT\"",
             "\"$1\" convert - \"$3/OUT.FOT\" < \"$2\"",
             "\"$1\" convert <(zcat \"$2\") \"$3/OUT.FOT\" --from psf",
         }) {
        const Outcome run = bash(line);
        EXPECT_EQ(run.status, 0) << line << ": " << run.err;
        EXPECT_EQ(readBytes(dir.file("OUT.FOT")), readBytes(dir.file("FILE.FOT"))) << line;
        std::filesystem::remove(dir.file("OUT.FOT"));
    }

    const Outcome toHex = velmoFont({"convert", font, "-", "--to", "hex"});
    EXPECT_EQ(toHex.status, 0) << toHex.err;
    ASSERT_EQ(velmoFont({"convert", font, dir.file("FILE.hex")}).status, 0);
    const auto hex = readBytes(dir.file("FILE.hex"));
    EXPECT_EQ(toHex.out, std::string(hex.begin(), hex.end()));
}

TEST(Cli, ConvertSaysHowManyGlyphsItLeavesOutBeyondTheFont) {
    TempDir dir;
    const std::string text =
        "0041:0000183C4242427E4242000000000000\n"
        "1F600:0000183C4242427E4242000000000000\n"
        "10FFFF:0000183C4242427E4242000000000000\n";
    writeBytes(dir.file("EMOJI.hex"), {text.begin(), text.end()});
    const Outcome run = velmoFont({"convert", dir.file("EMOJI.hex"), dir.file("E.FOT")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "velmo-font: " + dir.file("EMOJI.hex") +
                  ": 2 glyphs beyond U+FFFF left out; a font holds U+0000 to U+FFFF\n"
                  "velmo-font: " +
                  dir.file("E.FOT") +
                  ": 1 code written with ink; left out: Latin 0 of 1 and 2 beyond U+FFFF\n");
    EXPECT_EQ(readBytes(dir.file("E.FOT")).size(), 0x42u * 32);
}

namespace {

// The last line of a conversion, taken apart: the codes written with ink, and of each script
// named (the rest together under "N other scripts") how many were left out of how many.
struct Summary {
    std::size_t inked = 0;
    std::vector<std::string> scripts;
    std::vector<std::size_t> leftOut, had;
};

Summary summaryOf(const std::string& err, const std::string& out) {
    Summary summary;
    const std::string start = "velmo-font: " + out + ": ";
    const std::size_t at = err.rfind(start);
    EXPECT_NE(at, std::string::npos) << err;
    if (at == std::string::npos) return summary;
    const std::string line = err.substr(at + start.size());
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "the last line: " << line;
    std::smatch match;
    EXPECT_TRUE(std::regex_search(line, match, std::regex("^([0-9]+) codes? written with ink")));
    summary.inked = std::stoul(match[1]);
    const std::regex item("(?:: |, | and )([^,:]+?) ([0-9]+) of ([0-9]+)");
    for (auto i = std::sregex_iterator(line.begin(), line.end(), item); i != std::sregex_iterator();
         ++i) {
        summary.scripts.push_back((*i)[1]);
        summary.leftOut.push_back(std::stoul((*i)[2]));
        summary.had.push_back(std::stoul((*i)[3]));
    }
    return summary;
}

std::size_t sum(const std::vector<std::size_t>& counts) {
    std::size_t total = 0;
    for (const std::size_t count : counts) total += count;
    return total;
}

}  // namespace

// The last line says how many codes were written with ink and, of each script the font has,
// how many were left out, the scripts that lost some first; --verbose names every code of the
// messages before it, and --clip keeps what the line said was lost.
TEST(Cli, ConvertEndsWithWhatItWroteAndWhatEachScriptLost) {
    TempDir dir;
    std::string bdf =
        "STARTFONT 2.1\nFONT small\nSIZE 16 75 75\nFONTBOUNDINGBOX 8 20 0 -2\n"
        "STARTPROPERTIES 2\nFONT_ASCENT 14\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 5\n";
    // A and B fit the cell; of Greek, Alpha and Beta stand 20 rows high, Gamma fits.
    for (const auto& [code, rows] :
         {std::pair{65, 10}, {66, 10}, {0x391, 20}, {0x392, 20}, {0x393, 10}}) {
        bdf += "STARTCHAR c\nENCODING " + std::to_string(code) +
               "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 " + std::to_string(rows) + " 0 0\nBITMAP\n";
        for (int row = 0; row < rows; ++row) bdf += "7E\n";
        bdf += "ENDCHAR\n";
    }
    bdf += "ENDFONT\n";
    spit(dir.file("greek.bdf"), bdf);
    const std::string out = dir.file("OUT.FOT");
    const std::string lost = "velmo-font: " + dir.file("greek.bdf") +
                             ": 2 glyphs reach outside the 16 x 16 cell, left out (--clip cuts "
                             "them):";
    const Outcome run = velmoFont({"convert", dir.file("greek.bdf"), out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, lost + " U+0391 U+0392\n" + "velmo-font: " + out +
                           ": 3 codes written with ink; left out: Greek 2 of 3 and Latin 0 of 2\n");
    const Outcome verbose = velmoFont({"convert", dir.file("greek.bdf"), out, "--verbose"});
    EXPECT_EQ(verbose.err, lost + " U+0391-U+0392\n" + "velmo-font: " + out +
                               ": 3 codes written with ink; left out: Greek 2 of 3 and Latin 0 of "
                               "2\n");
    const Outcome clip = velmoFont({"convert", dir.file("greek.bdf"), out, "--clip"});
    EXPECT_EQ(clip.err.substr(clip.err.find("\n") + 1),
              "velmo-font: " + out +
                  ": 5 codes written with ink; left out: Greek 0 of 3 and Latin 0 of 2\n");
}

// On a CJK font, what the line counts agrees with itself: the codes each script has are the
// same whether or not --clip keeps those reaching outside the cell, and the codes --clip brings
// back are those it said were left out (of glyphs too large to cut, left out either way).
TEST(Cli, TheLastLineOfACjkFontCountsWhatClipBringsBack) {
    const std::string uming = "/usr/share/fonts/truetype/arphic/uming.ttc";
    ASSERT_TRUE(std::filesystem::exists(uming)) << "run scripts/setup.sh";
    TempDir dir;
    const Outcome fitted = velmoFont({"convert", uming, dir.file("U.FOT")});
    const Outcome clipped = velmoFont({"convert", uming, dir.file("C.FOT"), "--clip"});
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    ASSERT_EQ(clipped.status, 0) << clipped.err;
    const Summary left = summaryOf(fitted.err, dir.file("U.FOT"));
    const Summary cut = summaryOf(clipped.err, dir.file("C.FOT"));
    ASSERT_FALSE(left.scripts.empty());
    EXPECT_EQ(sum(left.had), sum(cut.had));
    EXPECT_EQ(cut.inked - left.inked, sum(left.leftOut) - sum(cut.leftOut));
    // Those that lost codes first, most lost first.
    EXPECT_TRUE(std::is_sorted(left.leftOut.rbegin(), left.leftOut.rend())) << fitted.err;
    // Its ideographs past U+FFFF are said last.
    EXPECT_TRUE(std::regex_search(fitted.err, std::regex(" and [0-9]+ beyond U\\+FFFF\n$")))
        << fitted.err;
}

TEST(Cli, ConvertRefusesWhatItCannotReadAndWritesNothing) {
    TempDir dir;
    writeBytes(dir.file("FONT"), patternedFont(2));
    const Outcome unnamed = velmoFont({"convert", dir.file("FONT"), dir.file("OUT.hex")});
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_NE(unnamed.err.find("not a font of a format read here"), std::string::npos);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("OUT.hex"), "--from", "fot"}).status,
              0);

    writeBytes(dir.file("BAD.hex"), {'0', '0', '4', '1', ':', 'Z', '\n'});
    const Outcome bad = velmoFont({"convert", dir.file("BAD.hex"), dir.file("BAD.FOT")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("BAD.hex:1: glyph 0041 has 1 hex digits"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("BAD.FOT")));

    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.bin"), "--from", "fot"}).status,
              2);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.FOT"), "--to", "bmp"}).status, 2);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.FOT"), "--bogus"}).status, 2);
}
