#include "formats/Hbf.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "charsets/Charsets.h"
#include "font/AtlasGeometry.h"
#include "font/CodeText.h"
#include "font/InOutError.h"
#include "formats/io/FolderFiles.h"
#include "formats/io/FontInput.h"
#include "glyphs/CellPlacer.h"
#include "glyphs/CharsetMapping.h"

namespace velmo::formats {

namespace {

constexpr std::string_view Signature = "HBF_START_FONT";
// The largest glyph box either way: four cells.
constexpr int LargestBox = 4 * font::CellSize;
// Far more code ranges than any font has (Unifont's HBF has a handful): each is read through,
// so that a header of millions would cost as many passes.
constexpr std::size_t MostCodeRanges = 1024;

[[noreturn]] void fail(std::size_t line, const std::string& what) {
    throw glyphs::FormatError::AtLine(line, what);
}

struct Range {
    unsigned first, last;
};

struct CodeRange {
    unsigned first, last;
    std::string file;
    std::size_t offset;
    std::size_t line;
};

unsigned numberOf(std::size_t line, const std::string& text) {
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size()) fail(line, "'" + text + "' is no number");
    if (value > 0xFFFFu) fail(line, text + " is past the two bytes of a code");
    return unsigned(value);
}

std::size_t offsetOf(std::size_t line, const std::string& text) {
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(text, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text[0] == '-') fail(line, "'" + text + "' is no offset");
    return std::size_t(std::min<unsigned long long>(value, FontInput::MaxBytes + 1));
}

Range rangeOf(std::size_t line, const std::string& text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) fail(line, "'" + text + "' is no range FIRST-LAST");
    const Range range{numberOf(line, text.substr(0, dash)), numberOf(line, text.substr(dash + 1))};
    if (range.first > range.last) fail(line, "the range " + text + " ends before it starts");
    return range;
}

// The set of a code scheme: the double-byte codes as iconv takes them.
std::optional<charsets::Charset> schemeSet(const std::string& scheme) {
    std::string name;
    for (const char c : scheme) name += char(std::tolower(static_cast<unsigned char>(c)));
    const auto mapped = [](const char* label, const char* iconv) {
        return charsets::Charset::Mapped(label, iconv, charsets::Charset::Form::DoubleByte);
    };
    if (name.starts_with("gb2312")) return mapped("GB 2312 (EUC-CN)", "EUC-CN");
    if (name.starts_with("big5")) return charsets::CharsetNamed("BIG5");
    if (name.starts_with("ksc5601") || name.starts_with("ks c 5601"))
        return mapped("KS C 5601 (EUC-KR)", "EUC-KR");
    if (name.starts_with("jisx0208") || name.starts_with("jis x 0208"))
        return mapped("JIS X 0208 (EUC-JP)", "EUC-JP");
    if (name.starts_with("unicode")) return charsets::Charset::Unicode();
    return std::nullopt;
}

// A step on a bitmap file, its failures said as the font's: a name that may not be read, or a
// file that cannot be.
template <class Step>
auto onBitmapFile(const std::string& name, Step step) {
    try {
        return step();
    } catch (const FolderFiles::Refused& refused) {
        throw glyphs::FormatError("a bitmap file must be a regular file in the header's folder")
            .inFile(refused.path());
    } catch (const font::EInOutError& error) {
        throw glyphs::FormatError("its bitmap file " + name + ": " + error.what());
    }
}

// Where each range's glyphs lie: the bytes of its bitmap file that its codes need, read once
// for every range and name that shares them.
class BitmapBytes {
  public:
    BitmapBytes(const FolderFiles& folder, const std::vector<CodeRange>& ranges,
                const std::vector<std::uint64_t>& needs, std::size_t headerBytes) {
        std::map<std::string, FolderFiles::File> named;
        for (const CodeRange& range : ranges) {
            if (named.contains(range.file)) continue;
            named[range.file] = onBitmapFile(range.file, [&] { return folder.look(range.file); });
        }
        // The spans of each file its ranges need, as far as the file goes, joined where they
        // meet or overlap, so that every byte is read once.
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const FolderFiles::File& file = named[ranges[i].file];
            Shared& shared = files_[file.identity()];
            shared.name = shared.name.empty() ? ranges[i].file : shared.name;
            const std::uint64_t start = ranges[i].offset;
            const std::uint64_t end = std::min<std::uint64_t>(start + needs[i], file.size);
            if (start < end) shared.pieces.push_back({start, end - start, nullptr});
            rangeFiles_.push_back(&shared);
        }
        std::uint64_t total = headerBytes;
        for (auto& [identity, shared] : files_) {
            std::sort(shared.pieces.begin(), shared.pieces.end(),
                      [](const Piece& a, const Piece& b) { return a.start < b.start; });
            std::vector<Piece> joined;
            for (Piece& piece : shared.pieces) {
                if (!joined.empty() && piece.start <= joined.back().start + joined.back().size)
                    joined.back().size = std::max(joined.back().size,
                                                  piece.start + piece.size - joined.back().start);
                else
                    joined.push_back(std::move(piece));
            }
            shared.pieces = std::move(joined);
            for (const Piece& piece : shared.pieces) total += piece.size;
        }
        if (total > FontInput::MaxBytes)
            throw glyphs::FormatError("more than " + std::to_string(FontInput::MaxBytes >> 20) +
                                      " MiB with its bitmap files, too large for a font");
        for (auto& [identity, shared] : files_) {
            const std::string& name = shared.name;
            for (Piece& piece : shared.pieces) {
                piece.bytes = std::make_unique_for_overwrite<char[]>(piece.size);
                // A file that shrank since it was looked at ends where its reading ended.
                piece.size = onBitmapFile(name, [&] {
                    return folder.read(name, piece.start, piece.bytes.get(),
                                       std::size_t(piece.size));
                });
            }
        }
    }

    // The bytes of the range's file from its offset on, as far as they were read.
    std::string_view from(std::size_t range, std::uint64_t offset) const {
        for (const Piece& piece : rangeFiles_[range]->pieces)
            if (offset >= piece.start && offset < piece.start + piece.size)
                return {piece.bytes.get() + (offset - piece.start),
                        std::size_t(piece.start + piece.size - offset)};
        return {};
    }

  private:
    struct Piece {
        std::uint64_t start, size;
        std::unique_ptr<char[]> bytes;
    };
    struct Shared {
        std::string name;  // the first that names the file
        std::vector<Piece> pieces;
    };
    std::map<std::pair<dev_t, ino_t>, Shared> files_;
    std::vector<const Shared*> rangeFiles_;
};

constexpr std::string_view Names[] = {"hbf"};

}  // namespace

bool LooksLikeHbf(std::string_view start) {
    return start.substr(0, Signature.size()) == Signature;
}

namespace {

// The header read whole, and its folder asked for only then: a damaged header says what is
// wrong with it wherever it was read from.
glyphs::GlyphTable readHeader(std::string_view header,
                              const std::function<const FolderFiles&()>& folderOf, bool clip,
                              const std::optional<std::string>& charset) {
    if (!LooksLikeHbf(header)) fail(1, "expected HBF_START_FONT");
    std::istringstream lines{std::string(header)};
    std::string text, scheme;
    int width = 0, height = 0;
    std::vector<Range> secondBytes;
    std::vector<CodeRange> ranges;
    std::size_t line = 0;
    bool ended = false;
    while (std::getline(lines, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        std::string key;
        words >> key;
        std::vector<std::string> values;
        for (std::string value; words >> value;) values.push_back(value);
        const auto need = [&](std::size_t count) {
            if (values.size() < count)
                fail(line, key + " takes " + std::to_string(count) + " values");
        };
        if (key == "HBF_CODE_SCHEME") {
            need(1);
            scheme = text.substr(text.find(values[0]));
        } else if (key == "HBF_BITMAP_BOUNDING_BOX") {
            need(2);
            width = int(numberOf(line, values[0]));
            height = int(numberOf(line, values[1]));
            if (width < 1 || height < 1 || width > LargestBox || height > LargestBox)
                fail(line, "glyphs of " + values[0] + " x " + values[1]);
        } else if (key == "HBF_BYTE_2_RANGE") {
            need(1);
            secondBytes.push_back(rangeOf(line, values[0]));
        } else if (key == "HBF_CODE_RANGE") {
            need(3);
            const Range range = rangeOf(line, values[0]);
            const std::string& file = values[1];
            // Only a file of the header's own folder: a path could reach any file.
            if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
                file == "." || file == ".." || file == "-")
                fail(line, "the bitmap file '" + file +
                               "' is a path; an HBF header names files of its own folder");
            if (ranges.size() == MostCodeRanges)
                fail(line, "more than " + std::to_string(MostCodeRanges) + " code ranges");
            ranges.push_back({range.first, range.last, file, offsetOf(line, values[2]), line});
        } else if (key == "HBF_END_FONT") {
            ended = true;
            break;
        }
    }
    if (!ended) fail(line, "no HBF_END_FONT");
    if (!width) fail(line, "no HBF_BITMAP_BOUNDING_BOX");
    if (ranges.empty()) fail(line, "no HBF_CODE_RANGE");
    if (secondBytes.empty()) secondBytes.push_back({0x00, 0xFF});
    std::optional<charsets::Charset> set =
        charset ? std::optional(glyphs::RequireCharsetNamed(*charset)) : schemeSet(scheme);
    if (!set)
        throw glyphs::FormatError("code scheme '" + scheme +
                                  "' has no character set here; give --charset");

    const std::size_t pitch = std::size_t(width + 7) / 8;
    const std::size_t glyphBytes = pitch * std::size_t(height);
    glyphs::GlyphTable table;
    table.source.glyphWidth = width;
    table.source.glyphHeight = height;
    table.source.details.emplace_back("code scheme", scheme);
    charsets::CodeMapper mapper(*set);
    glyphs::CellPlacer placer(table, clip);
    const auto takesGlyph = [&](unsigned code) {
        const unsigned second = code & 0xFF;
        for (const Range& r : secondBytes)
            if (second >= r.first && second <= r.last) return true;
        return false;
    };
    std::vector<std::uint64_t> needs;  // the bytes of each range's glyphs
    for (const CodeRange& range : ranges) {
        std::uint64_t count = 0;
        for (unsigned code = range.first; code <= range.last; ++code) count += takesGlyph(code);
        needs.push_back(count * glyphBytes);
    }
    const BitmapBytes files(folderOf(), ranges, needs, header.size());
    std::size_t glyphs = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const CodeRange& range = ranges[i];
        const std::string_view bytes = files.from(i, range.offset);
        std::size_t at = 0;
        for (unsigned code = range.first; code <= range.last; ++code) {
            if (!takesGlyph(code)) continue;
            if (at + glyphBytes > bytes.size())
                fail(range.line, "the bitmap file " + range.file + " ends before the glyph of " +
                                     font::FormatHexCode(code));
            ++glyphs;
            if (const auto unicode = mapper.map(code))
                placer.place(
                    *unicode,
                    glyphs::MonoBitmap{reinterpret_cast<const std::uint8_t*>(bytes.data()) + at,
                                       width, height, pitch},
                    0, 0);
            at += glyphBytes;
        }
    }
    table.source.glyphCount = glyphs;
    glyphs::ReportMapping(mapper, table);
    table.setEveryWidth(glyphs::GlyphTable::WidthOfColumns(width));
    return table;
}

glyphs::GlyphTable readHbf(FontInput& input, const ReadOptions& options) {
    // Its folder is where the header lies; a pipe, a device or standard input lies nowhere, and
    // the folder is that of the file itself, not of a name that leads to it: /dev/stdin
    // redirected from a header, or a link to one, names a folder the header is not in.
    std::string noFolder;
    std::filesystem::path real;
    if (input.standardInput()) {
        noFolder = "an HBF font read from standard input has no folder for its bitmap files";
    } else if (!input.regularFile()) {
        noFolder = "an HBF font not read from a regular file has no folder for its bitmap files";
    } else {
        std::error_code failed;
        real = std::filesystem::canonical(input.name(), failed);
        if (failed)
            noFolder =
                "an HBF font whose file has no name on disk has no folder for its bitmap files";
    }
    std::optional<FolderFiles> folder;
    const auto folderOf = [&]() -> const FolderFiles& {
        if (!noFolder.empty()) throw glyphs::FormatError(noFolder);
        return folder.emplace(real.parent_path().string());
    };
    return readHeader(input.whole(), folderOf, options.clip, options.charset);
}

}  // namespace

glyphs::GlyphTable ReadHbf(std::string_view header, const FolderFiles& folder, bool clip,
                           const std::optional<std::string>& charset) {
    return readHeader(
        header, [&]() -> const FolderFiles& { return folder; }, clip, charset);
}

extern constinit const FormatRow HbfFormat = {
    .names = Names,
    .extensions = Names,
    .description = "HBF, the Hanzi Bitmap Font: a header and its bitmap files beside it",
    .title = "HBF",
    .looksLike = LooksLikeHbf,
    .read = readHbf,
    .placement = Placement::FromTop,
    .codes = CodesFrom::TheFile,
};

}  // namespace velmo::formats
