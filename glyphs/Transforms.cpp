/*
 * Applies the transforms a user asked for to every defined glyph of a table, each glyph held as
 * CellRows (row masks and a width in columns). TransformGlyphs fixes a baseline, gives each step
 * the baseline scaled by the stretches before it, and runs transformOne over each glyph in step
 * order. A glyph a stretch cannot keep is left out of the table. What a step could not keep whole
 * is counted in the report by code, and by step in the report's list of transforms, which
 * TransformsText says.
 */
#include "glyphs/Transforms.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

#include "glyphs/GlyphRows.h"
#include "glyphs/InkBaseline.h"

namespace velmo::glyphs {

namespace {

using font::RowMask;

// The columns a glyph may use: the whole row for a full cell, otherwise the row with
// RightHalfColumns cleared.
constexpr RowMask cellMask(int columns) {
    return columns == font::CellSize ? RowMask(0xFFFF) : RowMask(0xFFFF & ~RightHalfColumns);
}

// A byte's bits in the other order, and each bit twice: the rows of a mirrored or a widened
// glyph a byte at a time.
constexpr std::array<std::uint8_t, 256> ReversedBytes = [] {
    // Bit b moves to bit 7 - b, so 0x01 becomes 0x80 and 0x03 becomes 0xC0.
    std::array<std::uint8_t, 256> reversed{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (byte & (1u << bit)) reversed[byte] |= std::uint8_t(0x80u >> bit);
    return reversed;
}();
constexpr std::array<RowMask, 256> DoubledBytes = [] {
    // Bit b becomes bits 2b and 2b+1, so 0x05 gives 0x33, and 8 columns fill 16.
    std::array<RowMask, 256> doubled{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (byte & (1u << bit)) doubled[byte] |= RowMask(3u << (2 * bit));
    return doubled;
}();

RowMask inkOf(const CellRows& glyph) {
    RowMask any = 0;
    for (const RowMask row : glyph.rows) any |= row;
    return any;
}

// A row in a wider lane, so that a shear of up to 24 columns either way keeps every pixel:
// column c at bit LaneColumn0 - c.
using Lane = std::uint64_t;
constexpr int LaneMargin = 32;
constexpr int LaneColumn0 = LaneMargin + font::CellSize - 1;

constexpr Lane toLane(RowMask row) {
    return Lane(row) << LaneMargin;
}

// The columns a row lies from the baseline moves right at a pitch (negative: left).
constexpr int shearOf(int row, int baseline, int pitch) {
    // Above the baseline, rows move right by one column per pitch rows; from the baseline row
    // down, they move left, with the baseline row counting as 1. With baseline 12 and pitch 2, row
    // 4 moves 4 right, row 12 does not move, and row 13 moves 1 left.
    if (row < baseline) return (baseline - row) / pitch;
    return -((row - baseline + 1) / pitch);
}

// The glyph sheared at a pitch and moved inside the cell, where its ink then fits the cell's
// width; whether any of its ink moved in the shear.
std::optional<CellRows> shearedAt(const CellRows& glyph, int baseline, int pitch, bool& moved) {
    std::array<Lane, font::CellSize> lanes{};
    Lane ink = 0;
    moved = false;
    for (int row = 0; row < font::CellSize; ++row) {
        const RowMask from = glyph.rows[std::size_t(row)];
        if (!from) continue;
        const int shift = shearOf(row, baseline, pitch);
        const Lane lane = toLane(from);
        // A positive shift goes toward bit 0, as column c sits at bit LaneColumn0 - c.
        lanes[std::size_t(row)] = shift >= 0 ? lane >> shift : lane << -shift;
        moved = moved || shift != 0;
        ink |= lanes[std::size_t(row)];
    }
    // A blank glyph comes back as it is, with moved false.
    if (!ink) return glyph;
    // The leftmost and rightmost inked columns after the shear, which may be negative or past the
    // cell: lane bits 49 and 40 give columns -2 and 7.
    const int first = LaneColumn0 - (63 - std::countl_zero(ink));
    const int last = LaneColumn0 - std::countr_zero(ink);
    // Too wide at this pitch; Italicize then tries the next, gentler one.
    if (last - first + 1 > glyph.columns) return std::nullopt;
    // By the least that brings it inside: right where it starts left of column 0, left where
    // it ends past the cell's last column.
    const int move = first < 0 ? -first : std::min(0, glyph.columns - 1 - last);
    CellRows sheared{{}, glyph.columns};
    for (int row = 0; row < font::CellSize; ++row) {
        const Lane lane = lanes[std::size_t(row)];
        sheared.rows[std::size_t(row)] =
            RowMask((move >= 0 ? lane >> move : lane << -move) >> LaneMargin);
    }
    return sheared;
}

}  // namespace

CellRows CellRowsOf(const font::SymbolRecord& glyph, GlyphTable::Width width) {
    CellRows rows;
    font::RowsOfRecord(glyph, rows.rows.data());
    // A half-width glyph with ink in the right half keeps it: no transform cuts ink a source
    // gave.
    rows.columns = width == GlyphTable::Width::Full || (inkOf(rows) & RightHalfColumns)
                       ? font::CellSize
                       : font::HalfCell;
    return rows;
}

// Ors each row with itself one column to the right (row >> 1), or one to the left where ink
// already reaches the last column, then masks to the cell, so bold never widens the glyph.
void Embolden(CellRows& glyph) {
    const RowMask cell = cellMask(glyph.columns);
    const bool atEdge = inkOf(glyph) & font::ColumnBit(glyph.columns - 1);
    for (RowMask& row : glyph.rows)
        row = RowMask((row | (atEdge ? unsigned(row) << 1 : unsigned(row) >> 1)) & cell);
}

// Tries pitch, then each gentler pitch up to GentlestItalicPitch, and takes the first at which the
// ink fits. sheared is false where nothing moved at that pitch, or where no pitch fits, which
// leaves the glyph as it was. pitch must be positive, as shearOf divides by it.
Shear Italicize(CellRows& glyph, int baseline, int pitch) {
    for (int tried = pitch; tried <= GentlestItalicPitch; ++tried) {
        bool moved = false;
        if (const auto sheared = shearedAt(glyph, baseline, tried, moved)) {
            if (!moved) return {tried, false};
            glyph = *sheared;
            return {tried, true};
        }
    }
    return {GentlestItalicPitch, false};
}

// Height h copies row r into rows r*h to r*h+h-1. Width 2 doubles each left-half column and makes
// the glyph full width. On failure the glyph is untouched: with height 2, ink in row 8 would land
// in rows 16 and 17.
bool Stretch(CellRows& glyph, int width, int height) {
    CellRows stretched{{}, width == 2 ? font::CellSize : glyph.columns};
    for (int row = 0; row < font::CellSize; ++row) {
        const RowMask from = glyph.rows[std::size_t(row)];
        if (!from) continue;
        const int to = row * height;
        // Ink right of column 7 doubles past the cell, and so does a row past the middle.
        if (to + height > font::CellSize || (width == 2 && (from & RightHalfColumns))) return false;
        // Only the high byte, the left half, is doubled; the test above ensures that nothing lies
        // right of it.
        const RowMask wide = width == 2 ? DoubledBytes[from >> 8] : from;
        for (int copy = 0; copy < height; ++copy) stretched.rows[std::size_t(to + copy)] = wide;
    }
    glyph = stretched;
    return true;
}

// A full cell reverses each byte and swaps the two. A half-width glyph, its right half blank,
// reverses its left byte in place.
void Mirror(CellRows& glyph) {
    for (RowMask& row : glyph.rows) {
        const unsigned left = ReversedBytes[row >> 8], right = ReversedBytes[row & 0xFF];
        row = glyph.columns == font::CellSize ? RowMask(right << 8 | left) : RowMask(left << 8);
    }
}

void Flip(CellRows& glyph) {
    std::reverse(glyph.rows.begin(), glyph.rows.end());
}

// Only the glyph's own columns are inverted, so a half-width glyph's right half stays blank.
void Invert(CellRows& glyph) {
    const RowMask cell = cellMask(glyph.columns);
    for (RowMask& row : glyph.rows) row = RowMask(row ^ cell);
}

// Each row becomes the ink grown by one pixel left, right, up and down, minus the ink itself,
// which leaves a one-pixel ring. It is closed only where no ink touches the top or bottom row or
// the first or last column, since there the ring would need pixels outside.
bool Outline(CellRows& glyph) {
    const RowMask cell = cellMask(glyph.columns);
    const RowMask edges = font::ColumnBit(0) | font::ColumnBit(glyph.columns - 1);
    const auto& rows = glyph.rows;
    const bool closed = !rows.front() && !rows.back() && !(inkOf(glyph) & edges);
    CellRows outlined{{}, glyph.columns};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const unsigned ink = rows[row];
        unsigned grown = ink | ink << 1 | ink >> 1;
        if (row > 0) grown |= rows[row - 1];
        if (row + 1 < rows.size()) grown |= rows[row + 1];
        outlined.rows[row] = RowMask(grown & cell & ~ink);
    }
    glyph = outlined;
    return closed;
}

std::string NameOf(const Transform& transform) {
    switch (transform.kind) {
        case TransformKind::Bold:
            return "--bold";
        case TransformKind::Italic:
            return "--italic at pitch " + std::to_string(transform.pitch);
        case TransformKind::Stretch:
            return "--stretch " + std::to_string(transform.width) + "x" +
                   std::to_string(transform.height);
        case TransformKind::Mirror:
            return "--mirror";
        case TransformKind::Flip:
            return "--flip";
        case TransformKind::Invert:
            return "--invert";
        case TransformKind::Outline:
            return "--outline";
    }
    return {};
}

namespace {

using Kind = ReadReport::Kind;

// What the transforms could not keep whole of one glyph, by the transform and its kind.
struct Losses {
    explicit Losses(std::size_t transforms) : counts(transforms) {}
    // Summed over every glyph of the table: one array for each step, indexed by kind.
    std::vector<std::array<std::size_t, ReadReport::KindCount>> counts;
};

// Applies the transforms to one glyph, counting where each could not keep it whole; false
// where it is left out.
bool transformOne(CellRows& glyph, std::span<const Transform> transforms,
                  std::span<const int> baselines, unsigned code, ReadReport& report,
                  Losses& losses) {
    // Counts the code in the report and in the step's array, so the sentences and the list of
    // transforms agree.
    const auto count = [&](std::size_t step, Kind kind) {
        report.count(kind, code);
        ++losses.counts[step][std::size_t(kind)];
    };
    for (std::size_t step = 0; step < transforms.size(); ++step) {
        const Transform& transform = transforms[step];
        switch (transform.kind) {
            case TransformKind::Bold:
                Embolden(glyph);
                break;
            case TransformKind::Italic:
                // Only a pitch other than the one asked is counted; a glyph that had nothing to
                // shear at that pitch counts nothing.
                if (const Shear shear = Italicize(glyph, baselines[step], transform.pitch);
                    shear.pitch != transform.pitch)
                    count(step, shear.sheared ? Kind::ShearedLess : Kind::Unsheared);
                break;
            case TransformKind::Stretch:
                if (!Stretch(glyph, transform.width, transform.height)) {
                    count(step, Kind::StretchedOut);
                    // Later steps are skipped for a glyph that will be left out.
                    return false;
                }
                break;
            case TransformKind::Mirror:
                Mirror(glyph);
                break;
            case TransformKind::Flip:
                Flip(glyph);
                break;
            case TransformKind::Invert:
                Invert(glyph);
                break;
            case TransformKind::Outline:
                if (!Outline(glyph)) count(step, Kind::OutlineOpen);
                break;
        }
    }
    return true;
}

}  // namespace

void TransformGlyphs(GlyphTable& table, std::span<const Transform> transforms) {
    if (transforms.empty()) return;
    // The baseline each step stands on, scaled by the stretches before it.
    const bool shears = std::any_of(transforms.begin(), transforms.end(), [](const Transform& t) {
        return t.kind == TransformKind::Italic;
    });
    // The row below the cell serves as the baseline where the source names none and no italic step
    // needs one found from ink.
    int baseline = font::CellSize;
    if (table.source.baseline)
        baseline = *table.source.baseline;
    else if (shears)
        baseline = BaselineFromInk(table).value_or(font::CellSize);
    std::vector<int> baselines;
    for (const Transform& transform : transforms) {
        // A step gets the baseline before it; a stretch of height 2 doubles it for the steps
        // after, so 6 becomes 12.
        baselines.push_back(baseline);
        if (transform.kind == TransformKind::Stretch) baseline *= transform.height;
    }
    Losses losses(transforms.size());
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        const GlyphTable::Width width = table.widthOf(code);
        CellRows glyph = CellRowsOf(table.record(code), width);
        const int columns = glyph.columns;
        if (!transformOne(glyph, transforms, baselines, code, table.report, losses)) {
            table.leaveOut(code);
            continue;
        }
        table.recordToChange(code) = font::RecordOfRows(glyph.rows.data());
        // Only a width-2 stretch changes columns, and the glyph then becomes full width in the
        // table.
        if (glyph.columns != columns) table.setWidth(code, GlyphTable::Width::Full);
    }
    // Only a baseline the source named is updated to the stretched value; one found from ink is
    // not stored.
    if (table.source.baseline) table.source.baseline = baseline;
    for (std::size_t step = 0; step < transforms.size(); ++step) {
        ReadReport::AppliedTransform applied{NameOf(transforms[step]), {}};
        // Lists a step's losses in ReportKinds order, leaving out kinds with a zero count.
        for (const ReportKind& row : ReportKinds)
            if (const std::size_t count = losses.counts[step][std::size_t(row.kind)])
                applied.notWhole.emplace_back(row.kind, count);
        table.report.transforms.push_back(std::move(applied));
    }
}

// Gives each transform's name, then its losses in brackets where it has any, joined with ", " and
// a final " and ", as in "--italic at pitch 4 (3 sheared less) and --outline".
std::string TransformsText(const ReadReport& report) {
    std::vector<std::string> items;
    for (const ReadReport::AppliedTransform& applied : report.transforms) {
        std::string item = applied.name;
        for (std::size_t i = 0; i < applied.notWhole.size(); ++i) {
            const ReadReport::Kind kind = applied.notWhole[i].first;
            const std::size_t count = applied.notWhole[i].second;
            // Every kind has exactly one row, checked at build time, so this search finds it.
            const auto row = std::find_if(ReportKinds.begin(), ReportKinds.end(),
                                          [&](const ReportKind& r) { return r.kind == kind; });
            item += (i == 0 ? " (" : ", ") + std::to_string(count) + " " + row->notWhole;
        }
        if (!applied.notWhole.empty()) item += ")";
        items.push_back(std::move(item));
    }
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

}  // namespace velmo::glyphs
