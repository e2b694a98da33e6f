#include "formats/io/FolderFiles.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "font/InOutError.h"

namespace velmo::formats {

namespace {

// Never waiting: a FIFO opens at once under O_NONBLOCK, and is then refused unread.
constexpr int OpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Closes a descriptor however its reading ends.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

FolderFiles::FolderFiles(const std::string& folder, Resolve resolve)
    : folder_(folder), resolve_(resolve) {
    const std::string opened = folder.empty() ? "." : folder;
    fd_ = ::open(opened.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) font::ThrowForErrno(errno, opened);
}

FolderFiles::~FolderFiles() {
    ::close(fd_);
}

std::string FolderFiles::pathOf(const std::string& name) const {
    return folder_.empty() ? name : (std::filesystem::path(folder_) / name).string();
}

int FolderFiles::open(const std::string& name, struct stat& info) const {
    if (!plainName(name)) throw Refused(pathOf(name));
    int fd = -1;
    if (resolve_ == Resolve::Beneath) {
        open_how how{};
        how.flags = OpenFlags;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        do {
            fd = int(::syscall(SYS_openat2, fd_, name.c_str(), &how, sizeof how));
        } while (fd < 0 && errno == EINTR);
        // A kernel before 5.6 has no openat2, and some sandboxes refuse system calls they do not
        // know with EPERM: then openat, which for a plain name refuses as much.
        if (fd < 0 && (errno == ENOSYS || errno == EPERM)) resolve_ = Resolve::NoFollow;
    }
    if (resolve_ == Resolve::NoFollow) {
        do {
            fd = ::openat(fd_, name.c_str(), OpenFlags | O_NOFOLLOW);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        const int error = errno;
        // A link (ELOOP), a step out of the folder (EXDEV), a socket (ENXIO).
        if (error == ELOOP || error == EXDEV || error == ENXIO) throw Refused(pathOf(name));
        font::ThrowForErrno(error, pathOf(name));
    }
    Descriptor opened{fd};
    if (::fstat(fd, &info) != 0) font::ThrowForErrno(errno, pathOf(name));
    if (!S_ISREG(info.st_mode)) throw Refused(pathOf(name));
    opened.fd = -1;
    return fd;
}

FolderFiles::File FolderFiles::look(const std::string& name) const {
    struct stat info {};
    const Descriptor opened{open(name, info)};
    return {info.st_dev, info.st_ino, std::uint64_t(info.st_size)};
}

std::size_t FolderFiles::read(const std::string& name, std::uint64_t offset, char* into,
                              std::size_t size) const {
    struct stat info {};
    const Descriptor opened{open(name, info)};
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(opened.fd, into + got, size - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) font::ThrowForErrno(errno, pathOf(name));
        if (n == 0) break;
        got += std::size_t(n);
    }
    return got;
}

}  // namespace velmo::formats
