// Where a written font goes: a file through a temporary file that replaces it only when
// complete, or standard output, whose refusal carries the system's own words.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "font/InOutError.h"
#include "formats/io/FontOutput.h"
#include "glyphs/FormatError.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::testing;

// Writes go elsewhere until commit, which replaces the file; an output dropped uncommitted leaves
// the old file and no temporary file. A missing folder fails when the output is made.
TEST(FontOutput, AFileAppearsWholeOnlyWhenCommitted) {
    TempDir dir;
    const std::string path = dir.file("OUT.hex");
    writeBytes(path, {'o', 'l', 'd'});
    {
        FontOutput output(path);
        output.write(std::string_view("new "));
        output.write("font", 4);
        EXPECT_EQ(slurp(path), "old") << "the old file stands until the commit";
        output.commit();
    }
    EXPECT_EQ(slurp(path), "new font");
    EXPECT_EQ(dir.names().size(), 1u) << "no temporary file is left";
    {
        FontOutput abandoned(path);
        abandoned.write(std::string_view("half"));
    }
    EXPECT_EQ(slurp(path), "new font") << "an output never committed changes nothing";
    EXPECT_EQ(dir.names().size(), 1u);
    EXPECT_THROW(FontOutput(dir.file("none/OUT.hex")), velmo::font::EInOutError);
}

TEST(FontOutput, StandardOutputThatCannotBeWrittenSaysWhy) {
    // Every write to /dev/full fails with no space left, so the failure shows whether it surfaces
    // at the write or at the commit.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_EQ(::dup2(full, STDOUT_FILENO), STDOUT_FILENO);
    std::string refusal;
    try {
        FontOutput output("-");
        output.write(std::string_view("0041:0000\n"));
        output.commit();
    } catch (const velmo::glyphs::FormatError& error) {
        refusal = error.what();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(full);
    // The refusal is "write error: " followed by the system's text for the failing call.
    EXPECT_EQ(refusal, "write error: No space left on device");
}
