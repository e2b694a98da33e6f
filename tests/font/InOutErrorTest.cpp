/*
 * Checks the error type for file input and output. A numeric code picks a fixed message, and codes
 * without one fall back to "I/O error" followed by the number. A system errno, together with the
 * path it arose on, maps to such a code, while the system's own words are kept as the cause. Both
 * tests walk a table of cases in a loop, so adding a row adds a check.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "font/InOutError.h"
#include "support/TestFiles.h"

using namespace velmo::font;

TEST(InOutError, MessagesByCode) {
    // Codes 1, 1028 and 0 have no message of their own, so each is expected to read as "I/O error"
    // with its number.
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
    // This is the same file name one folder deeper, in a folder that does not exist. ENOENT on
    // this path is expected as code 3, not the code 2 the existing folder gives.
    const std::string inMissingFolder = dir.file("nowhere/missing.FOT");
    // The code the editor shows, and the words velmo-font says of a file it writes.
    const struct {
        int error;
        std::string path;
        int code;
        std::string words;
    } cases[] = {
        {ENOENT, inExistingFolder, 2, "File not found"},
        {ENOENT, inMissingFolder, 3, "Invalid filename"},
        {ENOENT, "FONT.FOT", 2, "File not found"},
        {ENOTDIR, inExistingFolder, 3, "Invalid filename"},
        {EMFILE, inExistingFolder, 4, "Too many open files"},
        {ENFILE, inExistingFolder, 4, "Too many open files in system"},
        {EACCES, inExistingFolder, 5, "Permission denied"},
        {EPERM, inExistingFolder, 5, "Operation not permitted"},
        {EROFS, inExistingFolder, 5, "Read-only file system"},
        // System errors whose numbers would otherwise read as the codes above.
        {EIO, inExistingFolder, 1005, "Input/output error"},
        {ENOSPC, inExistingFolder, 1028, "No space left on device"},
        {ENETUNREACH, inExistingFolder, 1101, "Network is unreachable"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorCodeForErrno(c.error, c.path), c.code) << c.error << " " << c.path;
        const EInOutError error = ErrorForErrno(c.error, c.path);
        EXPECT_EQ(error.ErrorCode, c.code) << c.error;
        EXPECT_EQ(error.what(), EInOutError::MessageForCode(c.code)) << c.error;
        EXPECT_EQ(error.Cause, c.words) << c.error << " " << c.path;
    }
}
