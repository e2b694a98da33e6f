#pragma once

#include <stdexcept>
#include <string>

namespace velmo::font {

// Error codes with a message of their own; every other code reads "I/O error <code>".
enum InOutErrorCode : int {
    CloseFailed = 1,
    FileNotFound = 2,
    InvalidFilename = 3,
    TooManyOpenFiles = 4,
    FileAccessDenied = 5,
    ReadBeyondEndOfFile = 100,
    DiskFull = 101,
    // A system error errno is reported as SystemErrorBase + errno, so that it can never be read
    // as one of the codes above.
    SystemErrorBase = 1000,
};

// The failure of a file step, with the code that names its cause.
class EInOutError : public std::runtime_error {
  public:
    explicit EInOutError(int code) : EInOutError(code, MessageForCode(code)) {}
    EInOutError(int code, const std::string& message)
        : std::runtime_error(message), ErrorCode(code) {}

    static std::string MessageForCode(int code);

    int ErrorCode;
    // The cause in the system's words, where the step knew it and the code does not tell it
    // ("Read-only file system", "No space left on device", "Not a regular file" all under
    // other codes): for velmo-font's messages, which need not keep the editor's codes. Empty
    // otherwise; the editor shows what(), never this.
    std::string Cause;
};

// The cause of a file that cannot be written for not being a regular file (a FIFO, a device).
constexpr const char* NotARegularFile = "Not a regular file";

// The code for a failed system call on path: ENOENT is 2 when the path's folder exists and 3
// when it does not, ENOTDIR 3, EMFILE and ENFILE 4, EACCES, EPERM and EROFS 5, and any other
// error SystemErrorBase + errno.
int ErrorCodeForErrno(int error, const std::string& path);

// Throws the EInOutError for a system call on path that failed with error.
[[noreturn]] void ThrowForErrno(int error, const std::string& path);

// The words of a failed system call on path: the code's own text where it tells more than the
// system's (whether a missing file's folder exists), else the system's (strerror).
std::string WordsForErrno(int error, const std::string& path);
// The EInOutError of ThrowForErrno, with those words as its cause.
EInOutError ErrorForErrno(int error, const std::string& path);

}  // namespace velmo::font
