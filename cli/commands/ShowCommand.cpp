#include <memory>

#include "cli/CodeArgument.h"
#include "cli/Commands.h"
#include "cli/FontArguments.h"
#include "font/FontFile.h"
#include "font/InOutError.h"
#include "font/SymbolCodec.h"
#include "formats/RecordFiles.h"
#include "glyphs/Compose.h"
#include "render/GlyphText.h"

namespace velmo::cli {

namespace {

// An excluded code has no glyph, as in every command that reads the font: the same failure as a
// code the font lacks, with its reason.
Failure leftOut(const std::string& path, unsigned code) {
    return Failure(path + ": the font has no glyph for " + FormatCode(code) +
                   ": --exclude leaves it out");
}

int runShow(const Arguments& given, std::ostream& out, std::ostream& err) {
    std::string problem;
    const auto code = ParseSymbolCode(given[1], problem);
    if (!code) throw UsageError(problem);
    formats::ReadOptions reading;
    reading.exclude = ExcludedFrom(given);
    reading.transforms = TransformsFrom(given);
    const bool excluded = glyphs::InRanges(*code, reading.exclude);
    const Arguments args = FindNamedFonts(given, err);
    // A font of another format (such as one --font found) is read as convert reads it; a record
    // file as the editor loads it.
    const auto format = FormatToInspect(args[0], nullptr);
    if (format && format != &formats::RecordsFormat) {
        const glyphs::GlyphTable table = ReadFontArgument(args, 0, nullptr, err, reading);
        RequireGlyphs(args[0], table);
        if (excluded) throw leftOut(args[0], *code);
        if (!table.isDefined(*code))
            throw Failure(args[0] + ": the font has no glyph for " + FormatCode(*code));
        const font::SymbolRecord& record = table.record(*code);
        out << render::GlyphText(record);
        return ExitOk;
    }
    auto atlas = std::make_unique<font::SymbolAtlas>();
    OnFile(args[0], [&] { font::LoadFontFile(args[0], *atlas); });
    if (!atlas->isLoaded(*code))
        throw Failure(args[0] + ": " + FormatCode(*code) + " is beyond the font, which has " +
                      std::to_string(atlas->SymbolCount) + " records");
    if (excluded) throw leftOut(args[0], *code);
    if (!reading.transforms.empty()) {
        // The transforms work on the whole font (the shear on its baseline): its glyphs are
        // read as the other commands read them.
        const glyphs::GlyphTable table =
            ReadFontArgument(args, 0, &formats::RecordsFormat, err, reading);
        // Of the transforms, only a stretch leaves a glyph out.
        if (!table.isDefined(*code))
            throw Failure(args[0] + ": the font has no glyph for " + FormatCode(*code) +
                          ": --stretch takes its ink outside the cell");
        out << render::GlyphText(table.record(*code));
        return ExitOk;
    }
    // The cell as the editor holds it, read back as the record a save would write.
    font::SymbolRecord record;
    const font::CellPosition cell = font::cellOf(*code);
    font::UpdateSymbolBitmap(record, atlas->bitmap(), cell.column, cell.row);
    out << render::GlyphText(record);
    return ExitOk;
}

}  // namespace

extern const Command ShowCommand = {
    "show",
    "FILE CODE",
    "the glyph of CODE as 16 lines of '#' (set) and '.' (clear)",
    "Print the glyph of CODE as 16 lines of 16 characters, '#' for a set (white) pixel and\n"
    "'.' for a clear one. CODE is U+0041, 0x41, 65 (digits are always read as a number) or a\n"
    "single character such as A. FILE is a record file, loaded as the editor loads it, or a\n"
    "font of any format read here, read as convert reads it. A code that --exclude leaves out\n"
    "has no glyph, as in every command that reads the font. The transforms (--bold,\n"
    "--italic, ...) are shown as any command that reads FILE makes them.\n",
    [] {
        std::vector<Option> options = {FontByNameOption(0, "FILE"), ExcludeOption()};
        for (Option& option : TransformOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runShow,
};

}  // namespace velmo::cli
