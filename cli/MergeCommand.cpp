/*
 * Runs the merge command. It parses --range into a first and last code and settles the output
 * format, then reads BASE (with --from if given) and OTHER (with no format given).
 * formats::MergeRange copies OTHER's glyphs in that range into BASE, and the result is written to
 * OUT.
 */
#include "CodeArgument.h"
#include "Commands.h"
#include "FontArguments.h"
#include "formats/Compare.h"

namespace velmo::cli {

namespace {

struct CodeRange {
    unsigned first, last;
};

CodeRange rangeOption(const Arguments& args) {
    const auto range = args.value("--range");
    // The search starts after the first character, so a dash at the very start is never taken as
    // the separator; "U+0400-U+04FF" splits at index 6 into "U+0400" and "U+04FF".
    const auto dash = range ? range->find('-', 1) : std::string::npos;
    std::string problem;
    const auto first =
        dash == std::string::npos ? std::nullopt : ParseSymbolCode(range->substr(0, dash), problem);
    const auto last = dash == std::string::npos ? std::nullopt
                                                : ParseSymbolCode(range->substr(dash + 1), problem);
    // A missing option, no dash, a part that does not parse and a first code above the last all
    // end in this usage error; a first code equal to the last takes a single code.
    if (!first || !last || *first > *last)
        throw UsageError(range ? "--range takes FIRST-LAST, such as U+0400-U+04FF, not '" + *range +
                                     "'"
                               : "give --range FIRST-LAST, such as U+0400-U+04FF");
    return {*first, *last};
}

int runMerge(const Arguments& args, std::ostream&, std::ostream& err) {
    const auto from = FormatOption(args, "--from");
    const CodeRange range = rangeOption(args);
    // This comes before either font is read, so a bad --to or OUT name fails without any reading.
    const formats::Format to = OutputFormat(args, "--to", args[2]);
    ShowStep(err, "reading " + args[0] + " and " + args[1]);
    formats::GlyphTable base = ReadFontArgument(args[0], from, err);
    const formats::GlyphTable other = ReadFontArgument(args[1], std::nullopt, err);
    formats::MergeRange(base, other, range.first, range.last);
    WriteFontArgument(args[2], base, to);
    return ExitOk;
}

}  // namespace

extern const Command MergeCommand = {
    "merge",
    "BASE OTHER OUT",
    "take the glyphs OTHER defines in a --range of codes into BASE",
    "Copy the glyphs OTHER defines in a range of codes into BASE and write the result as OUT.\n"
    "A range past BASE's end extends it with blank records. Any supported format on each side.\n",
    {
        {"--range", "FIRST-LAST", "the codes to take, such as U+0400-U+04FF (required)"},
        {"--from", "FORMAT", "the format of BASE, when its name does not tell"},
        {"--to", "FORMAT", "the format of OUT, when its name does not tell"},
    },
    runMerge,
};

}  // namespace velmo::cli
