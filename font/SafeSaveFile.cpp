#include "SafeSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "InOutError.h"
#include "SymbolRecord.h"
#include "WriteAll.h"

namespace velmo::font {

namespace {

constexpr int MaxLinkDepth = 40;
// Keeps the temporary name within NAME_MAX for any target name.
constexpr std::size_t MaxNameInTemporary = 200;
// Ends the temporary file's name, so that one left by a killed save tells whose it is.
constexpr const char* TemporarySuffix = ".velmo-save-XXXXXX";

std::string folderPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string namePart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of path as open() takes it.
std::string folderToOpen(const std::string& path) {
    const std::string folder = folderPart(path);
    return folder.empty() ? "." : folder;
}

std::string followLinks(std::string path) {
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> link(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) throw ErrorForErrno(errno, path);
        const std::string to(link.data(), std::size_t(length));
        path = !to.empty() && to.front() == '/' ? to : folderPart(path) + to;
    }
    throw ErrorForErrno(ELOOP, path);
}

// The error of a step, with the system's words for what failed where it told any.
EInOutError withCause(int code, int error) {
    EInOutError failure(code);
    if (error != 0) failure.Cause = std::strerror(error);
    return failure;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

SafeSaveFile::SafeSaveFile(const std::string& target)
    : target_(target), finalPath_(followLinks(target)) {
    mode_t mode = 0666 & ~currentUmask();
    struct stat info {};
    if (::stat(finalPath_.c_str(), &info) == 0) {
        // Never replace a folder, a device or a FIFO by a file.
        if (!S_ISREG(info.st_mode)) {
            EInOutError failure(FileAccessDenied);
            failure.Cause = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : NotARegularFile;
            throw failure;
        }
        // A rename could replace a file the user may not write; refuse it as a write would be.
        if (::faccessat(AT_FDCWD, finalPath_.c_str(), W_OK, AT_EACCESS) != 0)
            throw ErrorForErrno(errno, target_);
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw ErrorForErrno(errno, target_);
    }

    std::string name = namePart(finalPath_).substr(0, MaxNameInTemporary);
    std::string pattern = folderPart(finalPath_) + "." + name + TemporarySuffix;
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) throw ErrorForErrno(errno, finalPath_);
    temporaryPath_ = pattern;
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        discard();
        throw ErrorForErrno(error, finalPath_);
    }
}

SafeSaveFile::~SafeSaveFile() {
    discard();
}

bool SafeSaveFile::writeAll(const void* data, std::size_t bytes, int& error) {
    const Written written = WriteAll(fd_, data, bytes);
    stored_ += std::uint64_t(written.bytes);
    error = written.error;
    return written.all;
}

void SafeSaveFile::writeRecords(const void* data, std::size_t bytes) {
    int error = 0;
    if (writeAll(data, bytes, error)) return;
    if (error == 0 || stored_ % RecordSize != 0) throw withCause(DiskFull, error);
    throw ErrorForErrno(error, target_);
}

void SafeSaveFile::write(const void* data, std::size_t bytes) {
    int error = 0;
    if (writeAll(data, bytes, error)) return;
    if (error == 0) throw EInOutError(DiskFull);
    EInOutError failure(ErrorCodeForErrno(error, target_), std::strerror(error));
    failure.Cause = WordsForErrno(error, target_);
    throw failure;
}

void SafeSaveFile::commit(bool syncToDisk) {
    if (syncToDisk && ::fsync(fd_) != 0) throw ErrorForErrno(errno, target_);
    if (::close(std::exchange(fd_, -1)) != 0) throw withCause(CloseFailed, errno);
    // Opened before the rename, so that a folder that cannot be opened fails the save while the
    // target still holds the old file.
    int folder = -1;
    if (syncToDisk) {
        folder = ::open(folderToOpen(finalPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) throw ErrorForErrno(errno, target_);
    }
    if (::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        const int error = errno;
        if (folder >= 0) ::close(folder);
        throw ErrorForErrno(error, target_);
    }
    temporaryPath_.clear();
    if (folder < 0) return;
    // The rename reaches the disk only with the folder: a player unplugged right after a save
    // keeps the new font.
    const int flushed = ::fsync(folder) == 0 ? 0 : errno;
    ::close(folder);  // opened for reading only: its close loses nothing
    // A file system that cannot flush a folder (EINVAL, ENOTSUP) keeps its entries its own way.
    if (flushed != 0 && flushed != EINVAL && flushed != ENOTSUP)
        throw ErrorForErrno(flushed, target_);
}

void SafeSaveFile::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporaryPath_.empty()) ::unlink(std::exchange(temporaryPath_, {}).c_str());
}

}  // namespace velmo::font
