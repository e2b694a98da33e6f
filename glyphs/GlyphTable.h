#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A font as the converters hold it: one record per code from 0 up, and which codes the source
// actually defined. A record file defines every code below its count; other formats may leave
// gaps, which read as blank records. Beside the glyphs, the facts of the source and the report
// of what happened to its glyphs while it was read.
struct GlyphTable {
    std::vector<font::SymbolRecord, font::FreshPageAllocator<font::SymbolRecord>> records;
    std::vector<bool> defined;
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
        // A record file defines every code below its count, blank or not; other formats only
        // the codes they hold glyphs for.
        bool everyCodeBelowCount = false;
        // Further facts a reader knows (faces, strikes, the size rendered, the ascent), in the
        // order info prints them.
        std::vector<std::pair<std::string, std::string>> details;
    } source;

    // How wide a glyph's source says it is: the half cell (8 columns, a Latin letter's) or the
    // whole one; Unknown where it says nothing (a record file).
    enum class Width : std::uint8_t { Unknown, Half, Full };
    // By code; shorter than the records, or empty, where the rest are Unknown.
    std::vector<Width> widths;
    Width widthOf(unsigned code) const {
        return code < widths.size() ? widths[code] : Width::Unknown;
    }
    void setWidth(unsigned code, Width width);
    // Every glyph as wide as a source of one width says (a console font's).
    void setEveryWidth(Width width) { widths.assign(records.size(), width); }
    // The width of a source's glyphs `columns` wide: the half cell for 8 or fewer.
    static Width WidthOfColumns(int columns) {
        return columns <= font::HalfCell ? Width::Half : Width::Full;
    }

    std::size_t size() const { return records.size(); }
    // Makes the table hold at least code + 1 records and marks the code defined.
    font::SymbolRecord& define(unsigned code);
    bool isDefined(unsigned code) const { return code < defined.size() && defined[code]; }
};

}  // namespace velmo::glyphs
