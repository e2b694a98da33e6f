/*
 * Wraps a read-only descriptor of a font file: OpenForReading admits only a regular file and takes
 * its size once, read fills a buffer across short and interrupted reads, and close gives the
 * descriptor up once.
 */
#include "RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "InOutError.h"

namespace velmo::font {

RecordFile RecordFile::OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) ThrowForErrno(errno, path);
    // Owned before fstat, so a throw below closes the descriptor through the destructor.
    RecordFile file(fd, 0);
    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowForErrno(errno, path);
    // A folder, FIFO or device is refused as Windows refuses a folder.
    if (!S_ISREG(info.st_mode)) throw EInOutError(FileAccessDenied);
    file.size_ = info.st_size;
    return file;
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RecordFile::~RecordFile() {
    close();
}

RecordFile::ReadResult RecordFile::read(void* buffer, std::size_t bytes) {
    ReadResult result;
    auto* out = static_cast<unsigned char*>(buffer);
    while (result.bytes < bytes) {
        const ssize_t got = ::read(fd_, out + result.bytes, bytes - result.bytes);
        // A read interrupted by a signal is retried; any other failure stops, keeping what was
        // read so far.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = errno;
            break;
        }
        if (got == 0) break;
        result.bytes += std::size_t(got);
    }
    return result;
}

bool RecordFile::close() {
    if (fd_ < 0) return true;
    return ::close(std::exchange(fd_, -1)) == 0;
}

}  // namespace velmo::font
