#include "formats/Hbf.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "charsets/Charsets.h"
#include "font/AtlasGeometry.h"
#include "font/CodeText.h"
#include "font/InOutError.h"
#include "formats/io/FontInput.h"
#include "glyphs/CellPlacer.h"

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

glyphs::GlyphTable readHbf(FontInput& input, const ReadOptions& options) {
    if (input.name() == "standard input")
        throw glyphs::FormatError(
            "an HBF font read from standard input has no folder for its bitmap files");
    const std::filesystem::path folder = std::filesystem::path(input.name()).parent_path();
    const BitmapFiles files = [&](const std::string& name) {
        try {
            FontInput bitmap((folder / name).string(), false);
            return std::string(bitmap.whole());
        } catch (const font::EInOutError& error) {
            throw glyphs::FormatError("its bitmap file " + name + ": " + error.what());
        }
    };
    return AsTheyAre(ReadHbf(input.whole(), files, options.clip, options.charset), options);
}

constexpr std::string_view Names[] = {"hbf"};

}  // namespace

bool LooksLikeHbf(std::string_view start) {
    return start.substr(0, Signature.size()) == Signature;
}

glyphs::GlyphTable ReadHbf(std::string_view header, const BitmapFiles& files, bool clip,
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
        charset ? std::optional(charsets::RequireCharsetNamed(*charset)) : schemeSet(scheme);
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
    std::size_t glyphs = 0;
    std::vector<std::pair<std::string, std::string>> read;  // each bitmap file once
    for (const CodeRange& range : ranges) {
        const std::string* bytes = nullptr;
        for (const auto& [name, content] : read)
            if (name == range.file) bytes = &content;
        if (!bytes) bytes = &read.emplace_back(range.file, files(range.file)).second;
        std::size_t at = range.offset;
        for (unsigned code = range.first; code <= range.last; ++code) {
            const unsigned second = code & 0xFF;
            bool takes = false;
            for (const Range& r : secondBytes)
                takes = takes || (second >= r.first && second <= r.last);
            if (!takes) continue;
            if (at + glyphBytes > bytes->size())
                fail(range.line, "the bitmap file " + range.file + " ends before the glyph of " +
                                     font::FormatHexCode(code));
            ++glyphs;
            if (const auto unicode = mapper.map(code))
                placer.place(
                    *unicode,
                    glyphs::MonoBitmap{reinterpret_cast<const std::uint8_t*>(bytes->data()) + at,
                                       width, height, pitch},
                    0, 0);
            at += glyphBytes;
        }
    }
    table.source.glyphCount = glyphs;
    mapper.report(table);
    table.setEveryWidth(glyphs::GlyphTable::WidthOfColumns(width));
    return table;
}

extern constinit const FormatRow HbfFormat = {
    .names = Names,
    .extensions = Names,
    .description = "HBF, the Hanzi Bitmap Font: a header and its bitmap files beside it",
    .looksLike = LooksLikeHbf,
    .read = readHbf,
    .takesCharset = true,
};

}  // namespace velmo::formats
