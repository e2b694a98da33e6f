/*
 * Turns the tallies of a ReadReport into the sentences and totals a user is shown. Rows holds a
 * ReportKind for each kind, and everyKindOnce checks it at build time; its order is the order in
 * which things are said. LeftOutOf weighs a row's LeftOut against report.clipped to tell whether
 * the kind's glyphs are missing from the table. leftOut, sentences and whyLeftOut each walk
 * ReportKinds through it. Glyphs reach the tallies through count, which keeps every code, or
 * through add, which keeps none.
 */
#include "glyphs/ReadReport.h"

#include <algorithm>

#include "glyphs/Transforms.h"

namespace velmo::glyphs {

namespace {

using Kind = ReadReport::Kind;
using Tally = ReadReport::Tally;

// The count with the word it takes: 1 gives "1 glyph", while 0 and 2 give "0 glyphs" and "2
// glyphs".
std::string glyphs(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " glyph" : " glyphs");
}

std::string beyondLastCode(const ReadReport&, const Tally& tally, const std::string&) {
    return glyphs(tally.count) + " beyond U+FFFF left out; a font holds U+0000 to U+FFFF";
}

// An empty unmappedFrom reads as "its character set".
std::string unmapped(const ReadReport& report, const Tally& tally, const std::string&) {
    return glyphs(tally.count) + " left out: " +
           (report.unmappedFrom.empty() ? std::string("its character set") : report.unmappedFrom) +
           " gives " + (tally.count == 1 ? "its code" : "their codes") + " no Unicode code";
}

// Each sentence takes the report, its kind's tally and the code text already made. That text
// begins with a space, so it is appended straight after the colon.
std::string narrowed(const ReadReport&, const Tally& tally, const std::string& codes) {
    return glyphs(tally.count) +
           " rendered narrower to fit their cells (columns 0 to 7 for a half-width letter), at"
           " the same height (--no-fit leaves them as drawn):" +
           codes;
}

std::string drawnSmaller(const ReadReport&, const Tally& tally, const std::string& codes) {
    return glyphs(tally.count) +
           " rendered alone at a smaller size, as at the font's own size they reach above or"
           " below the cell (--no-fit leaves them as drawn):" +
           codes;
}

std::string pastFittingBudget(const ReadReport&, const Tally& tally, const std::string& codes) {
    return glyphs(tally.count) +
           " left out, past what fitting a font to the cells may render (--no-fit leaves them"
           " as drawn):" +
           codes;
}

std::string moved(const ReadReport&, const Tally& tally, const std::string& codes) {
    return glyphs(tally.count) +
           " moved into their cells (columns 0 to 7 for a half-width letter), where their ink"
           " lay partly outside (--no-fit leaves them as drawn):" +
           codes;
}

// How many glyphs reached outside the cell, what became of them, and the first of their codes.
std::string notFitting(const ReadReport& report, const Tally& tally, const std::string& codes) {
    // Glyphs too large to render are left out whether or not the others are cut.
    const std::size_t tooLarge = report.countOf(Kind::TooLargeToCut);
    const std::string tooLargeText =
        std::to_string(tooLarge) + " too large to cut (over 64 pixels across or down)";
    std::string outcome;
    // With 5 not fitting, 2 of them too large: where all 5 are too large, the first case; where
    // clipped, "cut to it (--clip), but for 2 too large to cut (...), left out"; otherwise "left
    // out (--clip cuts them, but for 2 too large ...)".
    if (tooLarge == tally.count)
        outcome = "left out, too large to cut (over 64 pixels across or down)";
    else if (report.clipped)
        outcome =
            "cut to it (--clip)" + (tooLarge ? ", but for " + tooLargeText + ", left out" : "");
    else
        outcome =
            "left out (--clip cuts them" + (tooLarge ? ", but for " + tooLargeText : "") + ")";
    // Where the reader found a baseline that keeps every glyph inside the cell, the sentence ends
    // by offering it.
    return std::to_string(tally.count) + (tally.count == 1 ? " glyph reaches" : " glyphs reach") +
           " outside the 16 x 16 cell, " + outcome + ":" + codes +
           (report.baselineKeepingAll
                ? "; --baseline " + std::to_string(*report.baselineKeepingAll) + " keeps them all"
                : "");
}

// A half-width glyph no narrower drawing fits is said as what it is, not as one reaching
// outside the whole cell; and clip, which cuts it to a part of a letter, says so.
std::string widerThanHalfCell(const ReadReport& report, const Tally& tally,
                              const std::string& codes) {
    return glyphs(tally.count) + " of half-width codes wider than the half cell" +
           (report.fittedToCells ? " at every size" : "") +
           (report.clipped ? ", cut to columns 0 to 7 (--clip), losing more than a column:"
                           : ", left out (--clip cuts them to columns 0 to 7):") +
           codes;
}

std::string notMoved(const ReadReport&, const Tally& tally, const std::string& codes) {
    return std::to_string(tally.count) +
           (tally.count == 1 ? " glyph stays where it was" : " glyphs stay where they were") +
           ", as the move would put ink outside the cell:" + codes;
}

// A larger pitch shears less, as one column per pitch rows, so GentlestItalicPitch is the least
// shear Italicize tries.
std::string shearedLess(const ReadReport&, const Tally& tally, const std::string& codes) {
    return glyphs(tally.count) +
           " sheared at a gentler pitch than --italic-pitch (down to a column in " +
           std::to_string(GentlestItalicPitch) +
           " rows), as at it their ink would be wider than their cell:" + codes;
}

std::string unsheared(const ReadReport&, const Tally& tally, const std::string& codes) {
    return glyphs(tally.count) + " left upright by --italic, as at no pitch up to a column in " +
           std::to_string(GentlestItalicPitch) + " rows their ink fits their cell:" + codes;
}

std::string stretchedOut(const ReadReport&, const Tally& tally, const std::string& codes) {
    return glyphs(tally.count) +
           " left out, as --stretch takes their ink outside the cell:" + codes;
}

std::string outlineOpen(const ReadReport&, const Tally& tally, const std::string& codes) {
    return glyphs(tally.count) +
           " outlined (--outline) open at the cell's edge, where their ink touches it:" + codes;
}

// NotFitting and TooLargeToCut share this text. LeftOutOf counts only one of them for a given
// clipped, so whyLeftOut never says it twice.
constexpr const char* OutsideTheCell = "left out for reaching outside the 16 x 16 cell";
constexpr const char* WiderThanTheHalfCell = "left out for being wider than the half cell";

// A clipping-dependent kind is the one reason the user can act on with --clip or --baseline:
// it is said first of why glyphs were left out.
constexpr bool dependsOnClipping(LeftOut leftOut) {
    return leftOut == LeftOut::UnlessClipped || leftOut == LeftOut::WhenClipped;
}

// This order, not the enumerators', fixes the order of the sentences and of whyLeftOut's items.
// The last field is set only for the kinds the transforms count.
constexpr std::array<ReportKind, ReadReport::KindCount> Rows = {{
    {Kind::BeyondLastCode, LeftOut::Always, "beyond U+FFFF", beyondLastCode, nullptr},
    {Kind::Unmapped, LeftOut::Always, "without a Unicode code", unmapped, nullptr},
    {Kind::Narrowed, LeftOut::Never, nullptr, narrowed, nullptr},
    {Kind::DrawnSmaller, LeftOut::Never, nullptr, drawnSmaller, nullptr},
    {Kind::PastFittingBudget, LeftOut::Always, "past the fitting's budget", pastFittingBudget,
     nullptr},
    {Kind::Moved, LeftOut::Never, nullptr, moved, nullptr},
    {Kind::WiderThanHalfCell, LeftOut::UnlessClipped, WiderThanTheHalfCell, widerThanHalfCell,
     nullptr},
    {Kind::NotFitting, LeftOut::UnlessClipped, OutsideTheCell, notFitting, nullptr},
    {Kind::TooLargeToCut, LeftOut::WhenClipped, OutsideTheCell, nullptr, nullptr},
    {Kind::NotMoved, LeftOut::Never, nullptr, notMoved, nullptr},
    // The transforms come after reading and placing: so do their sentences.
    {Kind::ShearedLess, LeftOut::Never, nullptr, shearedLess, "sheared less"},
    {Kind::Unsheared, LeftOut::Never, nullptr, unsheared, "upright"},
    {Kind::StretchedOut, LeftOut::Always, "left out for leaving the cell when stretched",
     stretchedOut, "left out"},
    {Kind::OutlineOpen, LeftOut::Never, nullptr, outlineOpen, "open at the cell's edge"},
}};

// Every kind has its row, once; a kind left out says why.
constexpr bool everyKindOnce() {
    // For each enumerator, counts the rows that name it and fails on a row whose leftOut and
    // whyLeftOut disagree (Never with a reason, or a reason missing). A kind with no row, or with
    // two, fails the static_assert.
    for (std::size_t kind = 0; kind < ReadReport::KindCount; ++kind) {
        std::size_t rows = 0;
        for (const ReportKind& row : Rows) {
            if (std::size_t(row.kind) != kind) continue;
            ++rows;
            if ((row.leftOut == LeftOut::Never) != (row.whyLeftOut == nullptr)) return false;
        }
        if (rows != 1) return false;
    }
    return true;
}
static_assert(everyKindOnce(), "every kind of a report has one row");

}  // namespace

const std::array<ReportKind, ReadReport::KindCount> ReportKinds = Rows;

// Always counts whatever the clipping, UnlessClipped only unclipped, WhenClipped only clipped, and
// Never counts nothing. With 7 NotFitting and 2 TooLargeToCut, unclipped gives 7 and 0, and
// clipped gives 0 and 2.
std::size_t LeftOutOf(const ReadReport& report, const ReportKind& row) {
    const bool out = row.leftOut == LeftOut::Always ||
                     (row.leftOut == LeftOut::UnlessClipped && !report.clipped) ||
                     (row.leftOut == LeftOut::WhenClipped && report.clipped);
    return out ? report.countOf(row.kind) : 0;
}

// Takes codes by value, sorts them and drops duplicates, then writes each run of consecutive codes
// once. Codes 65, 66, 66, 67 and 69 become the run 65 to 67, written first-last, and 69 alone.
std::string EveryCodeText(std::vector<unsigned> codes) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::string text;
    for (std::size_t first = 0; first < codes.size();) {
        std::size_t last = first;
        while (last + 1 < codes.size() && codes[last + 1] == codes[last] + 1) ++last;
        text += " " + font::FormatCode(codes[first]);
        if (last > first) text += "-" + font::FormatCode(codes[last]);
        first = last + 1;
    }
    return text;
}

// firstCodes stops at ReportedCodes while codes and count go on. So codes.size() equals count only
// where no glyph of the kind came through add.
void ReadReport::count(Kind kind, unsigned code) {
    Tally& counted = tally(kind);
    if (counted.firstCodes.size() < ReportedCodes) counted.firstCodes.push_back(code);
    counted.codes.push_back(code);
    ++counted.count;
}

std::size_t ReadReport::leftOut() const {
    std::size_t total = 0;
    for (const ReportKind& row : ReportKinds) total += LeftOutOf(*this, row);
    return total;
}

std::vector<std::string> ReadReport::sentences(CodeList list) const {
    std::vector<std::string> said;
    for (const ReportKind& row : ReportKinds) {
        const Tally& counted = (*this)[row.kind];
        // A kind with no sentence (TooLargeToCut) is said within another's. FirstCodesText gets
        // count, not the list's size, so glyphs added without codes still bring "...".
        if (!row.sentence || counted.count == 0) continue;
        // Every code where each was counted with one; else the first and "...".
        const std::string codes = list == CodeList::Every && counted.codes.size() == counted.count
                                      ? EveryCodeText(counted.codes)
                                      : FirstCodesText(counted.firstCodes, counted.count);
        said.push_back(row.sentence(*this, counted, codes));
    }
    return said;
}

// Two passes over the rows: first the clipping-dependent kinds, then the rest, each pass in row
// order, with items joined by ", ". Unclipped, 3 not fitting and 5 beyond U+FFFF give "3 left out
// for reaching outside the 16 x 16 cell, 5 beyond U+FFFF".
std::string ReadReport::whyLeftOut() const {
    std::string why;
    for (const bool clippingFirst : {true, false})
        for (const ReportKind& row : ReportKinds) {
            const std::size_t count = LeftOutOf(*this, row);
            if (count == 0 || dependsOnClipping(row.leftOut) != clippingFirst) continue;
            // A nonzero count means the row's leftOut is not Never, and everyKindOnce then
            // guarantees it a whyLeftOut.
            why += (why.empty() ? "" : ", ") + std::to_string(count) + " " + row.whyLeftOut;
        }
    return why;
}

}  // namespace velmo::glyphs
