#include "formats/io/FontOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "glyphs/GlyphTable.h"

namespace velmo::formats {

FontOutput::FontOutput(const std::string& path)
    : name_(IsStandardOutput(path) ? "standard output" : path) {
    if (!IsStandardOutput(path)) file_.emplace(path);
}

void FontOutput::writeRecords(const void* data, std::size_t bytes) {
    if (file_)
        file_->writeRecords(data, bytes);
    else
        write(data, bytes);
}

void FontOutput::write(const void* data, std::size_t bytes) {
    if (file_) return file_->write(data, bytes);
    const auto* at = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, at, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw glyphs::FormatError("write error: " +
                                      std::string(std::strerror(n < 0 ? errno : EIO)));
        at += n;
        bytes -= std::size_t(n);
    }
}

void FontOutput::commit() {
    if (file_) file_->commit();
}

}  // namespace velmo::formats
