// velmo-font convert.

#include <fcntl.h>
#include <gtest/gtest.h>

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
