/*
 * Converts one font between formats. runConvert takes the output format, the reading options and
 * the code list from the arguments, reads IN into a glyph table, checks that it has glyphs, writes
 * it to OUT and prints a summary. Progress, messages and the summary all go to the error stream,
 * and the output stream is left unused. ConvertCommand joins the name, operands, help text, option
 * list and runConvert into one command record.
 */
#include "cli/Commands.h"
#include "cli/FontArguments.h"
#include "cli/ReportPrinter.h"
#include "glyphs/ReadReport.h"

namespace velmo::cli {

namespace {

int runConvert(const Arguments& given, std::ostream&, std::ostream& err) {
    const auto from = FormatGiven(given, "--from");
    // The output format is judged from OUT as first given, before FindNamedFonts returns the list
    // the font is read from.
    const FontWriting to = WritingFrom(given, "--to", given[1]);
    const formats::ReadOptions reading = ReadingFrom(given);
    // From here on IN and OUT are taken from args, the list FindNamedFonts returns, not from
    // given.
    const Arguments args = FindNamedFonts(given, err);
    ShowStep(err, "reading " + args[0]);
    const glyphs::GlyphTable table =
        ReadFontArgument(args, 0, from, err, reading, CodeListFrom(given));
    // This check comes before WriteFontArgument, so a table that RequireGlyphs rejects stops the
    // command before OUT is touched.
    RequireGlyphs(args[0], table);
    ShowStep(err, "writing " + std::to_string(table.size()) + " glyphs to " + args[1]);
    WriteFontArgument(args[1], table, to, err);
    // The summary counts only IN's own reading report, the one entry in the list.
    PrintSummary(err, args[1], table, {{&table.report}});
    // This is the only return, so every run that comes back from runConvert reports success.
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
    "strike that fits 16 rows (the tallest, or --size). An outline font is rendered at --size\n"
    "pixels per em, by default the largest size at which every one of its common letters\n"
    "(printable ASCII, Latin-1, Latin Extended-A, basic Cyrillic) fits 16 rows on one\n"
    "baseline, the row that keeps the most of them (--baseline sets it); where no size fits\n"
    "them all, the one that keeps the most. A monospaced font (its Latin letters of one\n"
    "advance) is rendered at the largest size at which that advance is 8 columns or less and\n"
    "nineteen in twenty of its letters fit 16 rows. Its full-width glyphs, where it has\n"
    "ideographs, kana or Hangul, take --wide-size and a baseline of their own: its ideographic\n"
    "em box (its BASE table's, else OS/2's typographic ascender and descender, else the ink\n"
    "of its common ideographs) centred in the cell, at the largest size at which nine in ten\n"
    "of a sample of them fit 16 rows so. With --no-fit, and for a font without those letters\n"
    "(a symbol font), the size is the largest whose ascent and descent fit 16 rows. Their\n"
    "codes come from the Unicode charmap.\n"
    "\n" +
        WrappedHelp("Each message on what happened to glyphs (drawn again, moved, left out) "
                    "names the first " +
                        std::to_string(glyphs::ReportedCodes) +
                        " of their codes, or with --verbose every one. The last line says how "
                        "many codes OUT holds with ink and, of each script IN has, how many "
                        "codes were left out, the scripts that lost some first: \"OUT: 22027 "
                        "codes written with ink; left out: Greek 33 of 49, Latin 0 of 684 and 5 "
                        "other scripts 0 of 20605\".",
                    88) +
        "\n\n" + CodesHelp() + "\n\n" + PlacementHelp() + "\n\n" + FormatsHelp(),
    [] {
        // The command's own options come first, in this order, and the shared writing and reading
        // options are appended after them.
        std::vector<Option> options = {
            {"--from", "FORMAT", formats::FormatNameList()},
            FontByNameOption(0, "IN"),
            {"--to", "FORMAT", formats::FormatNameList(true)},
            VerboseOption(),
        };
        // WritingOptions returns a fresh vector that lives for the whole loop, so its options can
        // be moved out rather than copied.
        for (Option& option : WritingOptions()) options.push_back(std::move(option));
        for (Option& option : ReadingOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runConvert,
};

}  // namespace velmo::cli
