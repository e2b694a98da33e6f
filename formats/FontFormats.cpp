#include "FontFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

#include "Bdf.h"
#include "CodePages.h"
#include "Fontx2.h"
#include "Hbf.h"
#include "PngSheet.h"
#include "Psf1.h"
#include "Psf2.h"
#include "RawDump.h"
#include "RecordFiles.h"
#include "UnifontHex.h"
#include "charsets/TextCodes.h"
#include "formats/freetype/FreeTypeFont.h"
#include "formats/io/FontInput.h"
#include "formats/io/FontOutput.h"
#include "formats/sfnt/SfntWriter.h"
#include "glyphs/GlyphPlacement.h"

namespace velmo::formats {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool endsWithGz(const std::string& path) {
    return path.size() > 3 && lower(path.substr(path.size() - 3)) == ".gz";
}

}  // namespace

std::string ExtensionOf(const std::string& path) {
    std::string name = lower(path.substr(path.find_last_of('/') + 1));
    if (endsWithGz(name)) name.resize(name.size() - 3);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

namespace {

// The rows of the sfnt formats written come before the one only read, so that a TrueType or WOFF2
// font known by its content alone is read as theirs.
constinit const Format Rows[] = {
    &RecordsFormat, &HexFormat,    &Psf1Format,      &Psf2Format, &BdfFormat, &PngFormat,
    &TtfFormat,     &OtbFormat,    &Woff2Format,     &SfntFormat, &PcfFormat, &WinFntFormat,
    &RawFormat,     &Fontx2Format, &CodePagesFormat, &HbfFormat,
};

bool listed(std::span<const std::string_view> words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::vector<DeclaredOption> optionsOfFormats(std::span<const FormatOption> FormatRow::*which) {
    std::vector<DeclaredOption> options;
    for (const Format row : Rows)
        for (const FormatOption& option : row->*which) {
            const auto declared =
                std::find_if(options.begin(), options.end(),
                             [&](const DeclaredOption& o) { return o.option.name == option.name; });
            if (declared == options.end()) {
                options.push_back({option, std::string(option.help)});
                continue;
            }
            // The FreeType formats share one list of options.
            if (declared->help.find(option.help) == std::string::npos)
                declared->help += "\n" + std::string(option.help);
            declared->option.least = std::min(declared->option.least, option.least);
            declared->option.most = std::max(declared->option.most, option.most);
        }
    return options;
}

// A format named by the file's name may be the wrong one of a family that shares extensions
// (.psf holds PSF1 or PSF2): the signature decides among them.
Format bySignature(Format named, std::string_view start) {
    if (!named->looksLike || named->looksLike(start)) return named;
    // Another format of the same extension whose signature the file has: PSF1 for PSF2, a
    // FONTX2 font for a Windows one (.fnt).
    const auto sharesAnExtension = [&](Format other) {
        return std::any_of(
            other->extensions.begin(), other->extensions.end(),
            [&](std::string_view extension) { return listed(named->extensions, extension); });
    };
    for (const Format other : Rows)
        if (other->looksLike && other->looksLike(start) && sharesAnExtension(other)) return other;
    return named;
}

// --charset names the set of a font's own codes: a format whose codes are Unicode's has none.
void requireCharsetTaken(Format row, const ReadOptions& options) {
    if (options.charset && !row->takesCharset())
        throw glyphs::FormatError("a " + std::string(NameOf(row)) +
                                  " font's codes are Unicode's; --charset does not apply");
}

void describe(glyphs::GlyphTable& table, Format row) {
    // Most formats hold one glyph per code; those that do not (PSF) count their own.
    if (table.source.glyphCount == 0)
        table.source.glyphCount = table.definedCount() + table.report.leftOut();
    table.source.format = std::string(NameOf(row));
}

// A format placed by a baseline sets its glyphs on the row --baseline gives and moves them by
// --shift as it places them. The glyphs of the others are in their cells already: the baseline
// given stands for the font's own (for aligning a fallback to it), and --shift moves them all.
void placeAsTheyAre(glyphs::GlyphTable& table, Format row, const ReadOptions& options) {
    if (row->placement == Placement::ByBaseline) return;
    table.source.baseline = options.baseline ? options.baseline : row->baseline;
    glyphs::ShiftGlyphs(table, options.shift, options.clip);
}

// What every reading ends with: the glyphs put where the format's placement says, the codes
// --exclude leaves out, the transforms asked for on the glyphs kept, the format said, and the
// reader's notes named by the file they are of.
void finishReading(glyphs::GlyphTable& table, Format row, const ReadOptions& options,
                   const std::string& name) {
    placeAsTheyAre(table, row, options);
    glyphs::LeaveOut(table, options.exclude);
    glyphs::TransformGlyphs(table, options.transforms);
    describe(table, row);
    for (std::string& note : table.report.notes) note = name + ": " + note;
}

std::string namesWhere(const std::function<bool(const FormatRow&)>& wanted) {
    std::string list;
    for (const Format row : Rows) {
        if (!wanted(*row)) continue;
        for (const std::string_view name : row->names)
            list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

void writeThrough(const std::string& path, const glyphs::GlyphTable& table, Format format,
                  const WriteOptions& options) {
    if (table.size() > std::size_t(font::MaxSymbolCount))
        throw glyphs::FormatError("more than " + std::to_string(font::MaxSymbolCount) + " glyphs");
    FontOutput output(path);
    format->write(output, table, options);
    output.commit();
}

}  // namespace

std::optional<int> FormatOptionValues::integer(std::string_view name) const {
    const auto found = values_.find(name);
    return found == values_.end() ? std::nullopt : std::optional<int>(found->second);
}

std::optional<std::string> FormatOptionValues::text(std::string_view name) const {
    const auto found = texts_.find(name);
    return found == texts_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::span<const Format> FormatTable() {
    return Rows;
}

std::string_view NameOf(Format format) {
    return format->names.front();
}

std::vector<DeclaredOption> ReadOptionsOfFormats() {
    return optionsOfFormats(&FormatRow::readOptions);
}

std::vector<DeclaredOption> WriteOptionsOfFormats() {
    return optionsOfFormats(&FormatRow::writeOptions);
}

std::string FormatTitlesWhere(const std::function<bool(const FormatRow&)>& wanted) {
    std::vector<std::string_view> titles;
    for (const Format row : Rows)
        if (wanted(*row)) titles.push_back(row->title);
    std::string text;
    for (std::size_t i = 0; i < titles.size(); ++i)
        text += std::string(i == 0                   ? ""
                            : i + 1 == titles.size() ? " and "
                                                     : ", ") +
                std::string(titles[i]);
    return text;
}

std::string FormatNameList(bool forWriting) {
    return namesWhere([&](const FormatRow& row) { return !forWriting || row.write; });
}

Format FormatNamed(const std::string& name) {
    const std::string wanted = lower(name);
    for (const Format row : Rows)
        if (listed(row->names, wanted) || listed(row->aliases, wanted)) return row;
    return nullptr;
}

Format FormatOfName(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (extension.empty()) return nullptr;
    // Of a family that shares an extension, the one that is written: reading goes by the
    // signature among them anyway.
    Format found = nullptr;
    for (const Format row : Rows)
        if (listed(row->extensions, extension) && (!found || (row->write && !found->write)))
            found = row;
    return found;
}

Format FormatOfContent(std::string_view bytes) {
    for (const Format row : Rows)
        if (row->looksLike && row->looksLike(bytes)) return row;
    return nullptr;
}

glyphs::GlyphTable ReadFont(const std::string& path, Format format, const ReadOptions& options) {
    const bool given = format != nullptr;
    if (!format) format = FormatOfName(path);
    const bool byName = !given && format;
    try {
        // A record file has no signature, so its first bytes may be anything, a gzip header too.
        FontInput input(path, format != &RecordsFormat || endsWithGz(path));
        // The first piece is enough to recognise a format by its content.
        if (!format) format = FormatOfContent(input.piece());
        if (!format)
            throw glyphs::FormatError("not a font of a format read here (" + FormatNameList() +
                                      ", each also gzipped); name it with --from");
        try {
            return ReadFontFrom(input, bySignature(format, input.piece()), options);
        } catch (const glyphs::FormatError& error) {
            if (!byName || !error.unknownFormat()) throw;
            throw glyphs::FormatError(
                "not a font of a format read here, though its name ends in ." + ExtensionOf(path) +
                " (" + FormatNameList() + ", each also gzipped); name it with --from");
        }
    } catch (glyphs::FormatError& error) {
        throw error.inFile(FontInput::NameOf(path));
    }
}

glyphs::GlyphTable ReadFontFrom(FontInput& input, Format format, const ReadOptions& options) {
    try {
        requireCharsetTaken(format, options);
        glyphs::GlyphTable table = format->read(input, options);
        finishReading(table, format, options, input.name());
        table.source.compressed = input.compressed();
        return table;
    } catch (glyphs::FormatError& error) {
        throw error.inFile(input.name());
    }
}

std::optional<std::string> WhyNotWritable(Format format, bool toStandardOutput) {
    if (!format->write) return std::string(NameOf(format)) + " is only read";
    if (toStandardOutput && !format->text)
        return "standard output takes only a text format (" +
               namesWhere([](const FormatRow& r) { return r.text; }) + "), not " +
               std::string(NameOf(format));
    return std::nullopt;
}

void WriteFont(const std::string& path, const glyphs::GlyphTable& table, Format format,
               const WriteOptions& options) {
    if (FontOutput::IsStandardOutput(path)) {
        // Standard output is no file to name.
        if (const auto why = WhyNotWritable(format, true)) throw glyphs::FormatError(*why);
        writeThrough(path, table, format, options);
        return;
    }
    if (const auto why = WhyNotWritable(format, false))
        throw glyphs::FormatError(*why + "; the formats written are " + FormatNameList(true))
            .inFile(path);
    try {
        writeThrough(path, table, format, options);
    } catch (glyphs::FormatError& error) {
        throw error.inFile(path);
    }
}

}  // namespace velmo::formats
