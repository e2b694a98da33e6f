#include "GlyfTable.h"

#include <algorithm>
#include <cstring>

#include "formats/sfnt/PixelWalk.h"
#include "formats/sfnt/SfntGlyphs.h"

namespace velmo::formats::sfnt {

namespace {

// The flags of a simple glyph's points.
constexpr std::uint8_t OnCurvePoint = 0x01;
constexpr std::uint8_t XShortVector = 0x02;
constexpr std::uint8_t YShortVector = 0x04;
constexpr std::uint8_t RepeatFlag = 0x08;
constexpr std::uint8_t XSameOrPositive = 0x10;
constexpr std::uint8_t YSameOrPositive = 0x20;
constexpr std::size_t MaxRepeat = 255;

// Short offsets count 2-byte words in 16 bits.
constexpr std::size_t ShortLocaLimit = 2 * 0x10000;

std::uint8_t* putU16(std::uint8_t* out, unsigned value) {
    out[0] = std::uint8_t(value >> 8);
    out[1] = std::uint8_t(value);
    return out + 2;
}

// One coordinate's delta: a zero delta takes no bytes and sets the "same" bit, one of up to
// 255 either way a byte and its sign in that bit, any other two bytes. Without branches, as the
// deltas of an outline follow no pattern.
std::uint8_t deltaFlag(int delta, std::uint8_t shortBit, std::uint8_t sameOrPositiveBit) {
    const unsigned zero = delta == 0;
    const unsigned isShort = unsigned(delta != 0) & unsigned(unsigned(delta + 255) <= 510);
    const unsigned same = zero | (isShort & unsigned(delta > 0));
    return std::uint8_t(same * sameOrPositiveBit | isShort * shortBit);
}
std::size_t deltaBytes(int delta) {
    return std::size_t(delta != 0) + std::size_t(unsigned(delta + 255) > 510);
}
// Writes two bytes whatever the delta takes: the byte after the last delta must be room.
std::uint8_t* putDelta(std::uint8_t* out, int delta) {
    const unsigned magnitude = unsigned(delta < 0 ? -delta : delta);
    out[0] = std::uint8_t(magnitude <= 255 ? magnitude : unsigned(delta) >> 8);
    out[1] = std::uint8_t(delta);
    return out + deltaBytes(delta);
}

// Whether three flags in a row are equal, 8 places at a time: a zero byte of
// (f[i] ^ f[i+1]) | (f[i] ^ f[i+2]). Reads up to 7 bytes past the last flag (FlagsRoom).
bool hasThreeEqual(const std::uint8_t* flags, std::size_t count) {
    constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    for (std::size_t i = 0; i + 2 < count; i += 8) {
        std::uint64_t a, b, c;
        std::memcpy(&a, flags + i, 8);
        std::memcpy(&b, flags + i + 1, 8);
        std::memcpy(&c, flags + i + 2, 8);
        std::uint64_t differ = (a ^ b) | (a ^ c);
        // Places past the last triple count as differing.
        const std::size_t left = count - 2 - i;
        if (left < 8) differ |= ~std::uint64_t(0) << (8 * left);
        if ((differ - Ones) & ~differ & Highs) return true;
    }
    return false;
}

// The flags' buffer holds this many bytes more than the most points, for hasThreeEqual.
constexpr std::size_t FlagsRoom = 8;

// A run of three or more equal flags is one flag with the repeat bit and a count. The flags of
// an outline of pixels alternate between a move along x and one along y, so that most glyphs
// have none: theirs are copied whole.
std::uint8_t* putFlags(std::uint8_t* out, const std::uint8_t* flags, std::size_t points) {
    if (!hasThreeEqual(flags, points)) {
        std::memcpy(out, flags, points);
        return out + points;
    }
    for (std::size_t i = 0; i < points;) {
        std::size_t run = 1;
        while (i + run < points && flags[i + run] == flags[i] && run <= MaxRepeat) ++run;
        if (run >= 3) {
            *out++ = std::uint8_t(flags[i] | RepeatFlag);
            *out++ = std::uint8_t(run - 1);
        } else {
            for (std::size_t k = 0; k < run; ++k) *out++ = flags[i];
        }
        i += run;
    }
    return out;
}

void unite(GlyfTables::Box& into, const GlyfTables::Box& box) {
    into.xMin = std::min(into.xMin, box.xMin);
    into.yMin = std::min(into.yMin, box.yMin);
    into.xMax = std::max(into.xMax, box.xMax);
    into.yMax = std::max(into.yMax, box.yMax);
}

void putLoca(std::vector<std::uint8_t>& loca, bool longOffsets, std::size_t offset) {
    std::uint8_t bytes[4];
    if (longOffsets) {
        putU16(putU16(bytes, unsigned(offset >> 16) & 0xFFFF), unsigned(offset) & 0xFFFF);
        loca.insert(loca.end(), bytes, bytes + 4);
    } else {
        putU16(bytes, unsigned(offset / 2));
        loca.insert(loca.end(), bytes, bytes + 2);
    }
}

}  // namespace

void GlyfRun::reserve(std::size_t glyphs, std::size_t bytes) {
    bytes_.reserve(bytes);
    ends_.reserve(glyphs);
    boxes_.reserve(glyphs);
}

std::uint8_t* GlyfRun::room(std::size_t bytes) {
    // Zeroed a step ahead, so that the pages are touched about as they are written.
    constexpr std::size_t Step = std::size_t(64) << 10;
    if (used_ + bytes > bytes_.size())
        bytes_.resize(std::max(used_ + bytes, std::min(bytes_.size() + Step, bytes_.capacity())));
    return bytes_.data() + used_;
}

namespace {

// A point's flag, its coordinates' bytes written (two each time, see putDelta).
struct PointEncoder {
    std::uint8_t* flags;
    std::uint8_t* xs;
    std::uint8_t* ys;
    void put(int dx, int dy) {
        *flags++ = std::uint8_t(OnCurvePoint | deltaFlag(dx, XShortVector, XSameOrPositive) |
                                deltaFlag(dy, YShortVector, YSameOrPositive));
        xs = putDelta(xs, dx);
        ys = putDelta(ys, dy);
    }
};

}  // namespace

void GlyfRun::add(std::span<const OutlinePoint> points, std::span<const std::uint16_t> ends) {
    const std::size_t count = points.size();
    if (flags_.size() < count + FlagsRoom) flags_.resize(count + FlagsRoom);
    if (xs_.size() < 2 * count + 1) xs_.resize(2 * count + 1);
    if (ys_.size() < 2 * count + 1) ys_.resize(2 * count + 1);
    PointEncoder encoder{flags_.data(), xs_.data(), ys_.data()};
    int xMin = INT16_MAX, yMin = INT16_MAX, xMax = INT16_MIN, yMax = INT16_MIN;
    int lastX = 0, lastY = 0;
    for (const OutlinePoint& p : points) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
        encoder.put(p.x - lastX, p.y - lastY);
        lastX = p.x;
        lastY = p.y;
    }
    finish(ends, count,
           {std::int16_t(xMin), std::int16_t(yMin), std::int16_t(xMax), std::int16_t(yMax)},
           std::size_t(encoder.xs - xs_.data()), std::size_t(encoder.ys - ys_.data()));
}

void GlyfRun::addTraced(const font::RowMask (&rows)[font::CellSize], int columns, int baselineRow,
                        int unitsPerPixel) {
    constexpr std::size_t MostPoints = TracedInk::MostPoints;
    if (flags_.size() < MostPoints + FlagsRoom) flags_.resize(MostPoints + FlagsRoom);
    if (xs_.size() < 2 * MostPoints + 1) xs_.resize(2 * MostPoints + 1);
    if (ys_.size() < 2 * MostPoints + 1) ys_.resize(2 * MostPoints + 1);
    if (contourEnds_.size() < std::size_t(TracedInk::MostContours))
        contourEnds_.resize(TracedInk::MostContours);
    if (cellDeltaUnits_ != unitsPerPixel) {
        for (int cells = -font::CellSize; cells <= font::CellSize; ++cells) {
            const int delta = cells * unitsPerPixel;
            std::uint8_t bytes[3];
            putDelta(bytes, delta);
            cellDeltas_[std::size_t(cells + font::CellSize)] = {
                {bytes[0], bytes[1]},
                std::uint8_t(deltaBytes(delta)),
                deltaFlag(delta, XShortVector, XSameOrPositive)};
        }
        cellDeltaUnits_ = unitsPerPixel;
    }
    // Each corner as the walk reaches it, in cell units; y 0, where the points start from, is
    // the baseline's line. The y flags are the x flags one bit up.
    struct Sink {
        std::uint8_t* flags;
        std::uint8_t* xs;
        std::uint8_t* ys;
        const CellDelta* deltas;  // by the cells moved, -16 to 16
        std::uint16_t* ends;
        int lastLine;
        int lastX = 0;
        int points = 0, contours = 0;
        static std::uint8_t* put(std::uint8_t* out, const CellDelta& delta) {
            std::memcpy(out, delta.bytes, 2);
            return out + delta.count;
        }
        void start(int x, int line) {
            const CellDelta& dx = deltas[x - lastX];
            const CellDelta& dy = deltas[lastLine - line];
            *flags++ = std::uint8_t(OnCurvePoint | dx.flag | dy.flag << 1);
            xs = put(xs, dx);
            ys = put(ys, dy);
            lastX = x;
            lastLine = line;
            ++points;
        }
        void alongLine(int x) {
            const CellDelta& dx = deltas[x - lastX];
            *flags++ = std::uint8_t(OnCurvePoint | YSameOrPositive | dx.flag);
            xs = put(xs, dx);
            lastX = x;
            ++points;
        }
        void alongColumn(int line) {
            const CellDelta& dy = deltas[lastLine - line];
            *flags++ = std::uint8_t(OnCurvePoint | XSameOrPositive | dy.flag << 1);
            ys = put(ys, dy);
            lastLine = line;
            ++points;
        }
        void endContour() { ends[contours++] = std::uint16_t(points); }
    };
    const Sink sink =
        walk::WalkInk(rows, columns,
                      Sink{flags_.data(), xs_.data(), ys_.data(),
                           cellDeltas_.data() + font::CellSize, contourEnds_.data(), baselineRow});
    // The corners' box is the ink's: every pixel's corners are on the boundary or inside it.
    const font::RowMask columnsMask = columns >= font::CellSize
                                          ? font::RowMask(0xFFFF)
                                          : font::RowMask(~glyphs::RightHalfColumns);
    font::RowMask ink[font::CellSize];
    for (int row = 0; row < font::CellSize; ++row) ink[row] = rows[row] & columnsMask;
    const InkBox inkBox = InkBoxOf(InkExtentOf(ink), baselineRow, unitsPerPixel);
    const GlyfTables::Box box{std::int16_t(inkBox.xMin), std::int16_t(inkBox.yMin),
                              std::int16_t(inkBox.xMax), std::int16_t(inkBox.yMax)};
    finish({contourEnds_.data(), std::size_t(sink.contours)}, std::size_t(sink.points), box,
           std::size_t(sink.xs - xs_.data()), std::size_t(sink.ys - ys_.data()));
}

void GlyfRun::finish(std::span<const std::uint16_t> ends, std::size_t points,
                     const GlyfTables::Box& box, std::size_t xBytes, std::size_t yBytes) {
    if (points == 0) {
        boxes_.push_back({});
        ends_.push_back(used_);
        return;
    }
    // Room for the flags unpacked and the padding.
    std::uint8_t* const start = room(10 + 2 * ends.size() + 2 + points + xBytes + yBytes + 1);
    std::uint8_t* out = start;
    out = putU16(out, unsigned(ends.size()));
    out = putU16(out, unsigned(std::uint16_t(box.xMin)));
    out = putU16(out, unsigned(std::uint16_t(box.yMin)));
    out = putU16(out, unsigned(std::uint16_t(box.xMax)));
    out = putU16(out, unsigned(std::uint16_t(box.yMax)));
    for (const std::uint16_t end : ends) out = putU16(out, unsigned(end - 1));
    out = putU16(out, 0);  // no instructions
    out = putFlags(out, flags_.data(), points);
    std::memcpy(out, xs_.data(), xBytes);
    out += xBytes;
    std::memcpy(out, ys_.data(), yBytes);
    out += yBytes;
    // Padded to an even length.
    if ((out - start) % 2) *out++ = 0;
    used_ += std::size_t(out - start);
    ends_.push_back(used_);
    boxes_.push_back(box);
    maxPoints_ = std::uint16_t(std::max<std::size_t>(maxPoints_, points));
    maxContours_ = std::uint16_t(std::max<std::size_t>(maxContours_, ends.size()));
    if (anyBox_)
        unite(box_, box);
    else
        box_ = box;
    anyBox_ = true;
}

struct GlyfJoin {
    static GlyfTables join(std::span<const GlyfPiece> pieces, GlyfLayout& layout) {
        GlyfTables tables;
        layout.offsets.assign(pieces.size(), 0);
        std::size_t bytes = 0, glyphs = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const GlyfPiece& piece = pieces[i];
            layout.offsets[i] = bytes;
            if (piece.from == piece.to) continue;
            bytes += piece.run->ends_[piece.to - 1] - piece.run->startOf(piece.from);
            glyphs += piece.to - piece.from;
        }
        layout.bytes = bytes;
        // Every glyph has an even length, so only the total decides.
        tables.longOffsets = bytes >= ShortLocaLimit;
        tables.boxes.reserve(glyphs);
        tables.loca.reserve((glyphs + 1) * (tables.longOffsets ? 4 : 2));
        putLoca(tables.loca, tables.longOffsets, 0);
        bool anyBox = false;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const GlyfPiece& piece = pieces[i];
            if (piece.from == piece.to) continue;
            const GlyfRun& run = *piece.run;
            const std::size_t start = run.startOf(piece.from);
            for (std::size_t glyph = piece.from; glyph < piece.to; ++glyph)
                putLoca(tables.loca, tables.longOffsets,
                        layout.offsets[i] + run.ends_[glyph] - start);
            tables.boxes.insert(tables.boxes.end(), run.boxes_.begin() + std::ptrdiff_t(piece.from),
                                run.boxes_.begin() + std::ptrdiff_t(piece.to));
            // Taken over the whole run, which the pieces of it together make.
            tables.maxPoints = std::max(tables.maxPoints, run.maxPoints_);
            tables.maxContours = std::max(tables.maxContours, run.maxContours_);
            if (run.anyBox_) {
                if (anyBox)
                    unite(tables.fontBox, run.box_);
                else
                    tables.fontBox = run.box_;
                anyBox = true;
            }
        }
        return tables;
    }

    static void copy(const GlyfPiece& piece, std::uint8_t* to) {
        if (piece.from == piece.to) return;
        const GlyfRun& run = *piece.run;
        const std::size_t start = run.startOf(piece.from), bytes = run.ends_[piece.to - 1] - start;
        // Glyphs without contours have no bytes, and no buffer may hold them.
        if (bytes) std::memcpy(to, run.bytes_.data() + start, bytes);
    }
};

GlyfTables JoinGlyf(std::span<const GlyfPiece> pieces, GlyfLayout& layout) {
    return GlyfJoin::join(pieces, layout);
}

void CopyPiece(const GlyfPiece& piece, std::uint8_t* to) {
    GlyfJoin::copy(piece, to);
}

GlyfTables JoinGlyf(std::vector<GlyfRun>& runs) {
    std::vector<GlyfPiece> pieces;
    for (GlyfRun& run : runs) pieces.push_back({&run, 0, run.glyphs()});
    GlyfLayout layout;
    GlyfTables tables = GlyfJoin::join(pieces, layout);
    tables.glyf.resize(layout.bytes);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        CopyPiece(pieces[i], tables.glyf.data() + layout.offsets[i]);
    return tables;
}

GlyfTables BuildGlyf(const std::vector<std::vector<Contour>>& glyphs) {
    std::vector<GlyfRun> runs(1);
    runs[0].reserve(glyphs.size(), 0);
    std::vector<OutlinePoint> points;
    std::vector<std::uint16_t> ends;
    for (const std::vector<Contour>& contours : glyphs) {
        points.clear();
        ends.clear();
        for (const Contour& contour : contours) {
            points.insert(points.end(), contour.begin(), contour.end());
            ends.push_back(std::uint16_t(points.size()));
        }
        runs[0].add(points, ends);
    }
    return JoinGlyf(runs);
}

}  // namespace velmo::formats::sfnt
