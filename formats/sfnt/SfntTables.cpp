#include "formats/sfnt/SfntTables.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "charsets/TextCodes.h"
#include "formats/sfnt/BigEndian.h"
#include "glyphs/FormatError.h"

namespace velmo::formats::sfnt {

namespace {

using font::CellSize;

// A glyph's ink in font units, y up from the baseline; all zero for a blank glyph.
struct Box : InkBox {
    bool empty = true;
};

Box boxOf(const SfntGlyph& glyph, int baseline) {
    const InkExtent ink = InkExtentOf(glyph.rows);
    return {InkBoxOf(ink, baseline, UnitsPerPixel), ink.rows == 0};
}

}  // namespace

// What the tables tell of the glyphs as a whole, and each glyph's left side bearing.
struct TableFacts {
    const SfntGlyphs& chosen;
    std::vector<std::int16_t> leftBearings;  // each glyph's box's left edge (hmtx's lsb)
    Box fontBox;
    // hhea's: the least left and right side bearings and the greatest right edge of the boxes.
    int minLeft = 0, minRight = 0, maxExtent = 0;
    int ascender = 0, descender = 0;  // font units, the descender negative
    int widest = 0;
    bool oneWidth = true;
    unsigned firstCode = 0xFFFF, lastCode = 0;

    explicit TableFacts(const SfntGlyphs& glyphs) : chosen(glyphs) {
        ascender = glyphs.baseline * UnitsPerPixel;
        descender = (glyphs.baseline - CellSize) * UnitsPerPixel;
        oneWidth = glyphs.oneWidth();
        bool any = false;
        leftBearings.reserve(glyphs.glyphs.size());
        for (std::size_t i = 0; i < glyphs.glyphs.size(); ++i) {
            const SfntGlyph& glyph = glyphs.glyphs[i];
            const Box box = boxOf(glyph, glyphs.baseline);
            leftBearings.push_back(std::int16_t(box.xMin));
            widest = std::max(widest, advance(i));
            if (i > 0) {
                firstCode = std::min(firstCode, glyph.code);
                lastCode = std::max(lastCode, glyph.code);
            }
            if (box.empty) continue;
            const int right = advance(i) - box.xMax;
            minLeft = any ? std::min(minLeft, box.xMin) : box.xMin;
            minRight = any ? std::min(minRight, right) : right;
            maxExtent = std::max(maxExtent, box.xMax);
            fontBox =
                any ? Box{{std::min(fontBox.xMin, box.xMin), std::min(fontBox.yMin, box.yMin),
                           std::max(fontBox.xMax, box.xMax), std::max(fontBox.yMax, box.yMax)},
                          false}
                    : box;
            any = true;
        }
        if (firstCode > lastCode) firstCode = lastCode = 0;
    }
    int advance(std::size_t glyph) const { return chosen.glyphs[glyph].columns * UnitsPerPixel; }
    std::size_t count() const { return chosen.glyphs.size(); }
};

namespace {

TableBytes head(const TableFacts& facts, const std::optional<OutlineFacts>& outlines) {
    BigEndian t;
    t.u32(0x00010000);  // version
    t.u32(0x00010000);  // fontRevision 1.0
    t.u32(0);           // checkSumAdjustment, set as the font is assembled
    t.u32(0x5F0F3CF5);  // magicNumber
    // The baseline at y 0, the left side bearing at x 0, sizes in whole pixels.
    t.u16(0x000B);
    t.u16(UnitsPerEm);
    // No dates, so that the same font writes the same bytes.
    t.zeros(16);
    t.i16(facts.fontBox.xMin);
    t.i16(facts.fontBox.yMin);
    t.i16(facts.fontBox.xMax);
    t.i16(facts.fontBox.yMax);
    t.u16(facts.chosen.bold ? 1 : 0);  // macStyle: bold
    t.u16(CellSize);                   // lowestRecPPEM
    t.i16(2);                          // fontDirectionHint
    t.i16(outlines && outlines->longOffsets ? 1 : 0);
    t.i16(0);  // glyphDataFormat
    return t.take();
}

TableBytes hhea(const TableFacts& facts) {
    BigEndian t;
    t.u32(0x00010000);
    t.i16(facts.ascender);
    t.i16(facts.descender);
    t.i16(0);  // lineGap
    t.u16(facts.widest);
    t.i16(facts.minLeft);
    t.i16(facts.minRight);
    t.i16(facts.maxExtent);
    t.i16(1);  // caretSlopeRise: upright
    t.i16(0);
    t.i16(0);
    t.zeros(8);
    t.i16(0);  // metricDataFormat
    t.u16(unsigned(facts.count()));
    return t.take();
}

TableBytes hmtx(const TableFacts& facts) {
    BigEndian t;
    std::uint8_t* out = t.extend(4 * facts.count());
    for (std::size_t i = 0; i < facts.count(); ++i) {
        const auto advance = unsigned(facts.advance(i));
        const auto left = unsigned(std::uint16_t(facts.leftBearings[i]));
        *out++ = std::uint8_t(advance >> 8);
        *out++ = std::uint8_t(advance);
        *out++ = std::uint8_t(left >> 8);
        *out++ = std::uint8_t(left);
    }
    return t.take();
}

TableBytes maxp(const TableFacts& facts, const std::optional<OutlineFacts>& outlines) {
    BigEndian t;
    t.u32(outlines ? 0x00010000 : 0x00005000);
    t.u16(unsigned(facts.count()));
    if (!outlines) return t.take();
    t.u16(outlines->maxPoints);
    t.u16(outlines->maxContours);
    t.u16(0);        // maxCompositePoints
    t.u16(0);        // maxCompositeContours
    t.u16(2);        // maxZones: no twilight points, but the usual count
    t.zeros(2 * 4);  // no twilight points, storage, functions or instruction definitions
    t.u16(1);        // maxStackElements: the one value the control program pushes
    t.zeros(2 * 3);  // no glyph instructions or components
    return t.take();
}

TableBytes os2(const TableFacts& facts) {
    long sum = 0;
    for (std::size_t i = 0; i < facts.count(); ++i) sum += facts.advance(i);
    const int average = int((sum + long(facts.count()) / 2) / long(facts.count()));
    BigEndian t;
    t.u16(4);  // version
    t.i16(average);
    t.u16(facts.chosen.bold ? 700 : 400);  // usWeightClass
    t.u16(5);                              // usWidthClass: medium
    t.u16(0);                              // fsType: installable
    // Sub- and superscripts of half the em, strikeout a pixel a third up the ascent.
    const int half = UnitsPerEm / 2;
    for (const int value : {half, half, 0, UnitsPerPixel * 2, half, half, 0, facts.ascender / 2})
        t.i16(value);
    t.i16(UnitsPerPixel);
    t.i16(facts.ascender / 3);
    t.i16(0);  // sFamilyClass
    // PANOSE: Latin text, proportion 9, monospaced; the rest any.
    const std::uint8_t panose[10] = {2, 0, 0, 9, 0, 0, 0, 0, 0, 0};
    for (const std::uint8_t value : panose) t.u8(value);
    t.zeros(16);  // ulUnicodeRange1 to 4
    t.tag("    ");
    t.u16((facts.chosen.bold ? 0x0020 : 0x0040) |
          0x0080);  // fsSelection: BOLD or REGULAR, USE_TYPO_METRICS
    t.u16(facts.firstCode);
    t.u16(facts.lastCode);
    t.i16(facts.ascender);
    t.i16(facts.descender);
    t.i16(0);  // sTypoLineGap
    t.u16(std::max(facts.ascender, facts.fontBox.yMax));
    t.u16(std::max(-facts.descender, -facts.fontBox.yMin));
    t.zeros(8);  // ulCodePageRange1 and 2
    t.i16(0);    // sxHeight
    t.i16(0);    // sCapHeight
    t.u16(0);    // usDefaultChar
    t.u16(' ');  // usBreakChar
    t.u16(1);    // usMaxContext
    return t.take();
}

std::u16string utf16Of(const std::string& text) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto point = charsets::NextCodePoint(text, at);
        if (!point) throw glyphs::FormatError("the family name is not UTF-8: " + text);
        if (*point < 0x10000) {
            out += char16_t(*point);
        } else {
            const char32_t above = *point - 0x10000;
            out += char16_t(0xD800 + (above >> 10));
            out += char16_t(0xDC00 + (above & 0x3FF));
        }
    }
    return out;
}

// A PostScript name: printable ASCII but the delimiters, 63 characters at most.
std::string postScriptNameOf(const std::string& family) {
    std::string name;
    for (const char c : family)
        if (c > 32 && c < 127 && !std::strchr("[](){}<>/%", c) && name.size() < 63) name += c;
    return name.empty() ? "Font" : name;
}

TableBytes name(const std::string& family, bool bold) {
    const std::string full = bold ? family + " Bold" : family;
    const std::string names[] = {
        family,                                              // 1: family
        bold ? "Bold" : "Regular",                           // 2: subfamily
        "velmo-font: " + full,                               // 3: unique identifier
        full,                                                // 4: full name
        "Version 1.0",                                       // 5
        postScriptNameOf(bold ? family + "-Bold" : family),  // 6: PostScript name
    };
    const std::size_t count = std::size(names);
    BigEndian records, strings;
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string text = utf16Of(names[i]);
        records.u16(3);       // Windows
        records.u16(1);       // Unicode BMP
        records.u16(0x0409);  // English
        records.u16(unsigned(i + 1));
        records.u16(unsigned(2 * text.size()));
        records.u16(unsigned(strings.size()));
        for (const char16_t c : text) strings.u16(c);
    }
    BigEndian t;
    t.u16(0);
    t.u16(unsigned(count));
    t.u16(unsigned(6 + records.size()));
    t.append(records.bytes());
    t.append(strings.bytes());
    return t.take();
}

TableBytes post(const TableFacts& facts) {
    BigEndian t;
    t.u32(0x00030000);  // format 3: no glyph names
    t.u32(0);           // italicAngle
    t.i16(-UnitsPerPixel / 2);
    t.i16(UnitsPerPixel);
    t.u32(facts.oneWidth ? 1 : 0);
    t.zeros(16);
    return t.take();
}

// The runs of consecutive codes, each of consecutive glyphs as the glyphs follow code order.
struct Run {
    unsigned first, last, glyph;
};

std::vector<Run> runsOf(const SfntGlyphs& chosen) {
    std::vector<Run> runs;
    for (std::size_t i = 1; i < chosen.glyphs.size(); ++i) {
        const unsigned code = chosen.glyphs[i].code;
        if (!runs.empty() && runs.back().last + 1 == code)
            runs.back().last = code;
        else
            runs.push_back({code, code, unsigned(i)});
    }
    return runs;
}

// Format 4 keeps its length in 16 bits: this many segments at most, the last of them 0xFFFF's.
constexpr std::size_t MaxFormat4Segments = (0xFFFF - 16) / 8;

TableBytes format4(const std::vector<Run>& runs) {
    const unsigned segments = unsigned(runs.size() + 1);
    unsigned power = 1, log = 0;
    while (power * 2 <= segments) power *= 2, ++log;
    BigEndian t;
    t.u16(4);
    t.u16(16 + 8 * segments);
    t.u16(0);  // language
    t.u16(2 * segments);
    t.u16(2 * power);
    t.u16(log);
    t.u16(2 * (segments - power));
    for (const Run& run : runs) t.u16(run.last);
    t.u16(0xFFFF);
    t.u16(0);  // reservedPad
    for (const Run& run : runs) t.u16(run.first);
    t.u16(0xFFFF);
    for (const Run& run : runs) t.u16((run.glyph - run.first) & 0xFFFFu);
    t.u16(1);
    t.zeros(2 * segments);  // idRangeOffset: none, each segment maps by its delta
    return t.take();
}

TableBytes format12(const std::vector<Run>& runs) {
    BigEndian t;
    t.u16(12);
    t.u16(0);
    t.u32(std::uint32_t(16 + 12 * runs.size()));
    t.u32(0);  // language
    t.u32(std::uint32_t(runs.size()));
    for (const Run& run : runs) {
        t.u32(run.first);
        t.u32(run.last);
        t.u32(run.glyph);
    }
    return t.take();
}

// A (3,1) format 4 subtable; a font whose codes break into more runs than format 4 can hold
// (every other code, say) gets a (3,10) format 12 one instead, which FreeType and HarfBuzz read
// the same.
TableBytes cmap(const SfntGlyphs& chosen) {
    const std::vector<Run> runs = runsOf(chosen);
    const bool fits = runs.size() + 1 <= MaxFormat4Segments;
    BigEndian t;
    t.u16(0);
    t.u16(1);
    t.u16(3);
    t.u16(fits ? 1 : 10);
    t.u32(12);
    t.append(fits ? format4(runs) : format12(runs));
    return t.take();
}

// The runs of consecutive glyphs of one width, each an index subtable of the strike.
struct WidthRun {
    unsigned first, last;
    int columns;
};

std::vector<WidthRun> widthRunsOf(const SfntGlyphs& chosen) {
    std::vector<WidthRun> runs;
    for (std::size_t i = 0; i < chosen.glyphs.size(); ++i) {
        const int columns = chosen.glyphs[i].columns;
        if (!runs.empty() && runs.back().columns == columns)
            runs.back().last = unsigned(i);
        else
            runs.push_back({unsigned(i), unsigned(i), columns});
    }
    return runs;
}

void lineMetrics(BigEndian& t, int ascent, int descent, int widest) {
    t.i8(ascent);
    t.i8(-descent);
    t.u8(unsigned(widest));
    t.i8(1);  // caretSlopeNumerator: upright
    t.i8(0);
    t.i8(0);  // caretOffset
    t.i8(0);  // minOriginSB
    t.i8(0);  // minAdvanceSB
    t.i8(ascent);
    t.i8(-descent);
    t.zeros(2);
}

constexpr std::size_t LargeStrikeBytes = std::size_t(1) << 20, LargePageBytes = std::size_t(2)
                                                                                << 20;

// The strike: index format 2 (one size and metrics for a run of glyphs) over image format 5
// (the bits alone), each glyph its whole cell, 8 or 16 columns by 16 rows.
void strike(const SfntGlyphs& chosen, std::vector<SfntTable>& tables) {
    const int ascent = chosen.baseline, descent = CellSize - chosen.baseline;
    const std::vector<WidthRun> runs = widthRunsOf(chosen);
    BigEndian data;
    std::size_t imageBytes = 4;
    for (const WidthRun& run : runs)
        imageBytes +=
            std::size_t(run.last - run.first + 1) * std::size_t(run.columns / 8 * CellSize);
    // A whole font's strike of a megabyte or two, in one large page.
    data.reserve(imageBytes >= LargeStrikeBytes ? std::max(imageBytes, LargePageBytes)
                                                : imageBytes);
    data.u32(0x00020000);
    BigEndian array, subtables;
    const std::uint32_t arraySize = std::uint32_t(8 * runs.size());
    int widest = 0;
    for (const WidthRun& run : runs) {
        widest = std::max(widest, run.columns);
        array.u16(run.first);
        array.u16(run.last);
        array.u32(std::uint32_t(arraySize + subtables.size()));
        const unsigned imageSize = unsigned(run.columns / 8 * CellSize);
        subtables.u16(2);  // indexFormat
        subtables.u16(5);  // imageFormat
        subtables.u32(std::uint32_t(data.size()));
        subtables.u32(imageSize);
        subtables.u8(CellSize);  // height
        subtables.u8(unsigned(run.columns));
        subtables.i8(0);  // horiBearingX
        subtables.i8(ascent);
        subtables.u8(unsigned(run.columns));  // horiAdvance
        subtables.i8(-run.columns / 2);       // vertBearingX
        subtables.i8(0);
        subtables.u8(CellSize);  // vertAdvance
        std::uint8_t* out = data.extend(std::size_t(run.last - run.first + 1) * imageSize);
        for (unsigned glyph = run.first; glyph <= run.last; ++glyph) {
            const font::RowMask(&rows)[CellSize] = chosen.glyphs[glyph].rows;
            if (run.columns == CellSize)
                for (const font::RowMask row : rows) {
                    *out++ = std::uint8_t(row >> 8);
                    *out++ = std::uint8_t(row & 0xFFu);
                }
            else
                for (const font::RowMask row : rows) *out++ = std::uint8_t(row >> 8);
        }
    }
    constexpr std::uint32_t HeaderSize = 8, SizeRecord = 48;
    BigEndian index;
    index.u32(0x00020000);
    index.u32(1);  // numSizes
    index.u32(HeaderSize + SizeRecord);
    index.u32(std::uint32_t(array.size() + subtables.size()));
    index.u32(std::uint32_t(runs.size()));
    index.u32(0);  // colorRef
    lineMetrics(index, ascent, descent, widest);
    lineMetrics(index, widest / 2, widest / 2, CellSize);
    index.u16(0);
    index.u16(unsigned(chosen.glyphs.size() - 1));
    index.u8(CellSize);  // ppemX
    index.u8(CellSize);  // ppemY
    index.u8(1);         // bitDepth
    index.i8(1);         // flags: horizontal
    index.append(array.bytes());
    index.append(subtables.bytes());
    tables.push_back({"EBLC", index.take()});
    tables.push_back({"EBDT", data.take()});
}

}  // namespace

SfntTableMaker::SfntTableMaker(const SfntGlyphs& glyphs, const std::string& family)
    : facts_(std::make_unique<TableFacts>(glyphs)) {
    const TableFacts& facts = *facts_;
    tables_.push_back({"hhea", hhea(facts)});
    tables_.push_back({"hmtx", hmtx(facts)});
    tables_.push_back({"OS/2", os2(facts)});
    tables_.push_back({"name", name(family, glyphs.bold)});
    tables_.push_back({"post", post(facts)});
    tables_.push_back({"cmap", cmap(glyphs)});
    strike(glyphs, tables_);
}

SfntTableMaker::SfntTableMaker(SfntTableMaker&&) noexcept = default;
SfntTableMaker& SfntTableMaker::operator=(SfntTableMaker&&) noexcept = default;
SfntTableMaker::~SfntTableMaker() = default;

std::vector<SfntTable> SfntTableMaker::finish(const std::optional<OutlineFacts>& outlines) && {
    tables_.push_back({"head", head(*facts_, outlines)});
    tables_.push_back({"maxp", maxp(*facts_, outlines)});
    // FreeType hints a TrueType font without any instructions with its auto-hinter, which moves
    // the corners off the pixels they lie on; a control program of one no-op (push 0, pop) keeps
    // it to the TrueType hinter, which leaves them on the grid.
    if (outlines) tables_.push_back({"prep", {0xB0, 0x00, 0x21}});
    return std::move(tables_);
}

std::vector<SfntTable> SfntTables(const SfntGlyphs& glyphs, const std::string& family,
                                  const std::optional<OutlineFacts>& outlines) {
    return SfntTableMaker(glyphs, family).finish(outlines);
}

std::string FamilyOf(const std::optional<std::string>& given, const std::string& source,
                     const std::string& path) {
    if (given) return *given;
    if (!source.empty()) return source;
    std::string stem = path.substr(path.find_last_of('/') + 1);
    const auto dot = stem.find('.');
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    return stem.empty() ? "Font" : stem;
}

}  // namespace velmo::formats::sfnt
