// velmo-font copy: the editor's own load and save.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::testing;

// The record file made from unifont.hex goes through the editor's load and save; equal bytes and
// an empty standard output show that the copy changes no record and prints nothing.
TEST(Cli, CopyOfAFullUnifontFontIsByteIdentical) {
    ASSERT_TRUE(std::filesystem::exists(UnifontHexPath)) << "run scripts/setup.sh";
    TempDir dir;
    const auto bytes = unifontRecordFile(readUnifontHex());
    writeBytes(dir.file("UNIFONT.FOT"), bytes);
    const Outcome run = velmoFont({"copy", dir.file("UNIFONT.FOT"), dir.file("COPY.TCC")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(readBytes(dir.file("COPY.TCC")), bytes);
}

TEST(Cli, CopyDropsTrailingBytesAndReportsFailures) {
    TempDir dir;
    const auto bytes = patternedFont(4, 9);
    writeBytes(dir.file("IN.FOT"), bytes);
    // Only the first 128 bytes come back, four records of 32 bytes each; every byte of the input
    // past them is dropped.
    EXPECT_EQ(velmoFont({"copy", dir.file("IN.FOT"), dir.file("OUT.FOT")}).status, 0);
    EXPECT_EQ(readBytes(dir.file("OUT.FOT")),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 128));

    // A missing input fails with status 1, and no output file is left behind.
    const Outcome missingInput = velmoFont({"copy", dir.file("NONE.FOT"), dir.file("X.FOT")});
    EXPECT_EQ(missingInput.status, 1);
    EXPECT_NE(missingInput.err.find("NONE.FOT: File not found"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("X.FOT")));

    // An output path whose folders do not exist also fails with status 1, and the message names
    // that path.
    const Outcome badOutput = velmoFont({"copy", dir.file("IN.FOT"), dir.file("no/dir/X.FOT")});
    EXPECT_EQ(badOutput.status, 1);
    EXPECT_NE(badOutput.err.find("no/dir/X.FOT: Invalid filename"), std::string::npos);
}
