#include <algorithm>
#include <vector>

#include "cli/CodeArgument.h"
#include "cli/Commands.h"
#include "cli/FontArguments.h"
#include "cli/Messages.h"
#include "font/FontFile.h"
#include "font/InOutError.h"
#include "font/RecordFile.h"
#include "font/SymbolRecord.h"
#include "formats/RecordFiles.h"
#include "glyphs/Compose.h"
#include "glyphs/Coverage.h"
#include "glyphs/Transforms.h"

namespace velmo::cli {

namespace {

struct InkedRecords {
    std::size_t kept = 0, excluded = 0;
};

// The records with ink among the codes of a font, those the ranges leave out counted apart.
InkedRecords inkedRecords(const std::string& path, const std::vector<glyphs::CodeRange>& ranges) {
    auto file = font::RecordFile::OpenForReading(path);
    const auto count = std::size_t(
        std::min<std::int64_t>(file.size() / std::int64_t(font::RecordSize), font::MaxSymbolCount));
    InkedRecords inked;
    std::vector<font::SymbolRecord> block(std::min<std::size_t>(count, 2048));
    for (std::size_t first = 0; first < count;) {
        const std::size_t size = std::min(block.size(), count - first);
        const auto result = file.read(block.data(), size * font::RecordSize);
        if (result.bytes < size * font::RecordSize) {
            if (result.error != 0) font::ThrowForErrno(result.error, path);
            throw font::EInOutError(font::ReadBeyondEndOfFile);
        }
        for (std::size_t i = 0; i < size; ++i)
            if (block[i] != font::SymbolRecord{})
                ++(glyphs::InRanges(unsigned(first + i), ranges) ? inked.excluded : inked.kept);
        first += size;
    }
    if (!file.close()) throw font::EInOutError(font::CloseFailed);
    return inked;
}

// The record file as the editor's loader sees it, trailing bytes and all, and how many of its
// records have ink (with --exclude, how many of those it leaves out).
void printRecordFile(const std::string& path, const std::vector<glyphs::CodeRange>& exclude,
                     std::ostream& out) {
    const font::FontFileInfo info = OnFile(path, [&] { return font::InspectFontFile(path); });
    out << "format: fot, tcc (records)\n";
    out << "records: " << info.recordCount << "\n";
    const InkedRecords inked = OnFile(path, [&] { return inkedRecords(path, exclude); });
    out << "records with ink: " << inked.kept;
    if (!exclude.empty()) out << ", " << inked.excluded << " excluded";
    out << "\n";
    out << "trailing bytes: " << info.trailingBytes << (info.trailingBytes ? " (ignored)" : "")
        << "\n";
    if (info.recordCount == 0) {
        out << "first code: none\nlast code: none\n";
    } else {
        const auto last = std::min<std::int64_t>(info.recordCount, font::MaxSymbolCount) - 1;
        out << "first code: " << FormatCode(0) << "\n";
        out << "last code: " << FormatCode(unsigned(last)) << "\n";
    }
    if (info.recordCount > font::MaxSymbolCount)
        out << "note: more than " << font::MaxSymbolCount
            << " records; the editor refuses this file\n";
}

// The transforms applied to the glyphs read, and what each could not keep whole.
void printTransforms(const glyphs::GlyphTable& table, std::ostream& out) {
    if (!table.report.transforms.empty())
        out << "transforms: " << glyphs::TransformsText(table.report) << "\n";
}

void printFont(const glyphs::GlyphTable& table, std::ostream& out) {
    const auto& source = table.source;
    out << "format: " << source.format << (source.compressed ? ", gzip-compressed" : "") << "\n";
    out << "glyph size: " << source.glyphWidth << " x " << source.glyphHeight << "\n";
    out << "glyphs: " << source.glyphCount << "\n";
    std::size_t count = 0;
    std::optional<unsigned> first, last;
    // A blank glyph of a letter is no glyph of it: only a space or the like may be blank.
    std::vector<unsigned> blank;
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        if (!glyphs::Covers(table, code)) {
            blank.push_back(code);
            continue;
        }
        ++count;
        if (!first) first = code;
        last = code;
    }
    out << "codes: " << count;
    if (first) out << " (" << FormatCode(*first) << " to " << FormatCode(*last) << ")";
    out << "\n";
    if (!blank.empty()) {
        out << "blank, not counted: " << blank.size() << glyphs::FirstCodesText(blank, blank.size())
            << "\n";
    }
    for (const auto& [what, value] : source.details) out << what << ": " << value << "\n";
    out << "baseline: "
        << (source.baseline ? "row " + std::to_string(*source.baseline) : std::string("none"))
        << "\n";
    printTransforms(table, out);
}

int runInfo(const Arguments& given, std::ostream& out, std::ostream& err) {
    const formats::ReadOptions reading = ReadingFrom(given);  // checked whatever the format
    const auto from = FormatGiven(given, "--from");
    const Arguments args = FindNamedFonts(given, err);
    const auto format = FormatToInspect(args[0], from);
    if (format == &formats::RecordsFormat && IsRegularFile(args[0])) {
        out << "file: " << TerminalSafe(args[0]) << "\n";
        printRecordFile(args[0], reading.exclude, out);
        // What the file holds is said of the file; what the transforms make of it, of its
        // glyphs read as the other commands read them.
        if (!reading.transforms.empty())
            printTransforms(ReadFontArgument(args, 0, format, err, reading), out);
        return ExitOk;
    }
    // Read as convert reads it, so that a name that promises a format wrongly is said so.
    const glyphs::GlyphTable table = ReadFontArgument(args, 0, from, err, reading);
    out << "file: " << TerminalSafe(args[0]) << "\n";
    printFont(table, out);
    if (const auto why = WhyNoGlyphRemains(table))
        out << "note: no glyph remains: " << *why << "; the other commands refuse this font\n";
    return ExitOk;
}

}  // namespace

extern const Command InfoCommand = {
    "info",
    "FILE",
    "the format, glyph size, glyphs and codes of a font",
    "Print what a font holds: its format, the size of its glyphs, how many glyphs it has and\n"
    "which codes they take (how many, the first and the last), and its baseline where it has\n"
    "one; for a TrueType, OpenType, PCF or FON font also its faces, its strikes or the size\n"
    "it is rendered at, its ascent, and the character set its codes were mapped to Unicode\n"
    "from, with how many codes it mapped and left out. For a record file (.FOT, .TCC, or any\n"
    "file that no other format recognises): the record count, how many of the records have\n"
    "ink, how many trailing bytes follow the last whole record (loading ignores them), and\n"
    "the first and last code it covers. The transforms given (--bold, --italic, ...) are\n"
    "listed, each with how many glyphs it could not keep whole.\n"
    "\n" +
        FormatsHelp(),
    [] {
        std::vector<Option> options = {
            {"--from", "FORMAT", "the format of FILE, when its name and content do not tell"},
            FontByNameOption(0, "FILE"),
        };
        for (Option& option : ReadingOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runInfo,
};

}  // namespace velmo::cli
