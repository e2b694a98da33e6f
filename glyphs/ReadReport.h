#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "font/CodeText.h"

namespace velmo::glyphs {

// How many codes a report names before it says "...", unless every code is asked for.
constexpr std::size_t ReportedCodes = 8;

// How many of its codes a sentence of a report names: the first ReportedCodes, or every one
// (as ranges, "U+0391-U+03A1 U+03A3-U+03A9").
enum class CodeList { First, Every };

// " U+0041 U+0042 ...": the first ReportedCodes of codes, and "..." where there are more of
// them than that, or than were kept (total).
template <class Codes>
std::string FirstCodesText(const Codes& codes, std::size_t total) {
    std::string text;
    std::size_t named = 0;
    for (const auto code : codes) {
        if (named == ReportedCodes) break;
        text += " " + font::FormatCode(unsigned(code));
        ++named;
    }
    if (total > named) text += " ...";
    return text;
}

// " U+0391-U+03A1 U+03A3-U+03A9": every one of codes, in code order, a run of consecutive codes
// as its first and last.
std::string EveryCodeText(std::vector<unsigned> codes);

// What happened to a font's glyphs while it was read or composed, for the user to be told:
// glyphs of each kind counted with their first codes, and the choices the reader made for the
// user (a size, a baseline). What each kind means to the user, whether it leaves glyphs out and
// its sentence, is its row in ReportKinds: a new kind is an enumerator and its row.
class ReadReport {
  public:
    enum class Kind {
        BeyondLastCode,     // a code past U+FFFF, which no font of ours holds
        Unmapped,           // no Unicode code in the font's character set
        NotFitting,         // ink outside the cell
        TooLargeToCut,      // of NotFitting, too large to render at all
        NotMoved,           // merge --align: kept where it was, as the move would put ink outside
        Moved,              // moved into the half cell, its ink left or right of it as drawn
        Narrowed,           // rendered again narrower, its ink wider than its cell as drawn
        DrawnSmaller,       // rendered again smaller, its ink reaching above or below the cell
        PastFittingBudget,  // not fitted, as fitting the font's glyphs cost all it may
        // Of NotFitting's kind, said apart: a half-width glyph inside the rows whose ink is wider
        // than the half cell (with clip, only one that loses more than a column to the cut).
        WiderThanHalfCell,
        // What the transforms of a reading could not keep whole:
        ShearedLess,   // --italic: sheared at a gentler pitch, too wide for its cell at the one
                       // asked
        Unsheared,     // --italic: left upright, too wide for its cell at every pitch
        StretchedOut,  // --stretch: left out, its stretched ink outside the cell
        OutlineOpen,   // --outline: open where its ink touches the cell's edge
    };
    // Of the last kind: one added after it names itself here.
    static constexpr std::size_t KindCount = std::size_t(Kind::OutlineOpen) + 1;
    struct Tally {
        std::size_t count = 0;
        std::vector<unsigned> firstCodes;  // at most ReportedCodes, in the order counted
        std::vector<unsigned> codes;       // every code counted, in the order counted
    };

    // One glyph of the kind, naming its code.
    void count(Kind kind, unsigned code);
    // Glyphs of the kind that have no code worth naming.
    void add(Kind kind, std::size_t glyphs) { tally(kind).count += glyphs; }
    const Tally& operator[](Kind kind) const { return tallies_[std::size_t(kind)]; }
    std::size_t countOf(Kind kind) const { return (*this)[kind].count; }
    // Glyphs of the source that did not become glyphs of the table.
    std::size_t leftOut() const;
    // The sentences that tell what happened, in the order of ReportKinds, each without the
    // font's name and naming the codes the list asks for; none of what did not happen.
    std::vector<std::string> sentences(CodeList list = CodeList::First) const;
    // Why glyphs were left out, "65305 left out for reaching outside the 16 x 16 cell, 1048576
    // beyond U+FFFF", or nothing when none were.
    std::string whyLeftOut() const;

    // Glyphs that did not fit were cut to the cell (except those too large to cut).
    bool clipped = false;
    // The glyphs were fitted to the cells, drawn narrower and smaller where they must: a glyph
    // still too wide is so at every size.
    bool fittedToCells = false;
    // The character set that gave codes no Unicode code, for the message.
    std::string unmappedFrom;
    // Where glyphs were placed by a baseline: one that would keep every glyph inside the cell,
    // when the one taken did not and such a baseline exists.
    std::optional<int> baselineKeepingAll;
    // What the reader chose for the user (the size it rendered at, codes taken as the font's
    // own), each a whole sentence.
    std::vector<std::string> notes;

    // A transform applied to the glyphs read (--bold, --italic, ...), and how many glyphs of
    // each kind it could not keep whole.
    struct AppliedTransform {
        std::string name;  // "--italic at pitch 4"
        std::vector<std::pair<Kind, std::size_t>> notWhole;
    };
    // In the order applied.
    std::vector<AppliedTransform> transforms;

  private:
    Tally& tally(Kind kind) { return tallies_[std::size_t(kind)]; }
    std::array<Tally, KindCount> tallies_;
};

// Whether glyphs of a kind are left out of the table, and how cutting them to the cell
// (ReadReport::clipped) changes that.
enum class LeftOut {
    Never,
    Always,
    UnlessClipped,  // reaching outside the cell: cut to it when clipped
    WhenClipped,    // too large to cut: left out when clipped, else counted as not fitting
};

// A kind of a reading report and what it means to the user.
struct ReportKind {
    ReadReport::Kind kind;
    LeftOut leftOut;
    // How glyphs of the kind that are left out are said when no glyph remains, after their
    // count; nullptr for a kind never left out.
    const char* whyLeftOut;
    // The sentence for the glyphs of the kind, given there are some, ending in the text of
    // their codes where it names them; nullptr for a kind said with another (too large to cut,
    // with those not fitting).
    std::string (*sentence)(const ReadReport& report, const ReadReport::Tally& tally,
                            const std::string& codes);
    // Of a kind a transform counts, what became of the glyphs, after their count in the list
    // of transforms applied ("sheared less"); nullptr for the others.
    const char* notWhole;
};

// Every kind once, in the order their sentences are said.
extern const std::array<ReportKind, ReadReport::KindCount> ReportKinds;

// The glyphs of the kind that the table lacks, as clipping decides.
std::size_t LeftOutOf(const ReadReport& report, const ReportKind& row);

}  // namespace velmo::glyphs
