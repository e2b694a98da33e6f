/*
 * Lists the codes whose glyphs differ between two fonts. runDiff reads A and B, asks
 * DifferingCodes for the codes, and prints each one, with a side-by-side drawing under --show. It
 * exits with 1 when any code differs. Only the transforms reach B's reading, so A stays as read.
 */
#include "cli/CodeArgument.h"
#include "cli/Commands.h"
#include "cli/FontArguments.h"
#include "glyphs/Compare.h"
#include "render/GlyphText.h"

namespace velmo::cli {

namespace {

// Exit status when at least one code differs.
constexpr int ExitDiffer = 1;

int runDiff(const Arguments& args, std::ostream& out, std::ostream& err) {
    // One --from serves both reads.
    const auto from = FormatGiven(args, "--from");
    formats::ReadOptions reading;
    reading.transforms = TransformsFrom(args);
    // A is read with default options and B with only the transforms; neither goes through
    // FindNamedFonts here.
    const glyphs::GlyphTable a = ReadFontArgument(args[0], from, err);
    const glyphs::GlyphTable b = ReadFontArgument(args[1], from, err, reading);
    const auto codes = glyphs::DifferingCodes(a, b);
    for (unsigned code : codes) {
        out << FormatCode(code) << "\n";
        if (args.flag("--show")) out << render::SideBySide(a, b, code) << "\n";
    }
    return codes.empty() ? ExitOk : ExitDiffer;
}

}  // namespace

// Like diff(1): 0 when the glyphs are the same, 1 when some differ, 2 on trouble.
extern const Command DiffCommand = {
    "diff",
    "A B",
    "the codes whose glyphs differ",
    "List the codes whose glyphs differ between two fonts (a code one font does not reach is\n"
    "blank there). Exit status 0 when none differ, 1 when some do, 2 on trouble. The\n"
    "transforms (--bold, --italic, ...) apply to B, as merge's reading options apply to\n"
    "OTHER: diff FONT FONT --bold --show draws what --bold changes.\n",
    [] {
        // Diff's own options come first, then the transform options; no other reading options are
        // offered.
        std::vector<Option> options = {
            {"--show", nullptr, "draw each difference: A | B | '^' under the differing pixels"},
            {"--from", "FORMAT", "the format of both files, when their names do not tell"},
        };
        for (Option& option : TransformOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runDiff,
    ExitUsage,
};

}  // namespace velmo::cli
