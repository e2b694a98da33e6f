#include "cli/ReportPrinter.h"

#include "cli/CodeArgument.h"
#include "cli/Messages.h"

namespace velmo::cli {

namespace {

using Kind = glyphs::ReadReport::Kind;

// " U+0041 U+0042 ...": the first codes of the kind, and "..." where more were counted.
std::string codesOf(const glyphs::ReadReport::Tally& tally) {
    return glyphs::FirstCodesText(tally.firstCodes, tally.count);
}

std::string glyphs(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " glyph" : " glyphs");
}

// How many glyphs reached outside the cell, what became of them, and the first of their codes.
std::string notFitting(const glyphs::ReadReport& report) {
    const auto& tally = report[Kind::NotFitting];
    // Glyphs too large to render are left out whether or not the others are cut.
    const std::size_t tooLarge = report.countOf(Kind::TooLargeToCut);
    const std::string tooLargeText =
        std::to_string(tooLarge) + " too large to cut (over 64 pixels across or down)";
    std::string outcome;
    if (tooLarge == tally.count)
        outcome = "left out, too large to cut (over 64 pixels across or down)";
    else if (report.clipped)
        outcome =
            "cut to it (--clip)" + (tooLarge ? ", but for " + tooLargeText + ", left out" : "");
    else
        outcome =
            "left out (--clip cuts them" + (tooLarge ? ", but for " + tooLargeText : "") + ")";
    return std::to_string(tally.count) + (tally.count == 1 ? " glyph reaches" : " glyphs reach") +
           " outside the 16 x 16 cell, " + outcome + ":" + codesOf(tally) +
           (report.baselineKeepingAll
                ? "; --baseline " + std::to_string(*report.baselineKeepingAll) + " keeps them all"
                : "");
}

}  // namespace

void PrintReport(std::ostream& err, const std::string& path, const glyphs::ReadReport& report) {
    for (const std::string& note : report.notes) PrintMessage(err, note);
    if (const std::size_t beyond = report.countOf(Kind::BeyondLastCode))
        PrintMessage(err, path + ": " + glyphs(beyond) +
                              " beyond U+FFFF left out; a font holds U+0000 to U+FFFF");
    if (const std::size_t unmapped = report.countOf(Kind::Unmapped))
        PrintMessage(err, path + ": " + glyphs(unmapped) + " left out: " +
                              (report.unmappedFrom.empty() ? std::string("its character set")
                                                           : report.unmappedFrom) +
                              " gives " + (unmapped == 1 ? "its code" : "their codes") +
                              " no Unicode code");
    if (const std::size_t narrowed = report.countOf(Kind::Narrowed))
        PrintMessage(err, path + ": " + glyphs(narrowed) +
                              " rendered narrower to fit their cells (columns 0 to 7 for a"
                              " half-width letter), at the same height (--no-fit leaves them as"
                              " drawn):" +
                              codesOf(report[Kind::Narrowed]));
    if (const std::size_t smaller = report.countOf(Kind::DrawnSmaller))
        PrintMessage(err, path + ": " + glyphs(smaller) +
                              " rendered alone at a smaller size, as at the font's own size they"
                              " reach above or below the cell (--no-fit leaves them as drawn):" +
                              codesOf(report[Kind::DrawnSmaller]));
    if (const std::size_t past = report.countOf(Kind::PastFittingBudget))
        PrintMessage(err, path + ": " + glyphs(past) +
                              " left out, past what fitting a font to the cells may render"
                              " (--no-fit leaves them as drawn):" +
                              codesOf(report[Kind::PastFittingBudget]));
    if (const std::size_t moved = report.countOf(Kind::Moved))
        PrintMessage(err, path + ": " + glyphs(moved) +
                              " moved into their cells (columns 0 to 7 for a half-width"
                              " letter), where their ink lay partly outside (--no-fit leaves"
                              " them as drawn):" +
                              codesOf(report[Kind::Moved]));
    if (report.countOf(Kind::NotFitting) > 0) PrintMessage(err, path + ": " + notFitting(report));
    if (const std::size_t notMoved = report.countOf(Kind::NotMoved))
        PrintMessage(
            err,
            path + ": " + std::to_string(notMoved) +
                (notMoved == 1 ? " glyph stays where it was" : " glyphs stay where they were") +
                ", as the move would put ink outside the cell:" + codesOf(report[Kind::NotMoved]));
}

}  // namespace velmo::cli
