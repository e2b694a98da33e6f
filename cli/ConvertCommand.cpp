/*
 * Implements the convert command, which reads the font named by the first argument using the
 * reading options and writes its glyphs to the second argument in the output format. The option
 * list is built once, when the command is defined. It holds convert's own output options followed
 * by every option that ReadingOptions gives.
 */
#include "Commands.h"
#include "FontArguments.h"

namespace velmo::cli {

namespace {

int runConvert(const Arguments& args, std::ostream&, std::ostream& err) {
    const auto from = FormatOption(args, "--from");
    const formats::Format to = OutputFormat(args, "--to", args[1]);
    const formats::ReadOptions reading = ReadingFrom(args);
    formats::WriteOptions writing;
    writing.narrow = args.flag("--narrow");
    // The value is checked from 0 to 16. When --ascent is absent, the default that WriteOptions
    // already holds is kept.
    writing.ascent = IntegerOption(args, "--ascent", 0, 16).value_or(writing.ascent);
    // ShowStep prints only when standard error is a terminal, so these step lines never reach a
    // pipe or a log.
    ShowStep(err, "reading " + args[0]);
    const formats::GlyphTable table = ReadFontArgument(args[0], from, err, reading);
    ShowStep(err, "writing " + std::to_string(table.size()) + " glyphs to " + args[1]);
    WriteFontArgument(args[1], table, to, writing);
    return ExitOk;
}

}  // namespace

extern const Command ConvertCommand = {
    "convert",
    "IN OUT",
    "between record files, Unifont .hex, PSF, BDF, PNG",
    "Convert a font between formats. Formats come from --from / --to, else from the file\n"
    "names, else (for IN) from the content; record files have no signature, so name them.\n"
    "Nothing is written when IN cannot be read; OUT is replaced only when complete.\n"
    "Glyphs for codes beyond U+FFFF are left out, and their number is reported.\n"
    "\n" +
        FormatsHelp(),
    [] {
        std::vector<Option> options = {
            {"--from", "FORMAT", formats::FormatNameList()},
            {"--to", "FORMAT", formats::FormatNameList(true)},
            {"--narrow", nullptr, "hex: write a glyph whose right half is empty 8 pixels wide"},
            {"--ascent", "ROWS",
             "BDF out: rows above the baseline (default 14, descent 16 - ROWS)"},
        };
        // The reading options are moved in after convert's own, so they follow them in the
        // command's help.
        for (Option& option : ReadingOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runConvert,
};

}  // namespace velmo::cli
