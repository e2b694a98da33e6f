/*
 * Merges two fonts. runMerge reads BASE with default options and OTHER with the reading options,
 * both through the same code list, and checks that each has glyphs. It can align OTHER's baseline
 * with BASE's, then composes OTHER's glyphs into BASE, pads BASE to --records and writes it as
 * OUT. Compose changes BASE in place, so BASE is the table written and summarised. alignment turns
 * the two baselines into a row shift, reports it, and its result goes into ComposeOptions::move.
 * All messages go to the error stream.
 */
#include "cli/CodeArgument.h"
#include "cli/Commands.h"
#include "cli/FontArguments.h"
#include "cli/Messages.h"
#include "cli/ReportPrinter.h"
#include "font/AtlasGeometry.h"
#include "glyphs/Compose.h"

namespace velmo::cli {

namespace {

std::string rowsText(int rows) {
    // Example: 1 gives "1 row" and 3 gives "3 rows".
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

// The baseline a side is aligned by: the one given on the command line, else its own.
int baselineOf(const glyphs::GlyphTable& table, std::optional<int> given, const std::string& path,
               const char* option) {
    // A row given on the command line wins over the font's own; with neither, the merge stops with
    // a Failure that names the option to give.
    if (given) return *given;
    if (table.source.baseline) return *table.source.baseline;
    throw Failure(path + ": a " + table.source.format +
                  " font has no baseline of its own to align by; give " + option + " ROW");
}

// Moves OTHER's glyphs so that its baseline meets BASE's, and says so.
int alignment(const Arguments& args, const glyphs::GlyphTable& base,
              const glyphs::GlyphTable& other, std::ostream& err) {
    const int baseRow = baselineOf(base, BaseBaselineFrom(args), args[0], "--base-baseline");
    // OTHER's --baseline is a reading option: the reader already took it for the font's.
    const int otherRow = baselineOf(other, std::nullopt, args[1], "--baseline");
    // A positive value moves OTHER down and a negative one up. Example: BASE on row 13 and OTHER
    // on row 11 give 2, "glyphs moved 2 rows down to meet BASE's on row 13"; rows 12 and 13 give
    // -1, one row up.
    const int move = baseRow - otherRow;
    const std::string meeting = " to meet " + args[0] + "'s on row " + std::to_string(baseRow);
    PrintMessage(err, args[1] + ": baseline on row " + std::to_string(otherRow) +
                          (move == 0  ? ", as " + args[0] + "'s: no glyph moves"
                           : move < 0 ? ", glyphs moved " + rowsText(-move) + " up" + meeting
                                      : ", glyphs moved " + rowsText(move) + " down" + meeting));
    return move;
}

int runMerge(const Arguments& args, std::ostream&, std::ostream& err) {
    const auto from = FormatGiven(args, "--from");
    glyphs::ComposeOptions composing;
    // --range may be repeated, and every range goes into the ranges Compose takes.
    for (const std::string& range : args.valuesOf("--range"))
        composing.ranges.push_back(ParseCodeRange("--range", range));
    composing.fill = args.flag("--fill");
    // Optional, and bounded to 0 through MaxSymbolCount; when absent, no padding is asked for.
    const auto records = IntegerOption(args, "--records", 0, font::MaxSymbolCount);
    const auto baseBaseline = BaseBaselineFrom(args);
    // Checked before any font is read, so a misplaced --base-baseline costs no reading.
    if (baseBaseline && !args.flag("--align"))
        throw UsageError("--base-baseline serves --align; give both");
    const formats::ReadOptions reading = ReadingFrom(args);
    // OUT's format is judged from the third argument.
    const FontWriting to = WritingFrom(args, "--to", args[2]);
    const Arguments found = FindNamedFonts(args, err);
    // The same code list is passed to both reads.
    const glyphs::CodeList list = CodeListFrom(args);
    ShowStep(err, "reading " + found[0] + " and " + found[1]);
    // BASE gets --from and default reading options; OTHER gets no format (nullptr) and the reading
    // options, so --from never applies to OTHER.
    glyphs::GlyphTable base = ReadFontArgument(found[0], from, err, {}, list);
    const glyphs::GlyphTable other = ReadFontArgument(found, 1, nullptr, err, reading, list);
    // Both sides are checked before alignment and composing.
    RequireGlyphs(found[0], base);
    RequireGlyphs(found[1], other);
    // Without --align, move stays at its default in ComposeOptions.
    if (args.flag("--align")) composing.move = alignment(found, base, other, err);
    // Compose writes into base, and its report is printed under OTHER's name.
    PrintReport(err, found[1], glyphs::Compose(base, other, composing), list);
    // Padding comes after composing, so it pads the merged table.
    PadToRecords(args[2], base, records);
    WriteFontArgument(args[2], base, to, err);
    // What OTHER left out counts only where merge was to take it.
    PrintSummary(err, args[2], base, {{&base.report}, {&other.report, composing.ranges}});
    return ExitOk;
}

}  // namespace

// Joins the merge name, its three operands, help text, options and runMerge into one command
// record.
extern const Command MergeCommand = {
    "merge",
    "BASE OTHER OUT",
    "take the glyphs OTHER defines into BASE: a range of codes, or those BASE lacks",
    "Copy the glyphs OTHER defines into BASE and write the result as OUT; any format read on\n"
    "each side. A font defines the codes it has glyphs for; a record file every code below\n"
    "its count. BASE grows with blank records to the end of the furthest --range, or without\n"
    "one to the last code taken; those records count as glyphs only where BASE is a record\n"
    "file. The options that say how a font is read apply to OTHER. The last line says what\n"
    "OUT holds, as convert's does, counting what BASE's reading left out and, within the\n"
    "ranges taken, what OTHER's did.\n"
    "\n" +
        WrappedHelp("--align moves OTHER's glyphs up or down so that its baseline meets BASE's: " +
                        BaselinesText() +
                        " (--base-baseline gives BASE's, --baseline OTHER's). A glyph whose ink "
                        "the move would put outside the cell stays where it was, and is counted.",
                    88) +
        "\n\n"
        "Terminus for every code it has, Unifont for the rest, a full font for the players:\n"
        "  velmo-font merge /usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz \\\n"
        "    /usr/share/unifont/unifont.hex FONT.FOT --fill --align --records 65536\n"
        "and an installed font for the codes a font lacks:\n"
        "  velmo-font merge FONT.FOT --font \"DejaVu Sans Mono\" NEW.FOT --fill\n",
    [] {
        // Merge's own options come first; FontByNameOption is given operand 1, OTHER, where
        // convert and coverage give it operand 0.
        std::vector<Option> options = {
            {"--range", "FIRST-LAST",
             "the codes to take, such as U+0400-U+04FF; again for more ranges\n"
             "(default: every code OTHER defines)"},
            {"--fill", nullptr,
             "take only the codes BASE does not draw: not defined, or blank where Unicode\n"
             "expects ink (a letter without ink)"},
            {"--align", nullptr, "move OTHER's glyphs so that its baseline meets BASE's"},
            {"--base-baseline", "ROW",
             "--align: the cell row of BASE's baseline, 0 to " + std::to_string(BaseBaselineMost)},
            {"--records", "N", "pad the result with blank records to N (up to 65536)"},
            {"--from", "FORMAT", "the format of BASE, when its name does not tell"},
            {"--to", "FORMAT", "the format of OUT, when its name does not tell"},
            FontByNameOption(1, "OTHER"),
            VerboseOption(),
        };
        // The writing options and then the reading options are appended after merge's own.
        for (Option& option : WritingOptions()) options.push_back(std::move(option));
        for (Option& option : ReadingOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runMerge,
};

}  // namespace velmo::cli
