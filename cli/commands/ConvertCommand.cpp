#include "cli/Commands.h"
#include "cli/FontArguments.h"

namespace velmo::cli {

namespace {

int runConvert(const Arguments& given, std::ostream&, std::ostream& err) {
    const auto from = FormatGiven(given, "--from");
    const FontWriting to = WritingFrom(given, "--to", given[1]);
    const formats::ReadOptions reading = ReadingFrom(given);
    const Arguments args = FindNamedFonts(given, err);
    ShowStep(err, "reading " + args[0]);
    const glyphs::GlyphTable table = ReadFontArgument(args, 0, from, err, reading);
    RequireGlyphs(args[0], table);
    ShowStep(err, "writing " + std::to_string(table.size()) + " glyphs to " + args[1]);
    WriteFontArgument(args[1], table, to);
    return ExitOk;
}

}  // namespace

extern const Command ConvertCommand = {
    "convert",
    "IN OUT",
    "between record files, hex, PSF, BDF, PNG; from TrueType, OpenType, PCF, FON, DOS, CJK",
    "Convert a font between formats. Formats come from --from / --to, else from the file\n"
    "names, else (for IN) from the content; record files have no signature, so name them.\n"
    "Nothing is written when IN cannot be read; OUT is replaced only when complete.\n"
    "Glyphs for codes beyond U+FFFF are left out, and their number is reported.\n"
    "\n"
    "TrueType, OpenType, PCF and FON fonts are read through FreeType. A bitmap font gives its\n"
    "strike that fits 16 rows (the tallest, or --size); an outline font is rendered at --size\n"
    "pixels per em, by default the largest whose ascent and descent fit 16 rows. Their codes\n"
    "come from the Unicode charmap.\n"
    "\n" +
        CodesHelp() + "\n\n" + PlacementHelp() + "\n\n" + FormatsHelp(),
    [] {
        std::vector<Option> options = {
            {"--from", "FORMAT", formats::FormatNameList()},
            FontByNameOption(0, "IN"),
            {"--to", "FORMAT", formats::FormatNameList(true)},
        };
        for (Option& option : WritingOptions()) options.push_back(std::move(option));
        for (Option& option : ReadingOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runConvert,
};

}  // namespace velmo::cli
