/*
 * Opens fonts through FreeType and chooses the strike or pixel size they are read at, so that
 * their glyphs fit the 16-row cell. NewLibrary and OpenFace wrap FreeType's handles in owners that
 * release them. Errors are turned into words, with a note where they mean a damaged file. Bitmap
 * faces pick a strike by the requested size or by height. Outline faces take the requested size,
 * else the largest whose rounded ascender and descender fit 16 rows, found by setting sizes in
 * turn, which leaves the face at the size AscentOf then reads.
 */
#include "formats/freetype/FreeTypeFace.h"

#include <algorithm>

#include "font/AtlasGeometry.h"
#include "formats/freetype/FreeTypeErrors.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <vector>

namespace velmo::formats::freetype {

namespace {

// The largest outline size tried for the default: far above any that fits 16 rows.
constexpr int LargestDefaultSize = 64;

// Rounds the strike's 26.6 fixed-point ppem to the nearest pixel: 16.5 px is 1056, plus 32 is
// 1088, shifted down to 17.
int ppemOf(const FT_Bitmap_Size& size) {
    return int((size.y_ppem + 32) >> 6);
}

// Counts rows from the ascender rounded up to the descender rounded down, both in 26.6: an
// ascender of 909 (14.2 px) and a descender of -224 (-3.5 px) give 15 - (-4) = 19 rows.
int rowsOfSize(FT_Face face) {
    const FT_Size_Metrics& metrics = face->size->metrics;
    return int(((metrics.ascender + 63) >> 6) - (metrics.descender >> 6));
}

// The largest outline size whose ascender-to-descender height fits 16 rows, the face left at it;
// 0 where none does. That height grows with the size, so the search starts where the design
// metrics put it and steps from there, each step setting the size (which runs the font's
// hinting program) once.
int largestByMetrics(FT_Face face) {
    // A size fits only where FreeType accepts it and its rows are at most the cell's; each call
    // leaves the face at the size it tried.
    const auto fits = [&](int pixels) {
        return FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) == 0 &&
               rowsOfSize(face) <= font::CellSize;
    };
    // The first guess scales the cell by the em over the design height: 1000 units per em with
    // ascender 880 and descender -120 start at 16 px, a height of 1200 starts at 13, and a face
    // with no height starts at 16.
    const long height = long(face->ascender) - long(face->descender);
    int pixels = height > 0 ? int(std::clamp(long(font::CellSize) * face->units_per_EM / height, 1L,
                                             long(LargestDefaultSize)))
                            : font::CellSize;
    // Climbs while the next size also fits, else steps down to the first size that does.
    if (fits(pixels)) {
        while (pixels < LargestDefaultSize && fits(pixels + 1)) ++pixels;
    } else {
        do --pixels;
        while (pixels > 0 && !fits(pixels));
        // Not even 1 px fits.
        if (pixels == 0) return 0;
    }
    // The size is set again, as the last trial may have been a larger size that did not fit.
    return FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) == 0 ? pixels : 0;
}

}  // namespace

std::string Reason(FT_Error error) {
    std::string text = FreeTypeErrorText(error);
    // These codes mean the data ran short or a table is broken, so the text adds that the file is
    // damaged.
    switch (error) {
        case FT_Err_Invalid_Stream_Operation:
        case FT_Err_Invalid_Stream_Read:
        case FT_Err_Invalid_Stream_Seek:
        case FT_Err_Invalid_Table:
        case FT_Err_Invalid_Offset:
        case FT_Err_Invalid_Frame_Read:
        case FT_Err_Table_Missing:
            text += "; the file is damaged or cut short";
            break;
        default:
            break;
    }
    return text;
}

Library NewLibrary() {
    FT_Library library = nullptr;
    // Failing to start FreeType aborts the reading as a format error.
    if (const FT_Error error = FT_Init_FreeType(&library))
        throw glyphs::FormatError("FreeType cannot start: " + FreeTypeErrorText(error));
    return Library(library);
}

FT_Error OpenFace(FT_Library library, std::string_view bytes, long index, Face& face) {
    FT_Face opened = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           FT_Long(bytes.size()), index, &opened);
    // On failure the owner holds nothing rather than a half-opened face.
    face.reset(error ? nullptr : opened);
    return error;
}

FreeTypeOptions OwnOptions(const ReadOptions& options) {
    FreeTypeOptions own;
    // The face of a collection defaults to the first; hinting stays on unless --no-hinting is
    // given.
    own.face = options.own.integer("--face").value_or(0);
    own.size = options.own.integer("--size");
    own.wideSize = options.own.integer("--wide-size");
    own.threshold = options.own.integer("--threshold");
    own.hinting = !options.own.flag("--no-hinting");
    return own;
}

std::string SizesOf(FT_Face face) {
    std::string list;
    // Joins the heights with commas; with no strikes the text is just " px".
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        list += (i ? ", " : "") + std::to_string(face->available_sizes[i].height);
    return list + " px";
}

int ChooseStrike(FT_Face face, const FreeTypeOptions& options) {
    if (face->num_fixed_sizes <= 0) throw glyphs::FormatError("a bitmap font without strikes");
    int chosen = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& size = face->available_sizes[i];
        // A requested size matches a strike's height or its rounded ppem, and the first match
        // wins; otherwise the tallest strike at most 16 rows high is kept, the earlier one on
        // equal heights.
        if (options.size ? (size.height == *options.size || ppemOf(size) == *options.size)
                         : size.height <= font::CellSize &&
                               (chosen < 0 || size.height > face->available_sizes[chosen].height))
            chosen = i;
        if (options.size && chosen >= 0) break;
    }
    if (chosen >= 0) return chosen;
    if (options.size)
        throw glyphs::FormatError("no strike of " + std::to_string(*options.size) +
                                  " px; the font has " + SizesOf(face));
    // Every strike says it is taller than the cell, as many 16-dot fonts say of their 16 x 16
    // glyphs (an ascent of 14 and a descent of 4): the smallest is read, and its glyphs placed
    // as they fit, as a BDF's are.
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if (chosen < 0 || face->available_sizes[i].height < face->available_sizes[chosen].height)
            chosen = i;
    return chosen;
}

std::optional<int> WholeCellStrike(FT_Face face) {
    FT_ULong length = 0;
    // Without strikes or an EBLC table there is nothing to check; the first call, with no buffer,
    // only asks for the table's length.
    if (face->num_fixed_sizes <= 0 || FT_Load_Sfnt_Table(face, TTAG_EBLC, 0, nullptr, &length))
        return std::nullopt;
    std::vector<unsigned char> t(length);
    if (FT_Load_Sfnt_Table(face, TTAG_EBLC, 0, t.data(), &length)) return std::nullopt;
    const auto u16 = [&](std::size_t at) { return unsigned(t[at] << 8 | t[at + 1]); };
    const auto u32 = [&](std::size_t at) { return std::size_t(u16(at)) << 16 | u16(at + 2); };
    constexpr std::size_t SizeRecord = 48;
    // Below the 8-byte header the count of sizes cannot be read.
    if (length < 8) return std::nullopt;
    const std::size_t sizes = u32(4);
    // Each 48-byte size record is read only where it lies wholly inside the table.
    for (std::size_t i = 0; i < sizes && 8 + (i + 1) * SizeRecord <= length; ++i) {
        const std::size_t at = 8 + i * SizeRecord;
        const std::size_t array = u32(at), subtables = u32(at + 8);
        // The offsets follow the EBLC size record: ppemY at 45 must be 16, the bit depth at 46
        // must be 1, and the start and end glyph indices at 40 and 42 must span glyph 0 to the
        // last; the subtable array, 8 bytes an entry, must lie within the table, the division
        // keeping that check from overflowing.
        if (t[at + 45] != font::CellSize || t[at + 46] != 1 || u16(at + 40) != 0 ||
            long(u16(at + 42)) + 1 != face->num_glyphs || array > length ||
            subtables > (length - array) / 8)
            continue;
        // The subtables' glyphs, one run each, counted; a strike of every glyph counts them all.
        long held = 0;
        // Each array entry begins with its first and last glyph index, so a run from 0 to 9 counts
        // 10.
        for (std::size_t k = 0; k < subtables; ++k)
            held += long(u16(array + 8 * k + 2)) - long(u16(array + 8 * k)) + 1;
        if (held != face->num_glyphs) continue;
        // The index returned is that of the first of FreeType's strikes whose 26.6 ppem is 16 px,
        // not the record's place in the table.
        for (int index = 0; index < face->num_fixed_sizes; ++index)
            if (face->available_sizes[index].y_ppem == font::CellSize * 64) return index;
    }
    return std::nullopt;
}

int AscentOf(FT_Face face) {
    // Rounded up, so an ascender of 13.1 px gives 14.
    return int((face->size->metrics.ascender + 63) >> 6);
}

int ChooseOutlineSize(FT_Face face, const FreeTypeOptions& options, glyphs::ReadReport& report) {
    if (options.size) {
        // A requested size is set as given, with no check that it fits the cell.
        if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, FT_UInt(*options.size)))
            throw glyphs::FormatError("cannot be set to " + std::to_string(*options.size) +
                                      " px: " + Reason(error));
        return *options.size;
    }
    // A result of zero means no size fits, and the reading stops, asking for --size.
    if (const int pixels = largestByMetrics(face)) {
        report.notes.push_back("rendered at " + std::to_string(pixels) +
                               " px, the largest size whose ascent and descent fit 16 rows"
                               " (--size sets it)");
        return pixels;
    }
    throw glyphs::FormatError("no size fits its ascent and descent into 16 rows; give --size");
}

int MetricSize(FT_Face face) {
    // Falls back to the cell's 16 px where no size fits.
    if (const int pixels = largestByMetrics(face)) return pixels;
    return font::CellSize;
}

}  // namespace velmo::formats::freetype
