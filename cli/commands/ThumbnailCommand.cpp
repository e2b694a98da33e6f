#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/FontArguments.h"
#include "font/InOutError.h"
#include "font/RecordFile.h"
#include "font/WriteAll.h"
#include "formats/PngSheet.h"
#include "render/ThumbnailPicture.h"

namespace velmo::cli {

namespace {

// The size a file manager asks for, in pixels; anything past the largest is drawn at the largest,
// so that no request makes a picture of size squared.
int sizeArgument(const std::string& text) {
    const bool number = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    // Nine digits or more are past the largest size whatever they say, and past stoi's range.
    const int size = !number ? 0 : text.size() > 8 ? render::ThumbnailMaxSize : std::stoi(text);
    if (size < render::ThumbnailMinSize)
        throw UsageError("SIZE is a number of pixels from " +
                         std::to_string(render::ThumbnailMinSize) + " up, not '" + text + "'");
    return std::min(size, render::ThumbnailMaxSize);
}

// The first records of the font, as many as a thumbnail needs; throws EInOutError, or Failure
// for a file that holds no record or more than a font can.
std::vector<font::SymbolRecord> readFirstRecords(const std::string& path) {
    auto file = font::RecordFile::OpenForReading(path);
    const std::int64_t count = file.size() / std::int64_t(font::RecordSize);
    if (count == 0)
        throw Failure(path + ": holds no whole record of " + std::to_string(font::RecordSize) +
                      " bytes (" + std::to_string(file.size()) + " bytes)");
    if (count > font::MaxSymbolCount)
        throw Failure(path + ": holds " + std::to_string(count) + " records, more than the " +
                      std::to_string(font::MaxSymbolCount) + " of a font");
    std::vector<font::SymbolRecord> records(
        std::size_t(std::min<std::int64_t>(count, render::ThumbnailRecordLimit)));
    const auto result = file.read(records.data(), records.size() * font::RecordSize);
    if (result.bytes < records.size() * font::RecordSize) {
        if (result.error != 0) font::ThrowForErrno(result.error, path);
        throw font::EInOutError(font::ReadBeyondEndOfFile);
    }
    if (!file.close()) throw font::EInOutError(font::CloseFailed);
    return records;
}

// The failure in the system's words, as every output reports it (never a bare "I/O error"
// number, nor "File access denied" for a read-only file system).
[[noreturn]] void throwInWords(int error, const std::string& path) {
    throw font::ErrorForErrno(error, path);
}

[[noreturn]] void throwNotRegular(const std::string& path) {
    throw font::EInOutError(font::ErrorCodeForErrno(EINVAL, path), font::NotARegularFile);
}

// A thumbnail is a cache entry, not a save: written straight to its path without a flush, and
// removed again when a step fails, so that a file manager finds either the whole picture or none.
void writeThumbnail(const std::string& path, const std::string& png) {
    // Without blocking, so that a FIFO with no reader fails at once instead of holding the file
    // manager; a FIFO with one, or a device, is refused before anything is written to it.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno == ENXIO) throwNotRegular(path);  // a FIFO that no one reads
    if (fd < 0) throwInWords(errno, path);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        throwNotRegular(path);
    }
    int error = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    if (error == 0) {
        const font::Written written = font::WriteAll(fd, png.data(), png.size());
        if (!written.all) error = written.error ? written.error : ENOSPC;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return;
    ::unlink(path.c_str());
    throwInWords(error, path);
}

int runThumbnail(const Arguments& args, std::ostream&, std::ostream&) {
    const int size = sizeArgument(args[0]);
    const std::string& fontPath = args[1];
    const std::string& outPath = args[2];
    const std::vector<font::SymbolRecord> records =
        OnFile(fontPath, [&] { return readFirstRecords(fontPath); });
    const render::GrayPicture picture = render::DrawThumbnail(records, size);
    if (picture.width == 0)
        throw Failure(fontPath + ": no glyph has ink in its first " +
                      std::to_string(records.size()) + " records");
    const std::string png = formats::WriteGrayPng(picture.pixels, picture.width, picture.height);
    OnFile(outPath, [&] { writeThumbnail(outPath, png); });
    return ExitOk;
}

}  // namespace

extern const Command ThumbnailCommand = {
    "thumbnail",
    "SIZE FONT OUT.png",
    "a picture of the font's own glyphs, for file managers",
    "Draw a sample of FONT's glyphs, \"Aa\" over \"\xD0\xAF\xD1\x8F\", black on white, into a "
    "greyscale PNG\n"
    "of at most SIZE x SIZE pixels, at the largest whole scale that fits (SIZE from " +
        std::to_string(render::ThumbnailMinSize) + " up;\npast " +
        std::to_string(render::ThumbnailMaxSize) + " it is drawn at " +
        std::to_string(render::ThumbnailMaxSize) +
        "). A glyph whose ink fits 8 columns is drawn 8 wide. Sample\n"
        "glyphs the font lacks or leaves blank are left out; when all are, its first glyphs with\n"
        "ink are drawn. Only the first " +
        std::to_string(render::ThumbnailRecordLimit) +
        " records are read. This is the file managers'\n"
        "thumbnailer: it writes OUT.png without a flush and leaves nothing there when it fails.\n",
    {},
    runThumbnail,
};

}  // namespace velmo::cli
