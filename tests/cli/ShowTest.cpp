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
    for (const char* code : {"A", "65", "0x41", "U+0041"}) {
        const Outcome run = velmoFont({"show", dir.file("FONT.FOT"), code});
        EXPECT_EQ(run.status, 0) << code << run.err;
        EXPECT_EQ(run.out, joined(LetterA)) << code;
    }
    std::vector<std::string> seven(16, std::string(16, '.'));
    seven[0][0] = '#';
    EXPECT_EQ(velmoFont({"show", dir.file("FONT.FOT"), "7"}).out, joined(seven))
        << "a digit is a number, not a character";

    const Outcome beyond = velmoFont({"show", dir.file("FONT.FOT"), "U+0064"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("U+0064 is beyond the font, which has 100 records"),
              std::string::npos)
        << beyond.err;
    const Outcome wide = velmoFont({"show", dir.file("FONT.FOT"), "😀"});
    EXPECT_EQ(wide.status, 2);
    EXPECT_NE(wide.err.find("U+1F600"), std::string::npos) << wide.err;
    EXPECT_EQ(velmoFont({"show", dir.file("FONT.FOT"), "AB"}).status, 2);
}
