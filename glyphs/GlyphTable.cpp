/*
 * Keeps records and defined flags the same length through padTo and trimUndefinedEnd. Widths may
 * stay shorter, and a missing entry reads as Unknown. define and defineRange grow the table on
 * demand, and leaveOut resets a code.
 */
#include "glyphs/GlyphTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velmo::glyphs {

const font::SymbolRecord GlyphTable::Blank{};

void GlyphTable::NotDefined(const char* what, unsigned code) {
    throw std::out_of_range(std::string(what) + ": code " + std::to_string(code) +
                            " is not defined");
}

std::size_t GlyphTable::definedCount() const {
    return std::size_t(std::count(defined_.begin(), defined_.end(), true));
}

bool GlyphTable::definesAny() const {
    return std::find(defined_.begin(), defined_.end(), true) != defined_.end();
}

font::SymbolRecord& GlyphTable::define(unsigned code) {
    // Growing through padTo keeps defined_ as long as records_: code 5 in an empty table makes 6
    // records, with codes 0 to 4 undefined.
    if (code >= records_.size()) padTo(std::size_t(code) + 1);
    defined_[code] = true;
    return records_[code];
}

void GlyphTable::define(unsigned code, const font::SymbolRecord& glyph, Width width) {
    define(code) = glyph;
    storeWidth(code, width);
}

std::span<font::SymbolRecord> GlyphTable::defineRange(std::size_t first, std::size_t end) {
    padTo(end);
    // Comes after padTo, so an empty or reversed range still grows the table to end but defines
    // nothing.
    if (first >= end) return {};
    std::fill(defined_.begin() + std::ptrdiff_t(first), defined_.begin() + std::ptrdiff_t(end),
              true);
    return std::span(records_).subspan(first, end - first);
}

void GlyphTable::leaveOut(unsigned code) {
    if (code >= records_.size()) return;
    records_[code] = {};
    defined_[code] = false;
    if (code < widths_.size()) widths_[code] = Width::Unknown;
}

void GlyphTable::storeWidth(unsigned code, Width width) {
    if (code >= widths_.size()) {
        // An Unknown width past widths_ already reads Unknown, so it is not stored.
        if (width == Width::Unknown) return;
        widths_.resize(std::size_t(code) + 1, Width::Unknown);
    }
    widths_[code] = width;
}

void GlyphTable::setEveryWidth(Width width) {
    widths_.resize(records_.size());
    std::transform(defined_.begin(), defined_.end(), widths_.begin(),
                   [width](bool defined) { return defined ? width : Width::Unknown; });
}

void GlyphTable::reserve(std::size_t count) {
    records_.reserve(count);
    defined_.reserve(count);
    widths_.reserve(count);
}

void GlyphTable::padTo(std::size_t count) {
    if (count <= records_.size()) return;
    records_.resize(count);
    defined_.resize(count, false);
}

void GlyphTable::trimUndefinedEnd(std::size_t keep) {
    // Stops at the last defined code or at keep, whichever comes first.
    while (records_.size() > keep && !defined_.back()) {
        records_.pop_back();
        defined_.pop_back();
    }
    // Cuts widths back so that no width outlives its record.
    if (widths_.size() > records_.size()) widths_.resize(records_.size());
}

}  // namespace velmo::glyphs
