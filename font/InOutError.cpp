/*
 * Turns a failed system call into the editor's error codes and texts: ErrorCodeForErrno picks the
 * code, MessageForCode gives the text of a code, and ErrorForErrno adds the system's own words as
 * Cause. Every errno-based helper here goes through ErrorCodeForErrno, so the code thrown and the
 * Cause come from one mapping.
 */
#include "InOutError.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace velmo::font {

namespace {

// The folder as stat takes it: "a/b" gives "a", "/b" gives "/", and a bare "b" the current folder
// ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string EInOutError::MessageForCode(int code) {
    switch (code) {
        case FileNotFound:
            return "File not found";
        case InvalidFilename:
            return "Invalid filename";
        case TooManyOpenFiles:
            return "Too many open files";
        case FileAccessDenied:
            return "File access denied";
        case ReadBeyondEndOfFile:
            return "Read beyond end of file";
        case DiskFull:
            return "Disk full";
        default:
            return "I/O error " + std::to_string(code);
    }
}

int ErrorCodeForErrno(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
            // An existing folder means only the file is missing (2); otherwise the path itself is
            // bad (3), as "nodir/x" when "nodir" does not exist.
            return isFolder(folderOf(path)) ? FileNotFound : InvalidFilename;
        case ENOTDIR:
            return InvalidFilename;
        case EMFILE:
        case ENFILE:
            return TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileAccessDenied;
        default:
            return SystemErrorBase + error;
    }
}

void ThrowForErrno(int error, const std::string& path) {
    throw EInOutError(ErrorCodeForErrno(error, path));
}

std::string WordsForErrno(int error, const std::string& path) {
    // For these two codes the editor's text says whether the folder exists, which strerror's "No
    // such file or directory" does not.
    const int code = ErrorCodeForErrno(error, path);
    if (code == FileNotFound || code == InvalidFilename) return EInOutError::MessageForCode(code);
    return std::strerror(error);
}

EInOutError ErrorForErrno(int error, const std::string& path) {
    EInOutError failure(ErrorCodeForErrno(error, path));
    failure.Cause = WordsForErrno(error, path);
    return failure;
}

}  // namespace velmo::font
