#include "formats/io/FontInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "font/InOutError.h"
#include "formats/io/GzipStream.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

std::string FontInput::NameOf(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

FontInput::FontInput(const std::string& path, bool gzipAllowed) : name_(NameOf(path)) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
        standardInput_ = true;
    } else {
        // Blocking, unlike the editor's loader: a named pipe is waited for, as cat waits.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) font::ThrowForErrno(errno, path);
        ownsFd_ = true;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) font::ThrowForErrno(errno, path);
    if (S_ISDIR(info.st_mode)) font::ThrowForErrno(EISDIR, path);
    const bool sizeKnown = S_ISREG(info.st_mode);
    regular_ = sizeKnown;
    if (sizeKnown && std::uint64_t(info.st_size) > MaxBytes)
        throw glyphs::FormatError(std::to_string(info.st_size) + " bytes is too large for a font");

    head_.resize(2);
    head_.resize(readFile(head_.data(), head_.size()));
    if (gzipAllowed && LooksLikeGzip(head_))
        gzip_ = std::make_unique<GzipStream>(
            [this](char* into, std::size_t most) { return readRaw(into, most); });
    // A plain file needs no more than its size; anything else may fill up to the limit, and
    // pages that are never filled cost nothing.
    capacity_ = sizeKnown && !gzip_ ? std::size_t(info.st_size) : MaxBytes + 1;
    if (sizeKnown && !gzip_) knownSize_ = std::size_t(info.st_size);
    pages_ = font::FreshPages(std::max<std::size_t>(capacity_, 1));
    readMore(PieceBytes);
}

FontInput::FontInput(std::string_view bytes, std::string name)
    : name_(std::move(name)),
      filled_(bytes.size()),
      atEnd_(true),
      memory_(bytes),
      knownSize_(bytes.size()) {}

FontInput::~FontInput() {
    if (ownsFd_) ::close(fd_);
}

std::string_view FontInput::whole() {
    while (!atEnd_) readMore(capacity_ - filled_);
    return piece();
}

void FontInput::nextPiece(std::size_t used) {
    start_ += used;
    if (memory_.data()) return;  // all of it is there already
    const std::size_t left = filled_ - start_;
    std::memmove(base(), base() + start_, left);
    start_ = 0;
    filled_ = left;
    readMore(left < PieceBytes ? PieceBytes - left : PieceBytes);
}

// Raw bytes: first those read to look for the signature, then the rest of the file.
std::size_t FontInput::readRaw(char* into, std::size_t most) {
    const std::size_t n = std::min(most, head_.size() - headUsed_);
    std::memcpy(into, head_.data() + headUsed_, n);
    headUsed_ += n;
    return n + readFile(into + n, most - n);
}

std::size_t FontInput::readFile(char* into, std::size_t most) {
    std::size_t got = 0;
    while (got < most) {
        const ssize_t n = ::read(fd_, into + got, most - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) font::ThrowForErrno(errno, name_);
        if (n == 0) break;
        got += std::size_t(n);
    }
    return got;
}

std::size_t FontInput::readSome(char* into, std::size_t most) {
    return gzip_ ? gzip_->read(into, most) : readRaw(into, most);
}

void FontInput::readMore(std::size_t wanted) {
    if (atEnd_) return;
    const std::size_t bytes = std::min(wanted, capacity_ - filled_);
    const std::size_t got = readSome(base() + filled_, bytes);
    filled_ += got;
    // A file that shrank while read ends where its reading ended.
    if (got < bytes || filled_ == capacity_) atEnd_ = true;
    if (filled_ > MaxBytes)
        throw glyphs::FormatError("more than " + std::to_string(MaxBytes >> 20) + " MiB" +
                                  (gzip_ ? " once inflated" : "") + ", too large for a font");
}

}  // namespace velmo::formats
