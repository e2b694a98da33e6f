#include "FontFormats.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>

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

// The whole file, read into fresh pages: a few faults make room for a 4 MB font, and nothing
// zeroes the buffer the read fills anyway.
struct FileBytes {
    font::FreshPages pages;
    std::size_t size = 0;
    std::string_view view() const { return {static_cast<const char*>(pages.data()), size}; }
};

std::unique_ptr<FileBytes> readWhole(const std::string& path) {
    font::RecordFile file = font::RecordFile::OpenForReading(path);
    if (file.size() > MaxInputBytes)
        throw FormatError(path + ": " + std::to_string(file.size()) +
                          " bytes is too large for a font");
    auto bytes = std::make_unique<FileBytes>();
    bytes->pages = font::FreshPages(std::size_t(file.size()));
    const auto result = file.read(bytes->pages.data(), std::size_t(file.size()));
    if (result.error) font::ThrowForErrno(result.error, path);
    bytes->size = result.bytes;
    return bytes;
}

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
    const auto file = readWhole(path);
    const std::string_view bytes = file->view();
    if (!format) format = FormatOfName(path);
    if (!format) format = FormatOfContent(bytes);
    if (!format)
        throw FormatError(path +
                          ": unknown format; name it with --from (fot, tcc, hex, psf2, bdf, png)");
    switch (*format) {
        case Format::Records:
            return readRecords(bytes, path);
        case Format::Hex:
            return ReadHex(bytes, path);
        case Format::Psf2:
            return ReadPsf2(bytes, path);
        case Format::Bdf:
            return ReadBdf(bytes, path, {options.baseline, options.clip});
        case Format::Png:
            return ReadPngSheet(bytes, path);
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
            file.write(table.records.data(), table.size() * font::RecordSize);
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
