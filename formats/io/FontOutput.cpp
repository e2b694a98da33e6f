/*
 * Sends a written font to a file through font::SafeSaveFile, or to standard output when the path
 * is "-". Each write goes to the file if one was opened, otherwise straight to STDOUT_FILENO.
 */
#include "formats/io/FontOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "font/WriteAll.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

FontOutput::FontOutput(const std::string& path)
    : name_(IsStandardOutput(path) ? "standard output" : path) {
    // No file for standard output, so an empty file_ marks that case in every later call.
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
    const font::Written written = font::WriteAll(STDOUT_FILENO, data, bytes);
    // A short write that left no error number reports EIO's text.
    if (!written.all)
        throw glyphs::FormatError("write error: " +
                                  std::string(std::strerror(written.error ? written.error : EIO)));
}

void FontOutput::commit() {
    if (file_) file_->commit();
}

}  // namespace velmo::formats
