#include "FontFormats.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <utility>

#include "Bdf.h"
#include "PngSheet.h"
#include "Psf2.h"
#include "UnifontHex.h"
#include "font/FreshPages.h"
#include "font/InOutError.h"
#include "font/RecordFile.h"
#include "font/SafeSaveFile.h"

namespace velmo::formats {

namespace {

// Far above any font (a full Unifont .hex is 3.7 MB), far below what would exhaust memory.
constexpr std::int64_t MaxInputBytes = std::int64_t(256) << 20;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A font file read from the start into fresh pages as large as the file, untouched until used.
// Hex, the one format of several megabytes, is read in pieces through the first 64 KiB: a
// large buffer costs a page fault every 4 KiB on its first use, more than parsing what it holds.
class FontInput {
  public:
    static constexpr std::size_t PieceBytes = std::size_t(64) << 10;

    explicit FontInput(const std::string& path)
        : path_(path), file_(font::RecordFile::OpenForReading(path)) {
        if (file_.size() > MaxInputBytes)
            throw FormatError(path + ": " + std::to_string(file_.size()) +
                              " bytes is too large for a font");
        pages_ = font::FreshPages(std::size_t(file_.size()));
        remaining_ = std::size_t(file_.size());
        readMore(PieceBytes);
    }

    // What has been read and not yet used up.
    std::string_view text() const { return {base() + start_, filled_ - start_}; }

    std::string_view whole() {
        readMore(remaining_);
        return text();
    }

    // Reads hex piece by piece, each read appended to what the last piece left over.
    GlyphTable readHex() {
        HexReader reader(path_);
        for (;;) {
            start_ += reader.read(text(), atEnd_);
            if (atEnd_) return std::move(reader.table());
            // Move the unfinished line to the front and fill the rest of the piece: the reader
            // keeps back at most one valid line's length, so the piece is never outgrown.
            const std::size_t left = filled_ - start_;
            std::memmove(base(), base() + start_, left);
            start_ = 0;
            filled_ = left;
            readMore(left < PieceBytes ? PieceBytes - left : PieceBytes);
        }
    }

  private:
    char* base() const { return static_cast<char*>(pages_.data()); }

    void readMore(std::size_t wanted) {
        const std::size_t bytes = std::min(wanted, remaining_);
        const auto result = file_.read(base() + filled_, bytes);
        if (result.error) font::ThrowForErrno(result.error, path_);
        filled_ += result.bytes;
        remaining_ -= result.bytes;
        // A file that shrank while read ends where its reading ended.
        if (result.bytes < bytes || remaining_ == 0) atEnd_ = true;
    }

    std::string path_;
    font::RecordFile file_;
    font::FreshPages pages_;
    std::size_t start_ = 0, filled_ = 0, remaining_ = 0;
    bool atEnd_ = false;
};

GlyphTable readRecords(std::string_view bytes, const std::string& path) {
    const std::size_t count = bytes.size() / font::RecordSize;
    if (count > std::size_t(font::MaxSymbolCount))
        throw FormatError(path + ": " + std::to_string(count) + " records, more than the " +
                          std::to_string(font::MaxSymbolCount) + " a font can hold");
    GlyphTable table;
    table.records.resize(count);
    table.defined.assign(count, true);
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(bytes.begin() + std::ptrdiff_t(i * font::RecordSize), font::RecordSize,
                    table.records[i].bytes.begin());
    return table;
}

}  // namespace

std::optional<Format> FormatNamed(const std::string& name) {
    const std::string n = lower(name);
    if (n == "fot" || n == "tcc" || n == "records") return Format::Records;
    if (n == "hex") return Format::Hex;
    if (n == "psf2" || n == "psf") return Format::Psf2;
    if (n == "bdf") return Format::Bdf;
    if (n == "png") return Format::Png;
    return std::nullopt;
}

std::optional<Format> FormatOfName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string name = lower(slash == std::string::npos ? path : path.substr(slash + 1));
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string extension = name.substr(dot + 1);
    if (extension == "fot" || extension == "tcc") return Format::Records;
    if (extension == "hex") return Format::Hex;
    if (extension == "psf" || extension == "psfu") return Format::Psf2;
    if (extension == "bdf") return Format::Bdf;
    if (extension == "png") return Format::Png;
    return std::nullopt;
}

std::optional<Format> FormatOfContent(std::string_view bytes) {
    if (LooksLikePsf2(bytes)) return Format::Psf2;
    if (LooksLikeBdf(bytes)) return Format::Bdf;
    if (LooksLikePng(bytes)) return Format::Png;
    const std::string first(bytes.substr(0, std::min(bytes.find('\n'), bytes.size())));
    const auto colon = first.find(':');
    if (colon != std::string::npos && colon > 0 && colon <= 8) {
        std::string digits = first.substr(colon + 1);
        if (!digits.empty() && digits.back() == '\r') digits.pop_back();
        const auto isHex = [](const std::string& s) {
            return std::all_of(s.begin(), s.end(),
                               [](unsigned char c) { return std::isxdigit(c); });
        };
        if ((digits.size() == 32 || digits.size() == 64) && isHex(digits) &&
            isHex(first.substr(0, colon)))
            return Format::Hex;
    }
    return std::nullopt;
}

GlyphTable ReadFont(const std::string& path, std::optional<Format> format,
                    const ReadOptions& options) {
    FontInput input(path);
    if (!format) format = FormatOfName(path);
    // The first piece is enough to recognise a format by its content.
    if (!format) format = FormatOfContent(input.text());
    if (!format)
        throw FormatError(path +
                          ": unknown format; name it with --from (fot, tcc, hex, psf2, bdf, png)");
    if (*format == Format::Hex) return input.readHex();
    return ReadFontBytes(input.whole(), *format, path, options);
}

GlyphTable ReadFontBytes(std::string_view bytes, Format format, const std::string& name,
                         const ReadOptions& options) {
    switch (format) {
        case Format::Records:
            return readRecords(bytes, name);
        case Format::Hex:
            return ReadHex(bytes, name);
        case Format::Psf2:
            return ReadPsf2(bytes, name);
        case Format::Bdf:
            return ReadBdf(bytes, name, {options.baseline, options.clip});
        case Format::Png:
            return ReadPngSheet(bytes, name);
    }
    return {};
}

void WriteFont(const std::string& path, const GlyphTable& table, Format format,
               const WriteOptions& options) {
    if (table.size() > std::size_t(font::MaxSymbolCount))
        throw FormatError(path + ": more than " + std::to_string(font::MaxSymbolCount) + " glyphs");
    font::SafeSaveFile file(path);
    std::string bytes;
    switch (format) {
        case Format::Records:
            // The records are 32-byte structures, one after another: written as they lie.
            file.writeRecords(table.records.data(), table.size() * font::RecordSize);
            break;
        case Format::Hex:
            bytes = WriteHex(table, options.narrow);
            break;
        case Format::Psf2:
            bytes = WritePsf2(table);
            break;
        case Format::Bdf:
            bytes = WriteBdf(table, options.ascent);
            break;
        case Format::Png:
            bytes = WritePngSheet(table);
            break;
    }
    if (!bytes.empty()) file.write(bytes.data(), bytes.size());
    file.commit();
}

}  // namespace velmo::formats
