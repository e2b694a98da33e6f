// velmo-font show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

TEST(Cli, ShowDrawsTheGlyphForEveryNotationOfItsCode) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    // Each notation names code 65, whether as a character, decimal, 0x hex or U+ form. Each one
    // must print the same 16 lines.
    for (const char* code : {"A", "65", "0x41", "U+0041"}) {
        const Outcome run = velmoFont({"show", dir.file("FONT.FOT"), code});
        EXPECT_EQ(run.status, 0) << code << run.err;
        EXPECT_EQ(run.out, joined(LetterA)) << code;
    }
    // The expected picture is the fixture's record 7: 16 rows of 16 with one ink pixel at the top
    // left. A lone digit is read as a number, so U+0037 is not what is shown.
    std::vector<std::string> seven(16, std::string(16, '.'));
    seven[0][0] = '#';
    EXPECT_EQ(velmoFont({"show", dir.file("FONT.FOT"), "7"}).out, joined(seven))
        << "a digit is a number, not a character";

    // U+0064 is 100, one past the last of the fixture's 100 records. It is refused with status 1.
    const Outcome beyond = velmoFont({"show", dir.file("FONT.FOT"), "U+0064"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("U+0064 is beyond the font, which has 100 records"),
              std::string::npos)
        << beyond.err;
    // A single character beyond the font's range is refused with status 2, and the message names
    // its code.
    const Outcome wide = velmoFont({"show", dir.file("FONT.FOT"), "😀"});
    EXPECT_EQ(wide.status, 2);
    EXPECT_NE(wide.err.find("U+1F600"), std::string::npos) << wide.err;
    // Two characters name no single code, which also gives status 2.
    EXPECT_EQ(velmoFont({"show", dir.file("FONT.FOT"), "AB"}).status, 2);
}

// A code --exclude leaves out has no glyph, as convert would write none for it, in a record
// file and in a font of another format alike; codes outside the ranges show as ever.
TEST(Cli, ShowTakesExcludeAsEveryReadingCommandDoes) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    // The same font is converted to hex so that --exclude can be checked on a record file and on a
    // font read from another format.
    ASSERT_EQ(velmoFont({"convert", dir.file("FONT.FOT"), dir.file("font.hex")}).status, 0);
    for (const std::string& font : {dir.file("FONT.FOT"), dir.file("font.hex")}) {
        const struct {
            std::vector<std::string> exclude;
            int status;
            std::string out, err;
        } cases[] = {
            {{"--exclude", "A-Z"},
             1,
             "",
             "velmo-font: " + font +
                 ": the font has no glyph for U+0041: --exclude leaves it out\n"},
            {{"--exclude", "0-9", "--exclude", "U+0041-U+0041"},
             1,
             "",
             "velmo-font: " + font +
                 ": the font has no glyph for U+0041: --exclude leaves it out\n"},
            {{"--exclude", "B-Z"}, 0, joined(LetterA), ""},
        };
        // A is inside A-Z and inside the single-code range, but outside B-Z. A second --exclude
        // adds to the first instead of replacing it.
        for (const auto& c : cases) {
            std::vector<std::string> show = {"show", font, "A"};
            show.insert(show.end(), c.exclude.begin(), c.exclude.end());
            const Outcome run = velmoFont(show);
            // c.exclude.back() names the last range given, which tells the cases apart in failure
            // messages.
            EXPECT_EQ(run.status, c.status) << font << " " << c.exclude.back();
            EXPECT_EQ(run.out, c.out) << font << " " << c.exclude.back();
            EXPECT_EQ(run.err, c.err) << font << " " << c.exclude.back();
        }
    }
    // A range whose first code comes after its last is refused with status 2, and the message is
    // prefixed by the show command.
    const Outcome wrong = velmoFont({"show", dir.file("FONT.FOT"), "A", "--exclude", "Z-A"});
    EXPECT_EQ(wrong.status, 2) << wrong.err;
    EXPECT_NE(wrong.err.find("velmo-font: show: --exclude"), std::string::npos) << wrong.err;
}
