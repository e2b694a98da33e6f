/*
 * Runs the complete command. It reads BASE, gathers what the music, text or languages need, and
 * hands what BASE lacks to FillFromFonts at BASE's baseline, then pads, writes OUT and prints its
 * summary. The format, record, output and reading options are checked before BASE is read, and
 * unreadable music stops the command before filling unless --partial is given. The exit status
 * tells fully filled, partly filled and trouble apart.
 */
#include "cli/CodeArgument.h"
#include "cli/Commands.h"
#include "cli/CoverageNeeds.h"
#include "cli/FontArguments.h"
#include "cli/FontFilling.h"
#include "cli/Messages.h"
#include "cli/ReportPrinter.h"
#include "glyphs/FirstItems.h"
#include "glyphs/InkBaseline.h"

namespace velmo::cli {

namespace {

// Returned when characters are still missing after filling; OUT has been written all the same.
constexpr int ExitUnfilled = 1;
// Some of the music could not be read: what it needs is not known in full.
constexpr int ExitTrouble = 2;

// BASE's baseline: its own, else --base-baseline, else the row under its capitals or digits.
int baseBaseline(const Arguments& args, const glyphs::GlyphTable& base, std::ostream& err) {
    if (base.source.baseline) return *base.source.baseline;
    if (const auto given = BaseBaselineFrom(args)) return *given;
    // Measuring is the last resort and the only one said on err, so the user sees which row was
    // inferred.
    if (const auto measured = glyphs::BaselineFromInk(base)) {
        PrintMessage(err, args[0] + ": baseline on row " + std::to_string(*measured) +
                              ", under its capital letters or digits (--base-baseline sets it)");
        return *measured;
    }
    // Reached only when BASE has no baseline of its own, none is given and BaselineFromInk finds
    // none.
    throw Failure(args[0] + ": a " + base.source.format +
                  " font without capital letters or digits tells no baseline; give "
                  "--base-baseline ROW");
}

int runComplete(const Arguments& given, std::ostream&, std::ostream& err) {
    const auto from = FormatGiven(given, "--from");
    // --records must lie between 0 and font::MaxSymbolCount.
    const auto records = IntegerOption(given, "--records", 0, font::MaxSymbolCount);
    const FontWriting to = WritingFrom(given, "--to", given[1]);
    // The fallbacks are read so; a wrong value is refused whether or not one is needed.
    const formats::ReadOptions reading = ReadingFrom(given);
    // At least one source of needs is required, and this is checked before any font is found or
    // read.
    if (!given.value("--music") && !given.value("--text") && !given.value("--lang"))
        throw UsageError("give what to complete for: --music, --text or --lang");
    // Everything after this point uses args, the Arguments FindNamedFonts returns, and no longer
    // given.
    const Arguments args = FindNamedFonts(given, err);
    const glyphs::CodeList list = CodeListFrom(args);
    glyphs::GlyphTable base = ReadFontArgument(args, 0, from, err, {}, list);
    const CoverageNeeds needs = GatherNeeds(args, err);
    // A font that seems complete and is not would be trouble found on the player.
    if (needs.troubled() && !args.flag("--partial"))
        throw Failure(args[1] + ": not written, as " +
                      UnreadableText(needs.library.unreadableCount()) +
                      " (--partial writes what could be)");
    std::vector<char32_t> missing = MissingCharacters(base, needs);
    if (!missing.empty()) {
        // The baseline is worked out only when something is missing, so a BASE that lacks nothing
        // never fails for want of one.
        const int baseline = baseBaseline(args, base, err);
        const FillingAsked asked = {args.valuesOf("--fallback"), args.valuesOf("--fallback-font"),
                                    reading, list, baseline};
        FillFromFonts(base, missing, needs, asked, err);
        // FirstCodesText is given the full size, so the message names every character left
        // unfilled.
        if (!missing.empty())
            PrintMessage(err, "no font has " + std::to_string(missing.size()) +
                                  (missing.size() == 1 ? " character:" : " characters:") +
                                  glyphs::FirstCodesText(missing, missing.size()));
    }
    // Padding comes after filling, so --records counts the records the filled font already holds.
    PadToRecords(args[1], base, records);
    WriteFontArgument(args[1], base, to, err);
    // What BASE's reading left out and no fallback filled.
    PrintSummary(err, args[1], base, {{&base.report}});
    // Trouble outranks unfilled characters: with --partial and unread music the exit status is 2
    // even when every character was filled.
    if (needs.troubled()) return ExitTrouble;
    return missing.empty() ? ExitOk : ExitUnfilled;
}

std::vector<Option> completeOptions() {
    // The list starts from NeedOptions so that complete takes the same need options as coverage;
    // the reading and writing options come last.
    std::vector<Option> options = NeedOptions();
    options.push_back(
        {"--fallback", "FONT", "a font to fill from, before the installed ones (again for more)"});
    options.push_back({"--fallback-font", "PATTERN",
                       "the installed font fontconfig matches to PATTERN, to fill from after the\n"
                       "--fallback files (again for more)"});
    options.push_back({"--base-baseline", "ROW",
                       "the cell row of BASE's baseline, for a font that has none of its own\n"
                       "(default: the row under its capital letters, or its digits)"});
    options.push_back({"--records", "N", "pad the result with blank records to N"});
    options.push_back({"--partial", nullptr,
                       "write OUT though some of the music could not be read (exit status 2)"});
    options.push_back({"--from", "FORMAT", "the format of BASE, when its name does not tell"});
    options.push_back({"--to", "FORMAT", "the format of OUT, when its name does not tell"});
    options.push_back(FontByNameOption(0, "BASE"));
    options.push_back(VerboseOption());
    for (Option& option : ReadingOptions()) options.push_back(std::move(option));
    for (Option& option : WritingOptions()) options.push_back(std::move(option));
    return options;
}

}  // namespace

// 0 when every missing character was filled, 1 when some were not (the result written all the
// same), 2 on trouble, with nothing written but for --partial.
extern const Command CompleteCommand = {
    "complete",
    "BASE OUT",
    "fill what coverage finds missing from other fonts",
    "Write BASE to OUT with every character that coverage finds missing for the same\n"
    "options (blank glyphs included) filled from other fonts, in three groups: the\n"
    "--fallback files and --fallback-font patterns in their order; the installed fonts\n"
    "drawn for 16-row cells (bitmap fonts with a strike of 16 pixels, found despite\n"
    "fontconfig's rejection of bitmap fonts, and outline fonts whose em is the grid of 16\n"
    "rows, such as Unifont's); then the installed fonts that fontconfig sorts for\n"
    "monospace and the missing characters. Within a group, one font fills all of a\n"
    "script's missing characters where one has them all. An ideograph comes from a font\n"
    "for the language of the names it stands in (a track's file name, title, artist and\n"
    "album with its folder's name): Japanese where they hold kana, Korean where Hangul,\n"
    "else Chinese. Each font is read as convert reads it (outline fonts fitted to the\n"
    "cells), said on stderr by its summary line, and its glyphs moved to BASE's baseline;\n"
    "stderr then says per script which font gave how many. BASE's own inked glyphs never\n"
    "change. Exit status 0 when everything was filled, 1 when something could not be (OUT\n"
    "is written all the same), 2 on trouble, with nothing written. Music that cannot be\n"
    "read is trouble too; --partial then writes what could be filled all the same. The last\n"
    "line says what OUT holds, as convert's does, counting what BASE's reading left out and\n"
    "no fallback filled.\n",
    completeOptions(),
    runComplete,
    ExitUsage,
};

}  // namespace velmo::cli
