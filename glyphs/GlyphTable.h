#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "font/FreshPages.h"
#include "font/SymbolRecord.h"

namespace velmo::glyphs {

// A font as the converters hold it: one record per code from 0 up, and which codes the source
// actually defined. A record file defines every code below its count; other formats may leave
// gaps, which read as blank records.
// How many codes a report names before it says "...".
constexpr std::size_t ReportedCodes = 8;

struct GlyphTable {
    std::vector<font::SymbolRecord, font::FreshPageAllocator<font::SymbolRecord>> records;
    std::vector<bool> defined;
    // Glyphs the source gave codes past U+FFFF, which no font of ours can hold: left out, and
    // counted so that the user is told.
    std::size_t leftOut = 0;
    // Glyphs whose codes in the font's legacy character set have no Unicode code: left out, and
    // counted with the set's name for the message.
    std::size_t unmapped = 0;
    std::string unmappedFrom;
    // Glyphs whose ink reached outside the cell: how many, the first few codes, and whether
    // they were cut to the cell (else left out).
    std::size_t notFitting = 0;
    std::vector<unsigned> firstNotFitting;
    bool notFittingClipped = false;
    // Of those, glyphs too large to render at all (their box over four cells either way): left
    // out even where the others are cut.
    std::size_t tooLargeToCut = 0;
    // Where the reader placed glyphs by a baseline: one that would keep every glyph inside the
    // cell, when the one taken did not and such a baseline exists.
    std::optional<int> baselineKeepingAll;
    // What the reader chose for the user and should say on stderr (the size it rendered at, codes
    // taken as the font's own).
    std::vector<std::string> notes;

    // What the source says of itself, for info: its format, how many glyphs it holds, the size
    // of its glyphs in pixels (the largest, where they differ), and the cell row of its
    // baseline where it has one.
    struct Source {
        std::string format;
        bool compressed = false;
        std::size_t glyphCount = 0;
        int glyphWidth = 16;
        int glyphHeight = 16;
        std::optional<int> baseline;
        // A record file defines every code below its count, blank or not; other formats only
        // the codes they hold glyphs for.
        bool everyCodeBelowCount = false;
        // Further facts a reader knows (faces, strikes, the size rendered, the ascent), in the
        // order info prints them.
        std::vector<std::pair<std::string, std::string>> details;
    } source;

    std::size_t size() const { return records.size(); }
    // Makes the table hold at least code + 1 records and marks the code defined.
    font::SymbolRecord& define(unsigned code);
    bool isDefined(unsigned code) const { return code < defined.size() && defined[code]; }
    void noteNotFitting(unsigned code, bool clipped);
    void noteTooLarge(unsigned code);
};

// A reading or writing failure, with a message naming the file and, where it helps, the line or
// glyph and what was expected.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace velmo::glyphs
