#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "font/AtlasGeometry.h"
#include "font/FreshPages.h"
#include "font/SymbolRecord.h"
#include "glyphs/FormatError.h"
#include "glyphs/ReadReport.h"

namespace velmo::glyphs {

// A font as the converters hold it: one record per code from 0 up, which codes the source
// actually defined, and how wide their source says they are. A record file defines every code
// below its count; other formats may leave gaps. A code not defined reads as a blank record of
// unknown width, and so does every code past the end: the writers below keep it so. Beside the
// glyphs, the facts of the source and the report of what happened to its glyphs while it was
// read.
class GlyphTable {
  public:
    using Records = std::vector<font::SymbolRecord, font::FreshPageAllocator<font::SymbolRecord>>;

    // How wide a glyph's source says it is: the half cell (8 columns, a Latin letter's) or the
    // whole one; Unknown where it says nothing (a record file).
    enum class Width : std::uint8_t { Unknown, Half, Full };
    // The width of a source's glyphs `columns` wide: the half cell for 8 or fewer.
    static Width WidthOfColumns(int columns) {
        return columns <= font::HalfCell ? Width::Half : Width::Full;
    }

    ReadReport report;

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
        // The family the source names itself, where it does.
        std::string family;
        // A record file defines every code below its count, blank or not; other formats only
        // the codes they hold glyphs for.
        bool everyCodeBelowCount = false;
        // Further facts a reader knows (faces, strikes, the size rendered, the ascent), in the
        // order info prints them.
        std::vector<std::pair<std::string, std::string>> details;
    } source;

    // Reading.
    std::size_t size() const { return records_.size(); }
    bool isDefined(unsigned code) const { return code < defined_.size() && defined_[code]; }
    // Blank for a code past the end.
    const font::SymbolRecord& record(unsigned code) const {
        return code < records_.size() ? records_[code] : Blank;
    }
    Width widthOf(unsigned code) const {
        return code < widths_.size() ? widths_[code] : Width::Unknown;
    }
    // Every record, defined or not, as a record file lays them out.
    const Records& records() const { return records_; }
    // By code, whether the source defined it.
    const std::vector<bool>& defined() const { return defined_; }
    std::size_t definedCount() const;
    bool definesAny() const;

    // Writing. Each keeps a record and a flag for every code, no width past the records, and a
    // code not defined blank and of unknown width.
    // Makes the table hold at least code + 1 records and marks the code defined; its width stays
    // where it was defined already. Returns its record to fill.
    font::SymbolRecord& define(unsigned code);
    // The code defined as that glyph of that width.
    void define(unsigned code, const font::SymbolRecord& glyph, Width width);
    // Every code from `first` up to `end` defined, the table grown to `end` where it is shorter;
    // the records of the codes it newly holds are blank. Returns the range's records to fill.
    std::span<font::SymbolRecord> defineRange(std::size_t first, std::size_t end);
    // The record of a defined code, to change in place. Throws std::out_of_range for a code
    // not defined.
    font::SymbolRecord& recordToChange(unsigned code) {
        if (!isDefined(code)) NotDefined("recordToChange", code);
        return records_[code];
    }
    // The code not defined: its record blank, its width unknown.
    void leaveOut(unsigned code);
    // Throws std::out_of_range for a code not defined.
    void setWidth(unsigned code, Width width) {
        if (!isDefined(code)) NotDefined("setWidth", code);
        storeWidth(code, width);
    }
    // Every defined glyph as wide as a source of one width says (a console font's).
    void setEveryWidth(Width width);

    // Room for `count` codes at once: grown code by code, each move to a larger block would
    // touch fresh memory again.
    void reserve(std::size_t count);
    // At least `count` records; the codes added are not defined.
    void padTo(std::size_t count);
    // The codes not defined at the end taken off, down to `keep` records at the least.
    void trimUndefinedEnd(std::size_t keep);

  private:
    static const font::SymbolRecord Blank;
    [[noreturn]] static void NotDefined(const char* what, unsigned code);
    void storeWidth(unsigned code, Width width);

    Records records_;
    std::vector<bool> defined_;
    // Shorter than the records, or empty, where the rest are Unknown.
    std::vector<Width> widths_;
};

}  // namespace velmo::glyphs
