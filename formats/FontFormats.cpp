#include "FontFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

#include "Bdf.h"
#include "PngSheet.h"
#include "Psf1.h"
#include "Psf2.h"
#include "UnifontHex.h"
#include "charsets/TextCodes.h"
#include "formats/freetype/FreeTypeFont.h"
#include "formats/io/FontInput.h"
#include "formats/io/FontOutput.h"
#include "glyphs/GlyphPlacement.h"

namespace velmo::formats {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Whether a space-separated list holds the word.
bool listed(std::string_view list, std::string_view word) {
    while (!list.empty()) {
        const std::size_t space = std::min(list.find(' '), list.size());
        if (list.substr(0, space) == word) return true;
        list.remove_prefix(std::min(space + 1, list.size()));
    }
    return false;
}

bool endsWithGz(const std::string& path) {
    return path.size() > 3 && lower(path.substr(path.size() - 3)) == ".gz";
}

// The first line is "CODE:DIGITS" with 32 or 64 hex digits.
bool looksLikeHex(std::string_view bytes) {
    const std::string_view first = bytes.substr(0, std::min(bytes.find('\n'), bytes.size()));
    const std::size_t colon = first.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 8) return false;
    std::string_view digits = first.substr(colon + 1);
    if (!digits.empty() && digits.back() == '\r') digits.remove_suffix(1);
    const auto isHex = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(),
                           [](char c) { return charsets::HexDigitValue(c) >= 0; });
    };
    return (digits.size() == 32 || digits.size() == 64) && isHex(digits) &&
           isHex(first.substr(0, colon));
}

// Hex fonts are Unifont's, with its baseline; PSF, PNG sheets and record files keep none.
constexpr int HexBaseline = UnifontBaseline;

// For the formats whose glyphs sit in the cell as they are: the baseline the user gives stands
// for the font's own (for aligning a fallback to it), and --shift moves every glyph.
glyphs::GlyphTable asTheyAre(glyphs::GlyphTable table, const ReadOptions& options,
                             std::optional<int> ownBaseline = std::nullopt) {
    table.source.baseline = options.baseline ? options.baseline : ownBaseline;
    glyphs::ShiftGlyphs(table, options.shift, options.clip);
    return table;
}

glyphs::GlyphTable readRecords(std::string_view bytes, const std::string& name,
                               const ReadOptions& options) {
    const std::size_t count = bytes.size() / font::RecordSize;
    if (count > std::size_t(font::MaxSymbolCount))
        throw glyphs::FormatError(name + ": " + std::to_string(count) + " records, more than the " +
                                  std::to_string(font::MaxSymbolCount) + " a font can hold");
    glyphs::GlyphTable table;
    table.records.resize(count);
    table.defined.assign(count, true);
    table.source.everyCodeBelowCount = true;
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(bytes.begin() + std::ptrdiff_t(i * font::RecordSize), font::RecordSize,
                    table.records[i].bytes.begin());
    return asTheyAre(std::move(table), options);
}

glyphs::GlyphTable readHex(std::string_view bytes, const std::string& name,
                           const ReadOptions& options) {
    return asTheyAre(ReadHex(bytes, name), options, HexBaseline);
}

// Hex, the one format of several megabytes, goes piece by piece, each piece appended to what
// the last one left over.
glyphs::GlyphTable readHexInPieces(FontInput& input, const ReadOptions& options) {
    HexReader reader(input.name());
    for (;;) {
        const std::size_t used = reader.read(input.text(), input.atEnd());
        if (input.atEnd()) return asTheyAre(std::move(reader.table()), options, HexBaseline);
        // The reader keeps back at most one valid line's length, so a piece is never outgrown.
        input.nextPiece(used);
    }
}

glyphs::GlyphTable readPsf1(std::string_view bytes, const std::string& name,
                            const ReadOptions& options) {
    return asTheyAre(ReadPsf1(bytes, name, options.clip), options);
}
glyphs::GlyphTable readPsf2(std::string_view bytes, const std::string& name,
                            const ReadOptions& options) {
    return asTheyAre(ReadPsf2(bytes, name, options.clip), options);
}
glyphs::GlyphTable readBdf(std::string_view bytes, const std::string& name,
                           const ReadOptions& options) {
    return ReadBdf(bytes, name, {options.baseline, options.shift, options.clip});
}
glyphs::GlyphTable readFreeType(std::string_view bytes, const std::string& name,
                                const ReadOptions& options) {
    return ReadFreeType(bytes, name, options);
}
glyphs::GlyphTable readPng(std::string_view bytes, const std::string& name,
                           const ReadOptions& options) {
    return asTheyAre(ReadPngSheet(bytes, name), options);
}

void writeRecords(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions&) {
    // The records are 32-byte structures, one after another: written as they lie.
    output.writeRecords(table.records.data(), table.size() * font::RecordSize);
}
void writeBytes(FontOutput& output, const std::string& bytes) {
    output.write(bytes.data(), bytes.size());
}
void writeHex(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions& options) {
    writeBytes(output, WriteHex(table, options.narrow));
}
void writePsf2(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions&) {
    writeBytes(output, WritePsf2(table));
}
void writeBdf(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions& options) {
    writeBytes(output, WriteBdf(table, options.ascent));
}
void writePng(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions&) {
    writeBytes(output, WritePngSheet(table));
}

const std::array<FormatRow, 9> Rows = {{
    {Format::Records, "fot tcc", "records", "fot tcc",
     "the players' record files; no signature, so name them", nullptr, readRecords, nullptr,
     writeRecords, false},
    {Format::Hex, "hex", "", "hex", "GNU Unifont .hex", looksLikeHex, readHex, readHexInPieces,
     writeHex, true},
    {Format::Psf1, "psf1", "", "psf psfu", "PSF1 console fonts", LooksLikePsf1, readPsf1, nullptr,
     nullptr, false},
    {Format::Psf2, "psf2", "psf", "psf psfu", "PSF2 console fonts", LooksLikePsf2, readPsf2,
     nullptr, writePsf2, false},
    {Format::Bdf, "bdf", "", "bdf", "X11 BDF 2.1", LooksLikeBdf, readBdf, nullptr, writeBdf, true},
    {Format::Png, "png", "", "png", "PNG glyph sheets: 16 cells across, white on black",
     LooksLikePng, readPng, nullptr, writePng, false},
    // Read through FreeType: outlines rendered, bitmap strikes taken as they are.
    {Format::Sfnt, "ttf otf", "ttc otc otb woff woff2 truetype opentype",
     "ttf otf ttc otc otb woff woff2",
     "TrueType/OpenType, outline or bitmap (.otb), collections (--face), WOFF/WOFF2", LooksLikeSfnt,
     readFreeType, nullptr, nullptr, false},
    {Format::Pcf, "pcf", "", "pcf", "X11 PCF bitmap fonts", LooksLikePcf, readFreeType, nullptr,
     nullptr, false},
    {Format::WinFnt, "fon fnt", "", "fon fnt", "Windows FON and FNT bitmap fonts", LooksLikeWinFnt,
     readFreeType, nullptr, nullptr, false},
}};

// A format named by the file's name may be the wrong one of a family that shares extensions
// (.psf holds PSF1 or PSF2): the signature decides among them.
Format bySignature(Format named, std::string_view start) {
    const FormatRow& row = RowOf(named);
    if (!row.looksLike || row.looksLike(start)) return named;
    for (const FormatRow& other : Rows)
        if (other.looksLike && other.looksLike(start) && other.extensions == row.extensions)
            return other.format;
    return named;
}

std::string_view firstName(std::string_view names) {
    return names.substr(0, std::min(names.find(' '), names.size()));
}

void describe(glyphs::GlyphTable& table, const FormatRow& row) {
    // Most formats hold one glyph per code; those that do not (PSF) count their own.
    if (table.source.glyphCount == 0)
        table.source.glyphCount =
            std::size_t(std::count(table.defined.begin(), table.defined.end(), true)) +
            table.report.leftOut();
    table.source.format = std::string(firstName(row.names));
}

std::string namesWhere(const std::function<bool(const FormatRow&)>& wanted) {
    std::string list;
    for (const FormatRow& row : Rows) {
        if (!wanted(row)) continue;
        std::string_view names = row.names;
        while (!names.empty()) {
            const std::string_view name = firstName(names);
            list += (list.empty() ? "" : ", ") + std::string(name);
            names.remove_prefix(std::min(name.size() + 1, names.size()));
        }
    }
    return list;
}

}  // namespace

std::span<const FormatRow> FormatTable() {
    return Rows;
}

const FormatRow& RowOf(Format format) {
    return *std::find_if(Rows.begin(), Rows.end(),
                         [&](const FormatRow& row) { return row.format == format; });
}

std::string FormatNameList(bool forWriting) {
    return namesWhere([&](const FormatRow& row) { return !forWriting || row.write; });
}

std::optional<Format> FormatNamed(const std::string& name) {
    const std::string wanted = lower(name);
    for (const FormatRow& row : Rows)
        if (listed(row.names, wanted) || listed(row.aliases, wanted)) return row.format;
    return std::nullopt;
}

std::optional<Format> FormatOfName(const std::string& path) {
    std::string name = lower(path.substr(path.find_last_of('/') + 1));
    if (endsWithGz(name)) name.resize(name.size() - 3);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string extension = name.substr(dot + 1);
    // Of a family that shares an extension, the one that is written: reading goes by the
    // signature among them anyway.
    std::optional<Format> found;
    for (const FormatRow& row : Rows)
        if (listed(row.extensions, extension) && (!found || (row.write && !RowOf(*found).write)))
            found = row.format;
    return found;
}

std::optional<Format> FormatOfContent(std::string_view bytes) {
    for (const FormatRow& row : Rows)
        if (row.looksLike && row.looksLike(bytes)) return row.format;
    return std::nullopt;
}

glyphs::GlyphTable ReadFont(const std::string& path, std::optional<Format> format,
                            const ReadOptions& options) {
    if (!format) format = FormatOfName(path);
    // A record file has no signature, so its first bytes may be anything, a gzip header too.
    FontInput input(path, format != Format::Records || endsWithGz(path));
    // The first piece is enough to recognise a format by its content.
    if (!format) format = FormatOfContent(input.text());
    if (!format)
        throw glyphs::FormatError(input.name() + ": not a font of a format read here (" +
                                  FormatNameList() + ", each also gzipped); name it with --from");
    const FormatRow& row = RowOf(bySignature(*format, input.text()));
    glyphs::GlyphTable table = row.readInPieces ? row.readInPieces(input, options)
                                                : row.read(input.whole(), input.name(), options);
    describe(table, row);
    table.source.compressed = input.compressed();
    return table;
}

glyphs::GlyphTable ReadFontBytes(std::string_view bytes, Format format, const std::string& name,
                                 const ReadOptions& options) {
    const FormatRow& row = RowOf(format);
    glyphs::GlyphTable table = row.read(bytes, name, options);
    describe(table, row);
    return table;
}

void WriteFont(const std::string& path, const glyphs::GlyphTable& table, Format format,
               const WriteOptions& options) {
    const FormatRow& row = RowOf(format);
    if (!row.write)
        throw glyphs::FormatError(path + ": " + std::string(firstName(row.names)) +
                                  " is only read; the formats written are " + FormatNameList(true));
    if (FontOutput::IsStandardOutput(path) && !row.text)
        throw glyphs::FormatError("standard output takes only text formats (" +
                                  namesWhere([](const FormatRow& r) { return r.text; }) +
                                  "), not " + std::string(firstName(row.names)));
    if (table.size() > std::size_t(font::MaxSymbolCount))
        throw glyphs::FormatError(path + ": more than " + std::to_string(font::MaxSymbolCount) +
                                  " glyphs");
    FontOutput output(path);
    row.write(output, table, options);
    output.commit();
}

}  // namespace velmo::formats
