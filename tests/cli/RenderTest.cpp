// velmo-font render.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

// render refuses a picture wider than a PNG may be before it allocates it, and says the limit.
TEST(Cli, RenderRefusesAPictureTooWideBeforeDrawingIt) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    const Outcome huge = velmoFont({"render", dir.file("FONT.FOT"), std::string(30000, 'A'),
                                    dir.file("A.png"), "--scale", "16"});
    EXPECT_EQ(huge.status, 2);
    EXPECT_EQ(
        huge.err,
        "velmo-font: render: the picture would be 3840128 x 256 pixels, wider than 1000000 "
        "pixels, the most the PNG library writes; give a shorter TEXT or a smaller --scale\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("A.png")));

    // At 8 pixels a character, 124999 characters make exactly 1000000 pixels; one more is over.
    const Outcome widest =
        velmoFont({"render", dir.file("FONT.FOT"), std::string(124999, 'A'), dir.file("W.png")});
    EXPECT_EQ(widest.status, 0) << widest.err;
    const auto png = readBytes(dir.file("W.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ((png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19], 1000000);
    EXPECT_EQ(
        velmoFont({"render", dir.file("FONT.FOT"), std::string(125000, 'A'), dir.file("X.png")})
            .status,
        2);
}
