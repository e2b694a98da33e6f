#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace velmo::font {

// What writing all the bytes came to: how many were stored, and, when not all, the errno of the
// write that failed, or 0 for a write that stored nothing and said no more.
struct Written {
    std::size_t bytes = 0;
    bool all = true;
    int error = 0;
};

// Writes every byte to fd: a short write is followed by one for the rest, and a write that a
// signal broke off is tried again; only a failed write, or one that stores nothing, ends it.
// The one loop of this kind for the editor's saves, the converters' outputs and the thumbnailer.
inline Written WriteAll(int fd, const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    Written written;
    while (written.bytes < size) {
        const ssize_t n = ::write(fd, at + written.bytes, size - written.bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written.all = false;
            written.error = n < 0 ? errno : 0;
            break;
        }
        written.bytes += std::size_t(n);
    }
    return written;
}

}  // namespace velmo::font
