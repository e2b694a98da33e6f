/*
 * Finds the box, in font units, that a face's ideographs are drawn in, and the cell rows its
 * centre falls between. IdeographicEmBox tries the BASE table's ideographic baselines first, read
 * by EmBoxOfBase through a Table that checks every offset the font supplies. Next come OS/2's
 * typographic ascender and descender, taken only when they span about an em and are centred with
 * the ink. Last comes the median ink box of a sample of glyphs. Each candidate must pass
 * plausible. RowsOfTheEmBox turns a box's centre into the two pixel rows nearest it at a given
 * size.
 */
#include "formats/freetype/FreeTypeEmBox.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace velmo::formats::freetype {

namespace {

// The big-endian fields of a table, read only where they lie inside it.
class Table {
  public:
    // No read goes past the span: a field lying partly outside gives nothing, so each offset taken
    // from the font is checked where it is used.
    explicit Table(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    std::optional<std::uint32_t> u16(std::size_t at) const {
        if (at + 2 > bytes_.size()) return std::nullopt;
        return std::uint32_t(bytes_[at]) << 8 | bytes_[at + 1];
    }
    std::optional<std::uint32_t> tag(std::size_t at) const {
        const auto high = u16(at), low = u16(at + 2);
        if (!high || !low) return std::nullopt;
        return *high << 16 | *low;
    }

  private:
    std::span<const unsigned char> bytes_;
};

// Packs a four-letter tag high byte first, the order Table::tag reads, so tags compare as plain
// numbers.
constexpr std::uint32_t tagOf(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// The offset of the BaseValues of the first of the scripts that has them, the scripts of
// full-width text first; none where no script has them.
std::optional<std::size_t> baseValuesOf(const Table& table, std::size_t scriptList) {
    // The script list is a count followed by 6-byte records: a tag and an offset from the list to
    // a Script table. That table's first field is the offset of its BaseValues.
    const auto count = table.u16(scriptList);
    if (!count) return std::nullopt;
    std::optional<std::size_t> chosen;
    int chosenRank = 0;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::size_t record = scriptList + 2 + 6 * std::size_t(i);
        const auto script = table.tag(record);
        const auto offset = table.u16(record + 4);
        // A truncated record or a zero offset rejects the whole table rather than skipping the
        // script.
        if (!script || !offset || *offset == 0) return std::nullopt;
        const auto values = table.u16(scriptList + *offset);
        if (!values) return std::nullopt;
        if (*values == 0) continue;
        const std::uint32_t preferred[] = {tagOf("hani"), tagOf("kana"), tagOf("hang"),
                                           tagOf("DFLT")};
        const auto at = std::find(std::begin(preferred), std::end(preferred), *script);
        // hani ranks 4, kana 3, hang 2, DFLT 1 and any other script 0. Only a strictly higher rank
        // replaces the choice, so among equal ranks the first script listed wins.
        const int rank = int(std::end(preferred) - at);  // 0 for a script of none of them
        if (!chosen || rank > chosenRank) {
            chosen = scriptList + *offset + *values;
            chosenRank = rank;
        }
    }
    return chosen;
}

}  // namespace

// The centre's height is measured in steps of 1/(2 em) row. With em 1000, 16 pixels and centre2()
// 760: at = 16000+12160 = 28160, lower = 14 and past = 160. As 160 <= 1000, row 14 is nearer and
// {14, 15} is returned. When past is exactly 0, both rows are the same.
BoxRows RowsOfTheEmBox(const EmBox& box, long unitsPerEm, int pixels) {
    // The row, 8 below the centre's height in pixels, in 1/(2 em) rows: twice the centre is in
    // whole units.
    const long em = unitsPerEm > 0 ? unitsPerEm : 1;
    const long at = 2 * em * 8 + box.centre2() * pixels;
    // Floor division for a negative at: with at -1 and em 1000, lower is -((1+1999)/2000) = -1,
    // not 0.
    const long lower = at >= 0 ? at / (2 * em) : -((-at + 2 * em - 1) / (2 * em));
    const long past = at - lower * 2 * em;
    if (past == 0) return {int(lower), int(lower)};
    return past <= em ? BoxRows{int(lower), int(lower + 1)} : BoxRows{int(lower + 1), int(lower)};
}

std::optional<EmBox> EmBoxOfBase(std::span<const unsigned char> base, long unitsPerEm) {
    const Table table(base);
    const auto major = table.u16(0), axis = table.u16(4);
    // Only a major version of 1 is read. The horizontal axis offset sits at byte 4, and zero means
    // the table has no such axis.
    if (!major || *major != 1 || !axis || *axis == 0) return std::nullopt;
    // An axis holds two offsets, both from the axis itself: the baseline tag list and the script
    // list.
    const auto tagList = table.u16(*axis), scriptList = table.u16(*axis + 2);
    if (!tagList || !scriptList || *tagList == 0 || *scriptList == 0) return std::nullopt;
    const auto tags = table.u16(*axis + *tagList);
    const auto values = baseValuesOf(table, *axis + *scriptList);
    if (!tags || !values) return std::nullopt;
    const auto coordinates = table.u16(*values + 2);
    if (!coordinates) return std::nullopt;
    std::optional<long> bottom, top;
    // Tags and coordinates are paired by index, and only as many pairs as both lists hold are
    // read.
    for (std::uint32_t i = 0; i < std::min(*tags, *coordinates); ++i) {
        const auto tag = table.tag(*axis + *tagList + 2 + 4 * std::size_t(i));
        const auto offset = table.u16(*values + 4 + 2 * std::size_t(i));
        if (!tag || !offset) return std::nullopt;
        const auto format = table.u16(*values + *offset);
        const auto coordinate = table.u16(*values + *offset + 2);
        // Coordinate formats 1 to 3 all begin with the format and a signed 16-bit coordinate, so
        // each is read the same way.
        if (!format || *format < 1 || *format > 3 || !coordinate) return std::nullopt;
        // Read as signed: 0xFF88 becomes -120.
        const long value = long(std::int16_t(std::uint16_t(*coordinate)));
        if (*tag == tagOf("ideo")) bottom = value;
        if (*tag == tagOf("idtp")) top = value;
    }
    if (!bottom) return std::nullopt;
    // Without an idtp baseline, the top is taken as one em above the ideo bottom.
    EmBox box{*bottom, top.value_or(*bottom + unitsPerEm), "its BASE table"};
    if (box.top <= box.bottom) return std::nullopt;
    return box;
}

namespace {

// The median of the bottoms and of the tops of the sample's ink, in font units.
std::optional<EmBox> inkOf(FT_Face face, const std::vector<FT_UInt>& sample) {
    std::vector<long> bottoms, tops;
    for (const FT_UInt glyph : sample) {
        // FT_LOAD_NO_SCALE keeps the outline in font units. Glyphs that fail to load, are not
        // outlines or have no points are skipped.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) continue;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
            continue;
        FT_BBox box{};
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        bottoms.push_back(long(box.yMin));
        tops.push_back(long(box.yMax));
    }
    if (bottoms.empty()) return std::nullopt;
    const auto median = [](std::vector<long>& values) {
        // With an even count this takes the upper middle value: index 2 of 4.
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const long bottom = median(bottoms), top = median(tops);
    if (top <= bottom) return std::nullopt;
    return EmBox{bottom, top, "the ink of its ideographs"};
}

std::vector<unsigned char> baseTableOf(FT_Face face) {
    FT_ULong length = 0;
    // The first call, with no buffer, only asks for the table's length.
    if (FT_Load_Sfnt_Table(face, TTAG_BASE, 0, nullptr, &length) != 0 || length == 0) return {};
    std::vector<unsigned char> bytes(length);
    if (FT_Load_Sfnt_Table(face, TTAG_BASE, 0, bytes.data(), &length) != 0) return {};
    return bytes;
}

// Whether a box can be one an em's ideographs are drawn in: from half an em to two high, its
// centre within an em of the baseline. A damaged or hostile font's is not laid on the cell.
bool plausible(const std::optional<EmBox>& box, long em) {
    if (!box) return false;
    const long height = box->top - box->bottom;
    // With em 1000 this means a height from 500 to 2000 and a doubled centre within ±2000, that
    // is, a centre within one em of the baseline.
    return 2 * height >= em && height <= 2 * em && std::abs(box->centre2()) <= 2 * em;
}

}  // namespace

std::optional<EmBox> IdeographicEmBox(FT_Face face, const std::vector<FT_UInt>& sample) {
    const long em = long(face->units_per_EM);
    if (em <= 0) return std::nullopt;
    if (const std::vector<unsigned char> base = baseTableOf(face); !base.empty())
        if (std::optional<EmBox> box = EmBoxOfBase(base, em); plausible(box, em)) return box;
    // The ink is measured before OS/2 is looked at, since it is both what the typographic box is
    // checked against and the last resort.
    const std::optional<EmBox> ink = inkOf(face, sample);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType sets version 0xFFFF when the face has no OS/2 table.
    if (os2 && os2->version != 0xFFFF) {
        const EmBox typo{long(os2->sTypoDescender), long(os2->sTypoAscender),
                         "OS/2's typographic ascender and descender"};
        const long height = typo.top - typo.bottom;
        // Centred within 1/32 em: the centres, doubled, within 1/16 em.
        const bool anEm = height > 0 && 16 * std::abs(height - em) <= em;
        // With no ink to compare against, the typographic box is judged only on its height and
        // plausibility.
        if (anEm && (!ink || 16 * std::abs(typo.centre2() - ink->centre2()) <= em) &&
            plausible(typo, em))
            return typo;
    }
    return plausible(ink, em) ? ink : std::nullopt;
}

}  // namespace velmo::formats::freetype
