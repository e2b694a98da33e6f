#include "GlyfTable.h"

#include <algorithm>
#include <cstddef>

namespace velmo::formats::sfnt {

namespace {

// The flags of a simple glyph's points.
constexpr std::uint8_t OnCurvePoint = 0x01;
constexpr std::uint8_t XShortVector = 0x02;
constexpr std::uint8_t YShortVector = 0x04;
constexpr std::uint8_t RepeatFlag = 0x08;
constexpr std::uint8_t XSameOrPositive = 0x10;
constexpr std::uint8_t YSameOrPositive = 0x20;
constexpr int MaxRepeat = 255;

// Short offsets count 2-byte words in 16 bits.
constexpr std::size_t ShortLocaLimit = 2 * 0x10000;

void putU16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void putU32(std::vector<std::uint8_t>& out, std::size_t value) {
    putU16(out, unsigned(value >> 16) & 0xFFFF);
    putU16(out, unsigned(value) & 0xFFFF);
}

// One coordinate's delta: its flag bits and bytes. A zero delta takes no bytes, one of up to
// 255 either way a byte and its sign in the flag, any other two bytes.
std::uint8_t encodeDelta(int delta, std::uint8_t shortBit, std::uint8_t sameOrPositiveBit,
                         std::vector<std::uint8_t>& out) {
    if (delta == 0) return sameOrPositiveBit;
    if (delta >= -255 && delta <= 255) {
        out.push_back(std::uint8_t(delta < 0 ? -delta : delta));
        return std::uint8_t(shortBit | (delta > 0 ? sameOrPositiveBit : 0));
    }
    putU16(out, unsigned(std::uint16_t(std::int16_t(delta))));
    return 0;
}

// Appends one simple glyph of at least one contour; returns its box.
GlyfTables::Box encodeGlyph(const std::vector<Contour>& contours, std::vector<std::uint8_t>& out) {
    GlyfTables::Box box{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    std::size_t points = 0;
    for (const Contour& contour : contours) {
        points += contour.size();
        for (const OutlinePoint& p : contour) {
            box.xMin = std::int16_t(std::min<int>(box.xMin, p.x));
            box.yMin = std::int16_t(std::min<int>(box.yMin, p.y));
            box.xMax = std::int16_t(std::max<int>(box.xMax, p.x));
            box.yMax = std::int16_t(std::max<int>(box.yMax, p.y));
        }
    }
    putU16(out, unsigned(contours.size()));
    putU16(out, unsigned(std::uint16_t(box.xMin)));
    putU16(out, unsigned(std::uint16_t(box.yMin)));
    putU16(out, unsigned(std::uint16_t(box.xMax)));
    putU16(out, unsigned(std::uint16_t(box.yMax)));
    std::size_t end = 0;
    for (const Contour& contour : contours) {
        end += contour.size();
        putU16(out, unsigned(end - 1));
    }
    putU16(out, 0);  // no instructions

    std::vector<std::uint8_t> flags, xs, ys;
    flags.reserve(points);
    int lastX = 0, lastY = 0;
    for (const Contour& contour : contours) {
        for (const OutlinePoint& p : contour) {
            std::uint8_t flag = OnCurvePoint;
            flag |= encodeDelta(p.x - lastX, XShortVector, XSameOrPositive, xs);
            flag |= encodeDelta(p.y - lastY, YShortVector, YSameOrPositive, ys);
            flags.push_back(flag);
            lastX = p.x;
            lastY = p.y;
        }
    }
    // A run of three or more equal flags is one flag with the repeat bit and a count.
    for (std::size_t i = 0; i < flags.size();) {
        std::size_t run = 1;
        while (i + run < flags.size() && flags[i + run] == flags[i] && run <= MaxRepeat) ++run;
        if (run >= 3) {
            out.push_back(std::uint8_t(flags[i] | RepeatFlag));
            out.push_back(std::uint8_t(run - 1));
        } else {
            out.insert(out.end(), run, flags[i]);
        }
        i += run;
    }
    out.insert(out.end(), xs.begin(), xs.end());
    out.insert(out.end(), ys.begin(), ys.end());
    if (out.size() % 2) out.push_back(0);
    return box;
}

}  // namespace

GlyfTables BuildGlyf(const std::vector<std::vector<Contour>>& glyphs) {
    GlyfTables tables;
    tables.boxes.reserve(glyphs.size());
    std::vector<std::size_t> offsets;
    offsets.reserve(glyphs.size() + 1);
    bool anyBox = false;
    for (const std::vector<Contour>& contours : glyphs) {
        offsets.push_back(tables.glyf.size());
        std::size_t points = 0;
        for (const Contour& contour : contours) points += contour.size();
        if (points == 0) {
            tables.boxes.push_back({});
            continue;
        }
        const GlyfTables::Box box = encodeGlyph(contours, tables.glyf);
        tables.boxes.push_back(box);
        tables.maxPoints = std::uint16_t(std::max<std::size_t>(tables.maxPoints, points));
        tables.maxContours =
            std::uint16_t(std::max<std::size_t>(tables.maxContours, contours.size()));
        if (!anyBox) {
            tables.fontBox = box;
            anyBox = true;
        } else {
            GlyfTables::Box& font = tables.fontBox;
            font.xMin = std::min(font.xMin, box.xMin);
            font.yMin = std::min(font.yMin, box.yMin);
            font.xMax = std::max(font.xMax, box.xMax);
            font.yMax = std::max(font.yMax, box.yMax);
        }
    }
    offsets.push_back(tables.glyf.size());

    // Every glyph has an even length, so only the total decides.
    tables.longOffsets = tables.glyf.size() >= ShortLocaLimit;
    tables.loca.reserve(offsets.size() * (tables.longOffsets ? 4 : 2));
    for (const std::size_t offset : offsets) {
        if (tables.longOffsets)
            putU32(tables.loca, offset);
        else
            putU16(tables.loca, unsigned(offset / 2));
    }
    return tables;
}

}  // namespace velmo::formats::sfnt
