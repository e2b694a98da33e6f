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
};

// The code for a failed system call on path: ENOENT is 2 when the path's folder exists and 3
// when it does not, ENOTDIR 3, EMFILE and ENFILE 4, EACCES, EPERM and EROFS 5, and any other
// error SystemErrorBase + errno.
int ErrorCodeForErrno(int error, const std::string& path);

// Throws the EInOutError for a system call on path that failed with error.
[[noreturn]] void ThrowForErrno(int error, const std::string& path);

}  // namespace velmo::font
