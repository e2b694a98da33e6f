#include "GlyfTable.h"

#include <algorithm>
#include <cstring>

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
// 255 either way a byte and its sign in that bit, any other two bytes.
std::uint8_t deltaFlag(int delta, std::uint8_t shortBit, std::uint8_t sameOrPositiveBit) {
    if (delta == 0) return sameOrPositiveBit;
    if (delta >= -255 && delta <= 255)
        return std::uint8_t(shortBit | (delta > 0 ? sameOrPositiveBit : 0));
    return 0;
}
std::size_t deltaBytes(int delta) {
    return delta == 0 ? 0 : delta >= -255 && delta <= 255 ? 1 : 2;
}
std::uint8_t* putDelta(std::uint8_t* out, int delta) {
    if (delta == 0) return out;
    if (delta >= -255 && delta <= 255) {
        *out = std::uint8_t(delta < 0 ? -delta : delta);
        return out + 1;
    }
    return putU16(out, unsigned(std::uint16_t(std::int16_t(delta))));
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

void GlyfRun::add(std::span<const OutlinePoint> points, std::span<const std::uint16_t> ends) {
    if (points.empty()) {
        boxes_.push_back({});
        ends_.push_back(bytes_.size());
        return;
    }
    // Each point's flag and how many bytes its coordinates take, and the box.
    const std::size_t count = points.size();
    if (flags_.size() < count) flags_.resize(count);
    std::uint8_t* const flags = flags_.data();
    std::size_t xBytes = 0, yBytes = 0;
    int xMin = INT16_MAX, yMin = INT16_MAX, xMax = INT16_MIN, yMax = INT16_MIN;
    int lastX = 0, lastY = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const OutlinePoint p = points[i];
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
        const int dx = p.x - lastX, dy = p.y - lastY;
        flags[i] = std::uint8_t(OnCurvePoint | deltaFlag(dx, XShortVector, XSameOrPositive) |
                                deltaFlag(dy, YShortVector, YSameOrPositive));
        xBytes += deltaBytes(dx);
        yBytes += deltaBytes(dy);
        lastX = p.x;
        lastY = p.y;
    }
    const GlyfTables::Box box{std::int16_t(xMin), std::int16_t(yMin), std::int16_t(xMax),
                              std::int16_t(yMax)};

    // Room for the flags unpacked; what packing saves is given back at the end.
    const std::size_t start = bytes_.size();
    bytes_.resize(start + 10 + 2 * ends.size() + 2 + count + xBytes + yBytes + 1);
    std::uint8_t* out = bytes_.data() + start;
    out = putU16(out, unsigned(ends.size()));
    out = putU16(out, unsigned(std::uint16_t(box.xMin)));
    out = putU16(out, unsigned(std::uint16_t(box.yMin)));
    out = putU16(out, unsigned(std::uint16_t(box.xMax)));
    out = putU16(out, unsigned(std::uint16_t(box.yMax)));
    for (const std::uint16_t end : ends) out = putU16(out, unsigned(end - 1));
    out = putU16(out, 0);  // no instructions
    // A run of three or more equal flags is one flag with the repeat bit and a count.
    for (std::size_t i = 0; i < count;) {
        std::size_t run = 1;
        while (i + run < count && flags[i + run] == flags[i] && run <= MaxRepeat) ++run;
        if (run >= 3) {
            *out++ = std::uint8_t(flags[i] | RepeatFlag);
            *out++ = std::uint8_t(run - 1);
        } else {
            for (std::size_t k = 0; k < run; ++k) *out++ = flags[i];
        }
        i += run;
    }
    lastX = 0;
    for (const OutlinePoint& p : points) {
        out = putDelta(out, p.x - lastX);
        lastX = p.x;
    }
    lastY = 0;
    for (const OutlinePoint& p : points) {
        out = putDelta(out, p.y - lastY);
        lastY = p.y;
    }
    const std::size_t length = std::size_t(out - (bytes_.data() + start));
    // Padded to an even length.
    bytes_.resize(start + length + length % 2);
    ends_.push_back(bytes_.size());
    boxes_.push_back(box);
    maxPoints_ = std::uint16_t(std::max<std::size_t>(maxPoints_, points.size()));
    maxContours_ = std::uint16_t(std::max<std::size_t>(maxContours_, ends.size()));
    if (anyBox_)
        unite(box_, box);
    else
        box_ = box;
    anyBox_ = true;
}

template <class Bytes>
GlyfTables JoinGlyfInto(std::vector<GlyfRun>& runs, Bytes& glyf) {
    GlyfTables tables;
    std::size_t bytes = 0, glyphs = 0;
    for (const GlyfRun& run : runs) {
        bytes += run.bytes_.size();
        glyphs += run.ends_.size();
    }
    // Every glyph has an even length, so only the total decides.
    tables.longOffsets = bytes >= ShortLocaLimit;
    glyf.reserve(bytes);
    tables.boxes.reserve(glyphs);
    tables.loca.reserve((glyphs + 1) * (tables.longOffsets ? 4 : 2));
    putLoca(tables.loca, tables.longOffsets, 0);
    bool anyBox = false;
    for (GlyfRun& run : runs) {
        const std::size_t base = glyf.size();
        glyf.insert(glyf.end(), run.bytes_.begin(), run.bytes_.end());
        for (const std::size_t end : run.ends_)
            putLoca(tables.loca, tables.longOffsets, base + end);
        tables.boxes.insert(tables.boxes.end(), run.boxes_.begin(), run.boxes_.end());
        tables.maxPoints = std::max(tables.maxPoints, run.maxPoints_);
        tables.maxContours = std::max(tables.maxContours, run.maxContours_);
        if (run.anyBox_) {
            if (anyBox)
                unite(tables.fontBox, run.box_);
            else
                tables.fontBox = run.box_;
            anyBox = true;
        }
        run = GlyfRun();
    }
    return tables;
}

GlyfTables JoinGlyf(std::vector<GlyfRun>& runs) {
    std::vector<std::uint8_t> glyf;
    GlyfTables tables = JoinGlyfInto(runs, glyf);
    tables.glyf = std::move(glyf);
    return tables;
}

GlyfTables JoinGlyf(std::vector<GlyfRun>& runs, GlyfBytes& glyf) {
    return JoinGlyfInto(runs, glyf);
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
