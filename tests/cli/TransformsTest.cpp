// The transforms of the glyphs read (--bold, --italic, ...) as the commands take them: in the
// order given, round trips that give the font back, and what info and the last line say.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

namespace {

const std::string Terminus = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
const std::string Unifont = "/usr/share/unifont/unifont.hex";

// Converts a font with the options, expecting success; the bytes written.
std::string converted(const TempDir& dir, const std::string& in, const std::string& name,
                      const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = {"convert", in, dir.file(name)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const Outcome run = velmoFont(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return slurp(dir.file(name));
}

// A hex font: 'L' reaching the half cell's last column, a full-width glyph, a blank space.
const std::string SmallHex =
    "0020:00000000000000000000000000000000\n"
    "004C:00000000000101010101010101FF0000\n"
    "4E00:" +
    std::string(52, '0') + "FFFF" + std::string(8, '0') + "\n";

}  // namespace

TEST(Transforms, TwiceOverGiveTheFontBackByteForByte) {
    requireFiles({Terminus, Unifont});
    TempDir dir;
    for (const std::string& font : {Terminus, Unifont}) {
        SCOPED_TRACE(font);
        const std::string plain = converted(dir, font, "plain.hex");
        for (const char* option : {"--mirror", "--flip", "--invert"})
            EXPECT_EQ(converted(dir, font, "twice.hex", {option, option}), plain) << option;
    }
    // A record file, its blank records inverted to blocks of the half cell and back.
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    const std::string records = slurp(dir.file("FONT.FOT"));
    for (const char* option : {"--mirror", "--flip", "--invert"})
        EXPECT_EQ(converted(dir, dir.file("FONT.FOT"), "TWICE.FOT", {option, option}), records)
            << option;
    // Once, each changes it.
    for (const char* option : {"--mirror", "--flip", "--invert", "--bold", "--outline"})
        EXPECT_NE(converted(dir, dir.file("FONT.FOT"), "ONCE.FOT", {option}), records) << option;
}

TEST(Transforms, ApplyInTheOrderGiven) {
    requireFiles({Terminus});
    TempDir dir;
    // Hex keeps every glyph's width, so the second reading sees the cells the first made.
    converted(dir, Terminus, "italic.hex", {"--italic"});
    const std::string boldOfItalic = converted(dir, dir.file("italic.hex"), "then.hex", {"--bold"});
    EXPECT_EQ(converted(dir, Terminus, "both.hex", {"--italic", "--bold"}), boldOfItalic);
    EXPECT_NE(converted(dir, Terminus, "other.hex", {"--bold", "--italic"}), boldOfItalic);
    // Each stretch where it stands: --stretch 1x2 then --flip is not --flip then --stretch 1x2.
    EXPECT_NE(converted(dir, Terminus, "a.hex", {"--stretch", "1x2", "--flip"}),
              converted(dir, Terminus, "b.hex", {"--flip", "--stretch", "1x2"}));
}

TEST(Transforms, InfoAndTheLastLineSayWhatEachAppliedAndCouldNotKeepWhole) {
    TempDir dir;
    spit(dir.file("small.hex"), SmallHex);
    const Outcome info =
        velmoFont({"info", dir.file("small.hex"), "--italic", "--stretch", "1x2", "--outline"});
    EXPECT_EQ(info.status, 0) << info.err;
    // Hex stands on row 14. 'L', 9 rows tall to the right edge of the half cell, would be wider
    // than it at any pitch that moves its top row: it stays upright. It and the full-width
    // line, both down to row 13, leave the cell when their rows double, and the baseline goes
    // to row 28.
    EXPECT_NE(info.out.find("\nbaseline: row 28\ntransforms: --italic at pitch 4 (1 upright), "
                            "--stretch 1x2 (2 left out) and --outline\n"),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.err.find(dir.file("small.hex") +
                            ": 2 glyphs left out, as --stretch takes their ink outside the cell: "
                            "U+004C U+4E00\n"),
              std::string::npos)
        << info.err;

    const Outcome outlined = velmoFont({"convert", dir.file("small.hex"), dir.file("out.hex"),
                                        "--italic-pitch", "2", "--italic", "--outline"});
    EXPECT_EQ(outlined.status, 0) << outlined.err;
    // 'L' reaches column 7: its outline is open there, and so is the full-width line's.
    EXPECT_NE(
        outlined.err.find(dir.file("out.hex") +
                          ": 2 codes written with ink; transformed by --italic at pitch 2 "
                          "(1 upright) and --outline (2 open at the cell's edge); left out: "),
        std::string::npos)
        << outlined.err;

    // A record file says what the file holds, then what the transforms made of its glyphs.
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    const Outcome records = velmoFont({"info", dir.file("FONT.FOT"), "--stretch", "2x1"});
    EXPECT_EQ(records.status, 0) << records.err;
    EXPECT_NE(records.out.find("records with ink: 2\n"), std::string::npos) << records.out;
    EXPECT_NE(records.out.find("\ntransforms: --stretch 2x1 (1 left out)\n"), std::string::npos)
        << records.out;
}

TEST(Transforms, InvertMakesBlocksOfTheGlyphsDefinedAndLeavesTheAbsentAbsent) {
    TempDir dir;
    spit(dir.file("small.hex"), SmallHex);
    const std::string inverted = converted(dir, dir.file("small.hex"), "out.hex", {"--invert"});
    EXPECT_NE(inverted.find("0020:" + std::string(32, 'F') + "\n"), std::string::npos) << inverted;
    EXPECT_NE(inverted.find("4E00:" + std::string(52, 'F') + "0000" + std::string(8, 'F') + "\n"),
              std::string::npos)
        << inverted;
    EXPECT_EQ(inverted.find("0041:"), std::string::npos);
}

TEST(Transforms, ShowRenderDiffAndMergeShowTheResult) {
    TempDir dir;
    spit(dir.file("small.hex"), SmallHex);
    const Outcome mirrored = velmoFont({"show", dir.file("small.hex"), "L", "--mirror"});
    EXPECT_EQ(mirrored.status, 0) << mirrored.err;
    EXPECT_EQ(
        mirrored.out,
        joined({"................", "................", "................", "................",
                "................", "#...............", "#...............", "#...............",
                "#...............", "#...............", "#...............", "#...............",
                "#...............", "########........", "................", "................"}));
    // A record file, loaded as the editor loads it but for the transforms.
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    const Outcome flipped = velmoFont({"show", dir.file("FONT.FOT"), "A", "--flip"});
    EXPECT_EQ(flipped.status, 0) << flipped.err;
    std::vector<std::string> upsideDown(LetterA.rbegin(), LetterA.rend());
    EXPECT_EQ(flipped.out, joined(upsideDown));
    const Outcome out = velmoFont({"show", dir.file("FONT.FOT"), "A", "--stretch", "1x2"});
    EXPECT_EQ(out.status, 1);
    // The reading says what the stretch left out, then the failure which glyph is missing.
    EXPECT_EQ(out.err, "velmo-font: " + dir.file("FONT.FOT") +
                           ": 1 glyph left out, as --stretch takes their ink outside the cell: "
                           "U+0041\nvelmo-font: " +
                           dir.file("FONT.FOT") +
                           ": the font has no glyph for U+0041: --stretch takes its ink outside "
                           "the cell\n");

    // diff applies them to B: what --bold changes (not the full-width glyph's full row).
    const Outcome diff =
        velmoFont({"diff", dir.file("small.hex"), dir.file("small.hex"), "--bold"});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out, "U+004C\n");

    // render draws them.
    const Outcome plain = velmoFont({"render", dir.file("small.hex"), "L", dir.file("a.png")});
    const Outcome bold =
        velmoFont({"render", dir.file("small.hex"), "L", dir.file("b.png"), "--bold"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(bold.status, 0) << bold.err;
    EXPECT_NE(slurp(dir.file("a.png")), slurp(dir.file("b.png")));

    // merge applies them to OTHER, not BASE.
    const Outcome merged = velmoFont(
        {"merge", dir.file("FONT.FOT"), dir.file("small.hex"), dir.file("OUT.FOT"), "--invert"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    const auto bytes = readBytes(dir.file("OUT.FOT"));
    const auto base = fontWithLetterA();
    EXPECT_TRUE(
        std::equal(base.begin() + 65 * 32, base.begin() + 66 * 32, bytes.begin() + 65 * 32));
    // The space of OTHER inverted over the half cell: columns 0 to 7 set, rows 0 to 15.
    for (int column = 0; column < 16; ++column) {
        EXPECT_EQ(bytes[0x20 * 32 + 2 * column], column < 8 ? 0xFF : 0x00) << column;
        EXPECT_EQ(bytes[0x20 * 32 + 2 * column + 1], column < 8 ? 0xFF : 0x00) << column;
    }
}

TEST(Transforms, AWrongValueIsRefusedWithItsReason) {
    TempDir dir;
    spit(dir.file("small.hex"), SmallHex);
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--stretch", "3x1"},
         "--stretch takes WxH, each 1 or 2, such as 1x2 (rows doubled), not '3x1'"},
        {{"--stretch", "2"},
         "--stretch takes WxH, each 1 or 2, such as 1x2 (rows doubled), not '2'"},
        {{"--italic", "--italic-pitch", "9"}, "--italic-pitch takes a number from 2 to 8, not '9'"},
        {{"--italic-pitch", "3"}, "--italic-pitch serves --italic; give both"},
    };
    for (const Case& test : cases) {
        std::vector<std::string> arguments = {"convert", dir.file("small.hex"), dir.file("o.hex")};
        arguments.insert(arguments.end(), test.options.begin(), test.options.end());
        const Outcome run = velmoFont(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "velmo-font: convert: " + test.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("o.hex")));
    }
}
