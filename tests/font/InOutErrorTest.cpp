#include <gtest/gtest.h>

#include <cerrno>

#include "font/InOutError.h"
#include "support/TestFiles.h"

using namespace velmo::font;

TEST(InOutError, MessagesByCode) {
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},     {3, "Invalid filename"},          {4, "Too many open files"},
        {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
        {1, "I/O error 1"},        {1028, "I/O error 1028"},         {0, "I/O error 0"},
    };
    for (auto [code, message] : cases) {
        const EInOutError error(code);
        EXPECT_EQ(error.ErrorCode, code);
        EXPECT_STREQ(error.what(), message);
    }
}

TEST(InOutError, SystemErrorsMapByCause) {
    velmo::testing::TempDir dir;
    const std::string inExistingFolder = dir.file("missing.FOT");
    const std::string inMissingFolder = dir.file("nowhere/missing.FOT");
    const struct {
        int error;
        std::string path;
        int code;
    } cases[] = {
        {ENOENT, inExistingFolder, 2},
        {ENOENT, inMissingFolder, 3},
        {ENOENT, "FONT.FOT", 2},
        {ENOTDIR, inExistingFolder, 3},
        {EMFILE, inExistingFolder, 4},
        {ENFILE, inExistingFolder, 4},
        {EACCES, inExistingFolder, 5},
        {EPERM, inExistingFolder, 5},
        {EROFS, inExistingFolder, 5},
        // System errors whose numbers would otherwise read as the codes above.
        {EIO, inExistingFolder, 1005},
        {ENOSPC, inExistingFolder, 1028},
        {ENETUNREACH, inExistingFolder, 1101},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorCodeForErrno(c.error, c.path), c.code) << c.error << " " << c.path;
}
