#include "formats/freetype/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_WINFONTS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "charsets/Charsets.h"
#include "font/AtlasGeometry.h"
#include "font/CodeText.h"
#include "font/FreshPages.h"
#include "formats/freetype/FreeTypeErrors.h"
#include "formats/io/FontInput.h"
#include "glyphs/GlyphPlacement.h"

namespace velmo::formats {

namespace {

using font::LastCode;
// Below this many glyphs a second thread costs more than it saves.
constexpr std::size_t GlyphsWorthAThread = 4096;
// Glyphs a thread takes at a time, the threads taking turns: neighbouring codes cost alike.
constexpr std::size_t ChunkGlyphs = 256;
// The largest outline size tried for the default: far above any that fits 16 rows.
constexpr int LargestDefaultSize = 64;
// A glyph whose box at the size taken is larger than this either way (four cells) reaches no
// useful place in the cell, whatever the baseline or the cut: it is left out unrendered, so that
// what a glyph costs stays bounded however large a font declares it.
constexpr long LargestUsefulBox = 4 * font::CellSize;

std::string reason(FT_Error error) {
    std::string text = FreeTypeErrorText(error);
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

struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDone>;
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Face = std::unique_ptr<FT_FaceRec_, FaceDone>;

Library newLibrary() {
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library))
        throw glyphs::FormatError("FreeType cannot start: " + FreeTypeErrorText(error));
    return Library(library);
}

FT_Error openFace(FT_Library library, std::string_view bytes, long index, Face& face) {
    FT_Face opened = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           FT_Long(bytes.size()), index, &opened);
    face.reset(error ? nullptr : opened);
    return error;
}

// FreeType's own options, as its rows declare them.
struct FreeTypeOptions {
    int face = 0;                  // the face of a collection (.ttc, .otc, a .fon of several)
    std::optional<int> size;       // pixels per em of an outline face, the strike of a bitmap one
    std::optional<int> threshold;  // render anti-aliased, keep coverage of this (of 255) or more
    bool hinting = true;
};

FreeTypeOptions ownOptions(const ReadOptions& options) {
    return {options.own.integer("--face").value_or(0), options.own.integer("--size"),
            options.own.integer("--threshold"), !options.own.flag("--no-hinting")};
}

// How every glyph is loaded, the same in each thread's own face.
struct Rendering {
    long face = 0;
    int strike = -1;  // a bitmap face's strike; else the outline's pixels per em
    int pixels = 0;
    FT_Int32 loadFlags = 0;
    int threshold = 128;  // anti-aliased pixels kept at this coverage or more
};

FT_Error applySize(FT_Face face, const Rendering& rendering) {
    return rendering.strike >= 0 ? FT_Select_Size(face, rendering.strike)
                                 : FT_Set_Pixel_Sizes(face, 0, FT_UInt(rendering.pixels));
}

struct Entry {
    unsigned code;
    FT_UInt glyph;
};

// The glyphs as rendered, each in the slot of its entry; in fresh pages, as a whole font's
// take megabytes.
using Images = std::vector<glyphs::GlyphImage, font::FreshPageAllocator<glyphs::GlyphImage>>;

// What became of a glyph, and where its rows (MSB first) lie: in which thread's bytes, from where.
struct RowsAt {
    std::uint32_t offset = 0;
    std::uint8_t thread = 0;
    bool failed = false;
    bool tooLarge = false;
};

struct Failure {
    std::size_t glyph;  // the glyph's place in the list rendered
    std::string reason;
};

struct CodeFailure {
    unsigned code;
    std::string_view reason;
};

struct ThreadOutput {
    std::vector<std::uint8_t> bytes;
    std::string error;
    std::vector<Failure> failures;  // glyphs FreeType cannot load
    std::exception_ptr thrown;      // what stopped the thread, for the main thread to rethrow
};

FT_Render_Mode renderModeOf(FT_Int32 loadFlags) {
    const auto mode = FT_Render_Mode(FT_LOAD_TARGET_MODE(loadFlags));
    // As FT_LOAD_RENDER itself decides it.
    return mode == FT_RENDER_MODE_NORMAL && (loadFlags & FT_LOAD_MONOCHROME) ? FT_RENDER_MODE_MONO
                                                                             : mode;
}

// Loads a glyph into the face's slot and renders it there, unless its box at the face's size is
// larger than LargestUsefulBox either way: then tooLarge is set and nothing is rendered. Every
// size the reader renders at goes through here.
FT_Error loadBounded(FT_Face face, FT_UInt glyph, FT_Int32 loadFlags, bool& tooLarge) {
    tooLarge = false;
    if (const FT_Error error = FT_Load_Glyph(face, glyph, loadFlags & ~FT_LOAD_RENDER))
        return error;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        tooLarge = slot->bitmap.width > LargestUsefulBox || slot->bitmap.rows > LargestUsefulBox;
        return 0;
    }
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        // In 26.6 pixels, rounded out to whole ones.
        const auto floor = [](FT_Pos at) { return at >= 0 ? at / 64 : -((-at + 63) / 64); };
        const auto pixels = [&](FT_Pos from, FT_Pos to) { return -floor(-to) - floor(from); };
        tooLarge = pixels(box.xMin, box.xMax) > LargestUsefulBox ||
                   pixels(box.yMin, box.yMax) > LargestUsefulBox;
        if (tooLarge) return 0;
    }
    return (loadFlags & FT_LOAD_RENDER) ? FT_Render_Glyph(slot, renderModeOf(loadFlags)) : 0;
}

// Appends the slot's bitmap as MSB-first rows; false for a pixel mode that holds no coverage.
bool keepBitmap(const FT_Bitmap& bitmap, int threshold, std::vector<std::uint8_t>& bytes) {
    const int width = int(bitmap.width), rows = int(bitmap.rows);
    const std::size_t pitch = std::size_t(width + 7) / 8;
    const std::size_t start = bytes.size();
    bytes.resize(start + pitch * std::size_t(rows), 0);
    const int step = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* from =
            bitmap.buffer + std::ptrdiff_t(bitmap.pitch < 0 ? rows - 1 - row : row) * step;
        std::uint8_t* to = bytes.data() + start + std::size_t(row) * pitch;
        switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                // A row is a byte or two: a call to memmove for each would cost more.
                for (std::size_t i = 0; i < pitch; ++i) to[i] = from[i];
                break;
            case FT_PIXEL_MODE_GRAY:
                for (int column = 0; column < width; ++column)
                    if (from[column] >= threshold)
                        to[column / 8] |= std::uint8_t(0x80 >> (column % 8));
                break;
            case FT_PIXEL_MODE_BGRA:
                for (int column = 0; column < width; ++column)
                    if (from[4 * column + 3] >= threshold)
                        to[column / 8] |= std::uint8_t(0x80 >> (column % 8));
                break;
            default:
                return false;
        }
    }
    if (width % 8 != 0 && bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        for (int row = 0; row < rows; ++row)  // bits past the width are no pixels
            bytes[start + std::size_t(row) * pitch + pitch - 1] &=
                std::uint8_t(0xFF << (8 - width % 8));
    return true;
}

// Renders the chunks that fall to this thread, each glyph into its own slot of images and at.
// Each glyph is rendered once, with the first of the codes it serves for messages.
void renderTurns(FT_Face face, const Rendering& rendering, std::span<const Entry> glyphs,
                 int thread, int threads, Images& images, std::vector<RowsAt>& at,
                 ThreadOutput& output) {
    // Room for a 16 x 16 bitmap a glyph, so that the buffer seldom moves.
    constexpr std::size_t BytesPerGlyph = 32;
    output.bytes.reserve(glyphs.size() / std::size_t(threads) * BytesPerGlyph);
    for (std::size_t chunk = std::size_t(thread) * ChunkGlyphs; chunk < glyphs.size();
         chunk += std::size_t(threads) * ChunkGlyphs) {
        const std::size_t end = std::min(glyphs.size(), chunk + ChunkGlyphs);
        for (std::size_t i = chunk; i < end; ++i) {
            bool tooLarge = false;
            if (const FT_Error error =
                    loadBounded(face, glyphs[i].glyph, rendering.loadFlags, tooLarge)) {
                // One damaged glyph leaves the rest of the font as good as it was.
                at[i].failed = true;
                output.failures.push_back({i, reason(error)});
                continue;
            }
            if (tooLarge) {
                at[i].tooLarge = true;
                continue;
            }
            const FT_GlyphSlot slot = face->glyph;
            glyphs::GlyphImage& glyph = images[i];
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.bitmap.width = int(slot->bitmap.width);
            glyph.bitmap.height = int(slot->bitmap.rows);
            glyph.bitmap.pitch = std::size_t(glyph.bitmap.width + 7) / 8;
            glyph.advance = int((slot->advance.x + 32) >> 6);
            if (output.bytes.size() > UINT32_MAX) {
                output.error = "its glyphs take more memory than a font can";
                return;
            }
            at[i] = {std::uint32_t(output.bytes.size()), std::uint8_t(thread), false};
            if (slot->format != FT_GLYPH_FORMAT_BITMAP ||
                !keepBitmap(slot->bitmap, rendering.threshold, output.bytes)) {
                output.error = "the glyph of " + font::FormatCode(glyphs[i].code) +
                               " gives no bitmap of a kind read here";
                return;
            }
        }
    }
}

// The codes and glyphs of the face's charmap (the Unicode one where it has one), or its glyph
// indices as codes when it has no charmap, in the order of the codes. A charmap of a legacy
// character set has its codes mapped to Unicode by the mapper. Codes past U+FFFF are counted.
std::vector<Entry> entriesOf(FT_Face face, std::optional<charsets::CodeMapper>& mapper,
                             std::size_t& beyond) {
    std::vector<Entry> entries;
    if (!face->charmap) {
        for (FT_Long glyph = 0; glyph < face->num_glyphs && glyph <= FT_Long(LastCode); ++glyph)
            entries.push_back({unsigned(glyph), FT_UInt(glyph)});
        if (face->num_glyphs > FT_Long(LastCode) + 1)
            beyond = std::size_t(face->num_glyphs) - LastCode - 1;
        return entries;
    }
    FT_UInt glyph = 0;
    // FreeType gives the codes in rising order, as the mapper takes them.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        if (mapper) {
            if (const auto unicode = mapper->map(code > LastCode ? LastCode + 1 : unsigned(code)))
                entries.push_back({*unicode, glyph});
        } else if (code > LastCode) {
            ++beyond;
        } else {
            entries.push_back({unsigned(code), glyph});
        }
    }
    if (mapper)
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.code < b.code; });
    return entries;
}

std::string sizesOf(FT_Face face) {
    std::string list;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        list += (i ? ", " : "") + std::to_string(face->available_sizes[i].height);
    return list + " px";
}

int ppemOf(const FT_Bitmap_Size& size) {
    return int((size.y_ppem + 32) >> 6);
}

// The strike of a bitmap face: the one of options.size pixels, else the tallest that fits.
int chooseStrike(FT_Face face, const FreeTypeOptions& options) {
    if (face->num_fixed_sizes <= 0) throw glyphs::FormatError("a bitmap font without strikes");
    int chosen = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& size = face->available_sizes[i];
        if (options.size ? (size.height == *options.size || ppemOf(size) == *options.size)
                         : size.height <= font::CellSize &&
                               (chosen < 0 || size.height > face->available_sizes[chosen].height))
            chosen = i;
        if (options.size && chosen >= 0) break;
    }
    if (chosen >= 0) return chosen;
    if (options.size)
        throw glyphs::FormatError("no strike of " + std::to_string(*options.size) +
                                  " px; the font has " + sizesOf(face));
    throw glyphs::FormatError("no strike fits the 16 rows of a cell; the font has " +
                              sizesOf(face));
}

int rowsOfSize(FT_Face face) {
    const FT_Size_Metrics& metrics = face->size->metrics;
    return int(((metrics.ascender + 63) >> 6) - (metrics.descender >> 6));
}

int ascentOf(FT_Face face) {
    return int((face->size->metrics.ascender + 63) >> 6);
}

// The outline's size: options.size, else the largest whose ascender-to-descender height fits.
int chooseOutlineSize(FT_Face face, const FreeTypeOptions& options, glyphs::GlyphTable& table) {
    if (options.size) {
        if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, FT_UInt(*options.size)))
            throw glyphs::FormatError("cannot be set to " + std::to_string(*options.size) +
                                      " px: " + reason(error));
        return *options.size;
    }
    for (int pixels = LargestDefaultSize; pixels > 0; --pixels) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) continue;
        if (rowsOfSize(face) <= font::CellSize) {
            table.report.notes.push_back(
                "rendered at " + std::to_string(pixels) +
                " px, the largest size whose ascent and descent fit 16 rows"
                " (--size sets it)");
            return pixels;
        }
    }
    throw glyphs::FormatError("no size fits its ascent and descent into 16 rows; give --size");
}

std::string tagOf(FT_Encoding encoding) {
    std::string tag;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((unsigned(encoding) >> shift) & 0xFF);
        if (c > ' ' && c < 127) tag += c;
    }
    return tag;
}

// The character set the face names: a PCF's CHARSET_REGISTRY and CHARSET_ENCODING, else the
// last fields of its FONT name; a Windows font's header.
std::optional<charsets::Charset> charsetOf(FT_Face face) {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry)
        if (auto charset = charsets::CharsetOfRegistry(registry, encoding ? encoding : ""))
            return charset;
    BDF_PropertyRec fontName{};
    if (FT_Get_BDF_Property(face, "FONT", &fontName) == 0 &&
        fontName.type == BDF_PROPERTY_TYPE_ATOM && fontName.u.atom)
        if (auto charset = charsets::CharsetOfXlfd(fontName.u.atom)) return charset;
    FT_WinFNT_HeaderRec header{};
    if (FT_Get_WinFNT_Header(face, &header) == 0) return charsets::CharsetOfWindows(header.charset);
    return std::nullopt;
}

// Which codes the glyphs are read at.
struct CodesRead {
    std::optional<charsets::Charset> mapping;  // a legacy set whose codes become Unicode ones
    std::string what;                          // for info, when there is no mapping
};

// Takes the Unicode charmap, else the face's own one with the character set it names, which
// must map to Unicode; says which codes are read when the face names none. A Windows font's
// header goes first: a "Unicode" charmap of one is only its bytes taken as Latin-1.
CodesRead chooseCharmap(FT_Face face, glyphs::GlyphTable& table) {
    FT_WinFNT_HeaderRec header{};
    const bool windows = FT_Get_WinFNT_Header(face, &header) == 0;
    if (!windows && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) return {{}, "Unicode"};
    if (face->num_charmaps <= 0) {
        table.report.notes.push_back("glyphs read at glyph indices, no charmap");
        return {{}, "glyph indices, no charmap"};
    }
    FT_Set_Charmap(face, face->charmaps[0]);
    if (std::optional<charsets::Charset> charset = charsetOf(face)) {
        charsets::RequireMappable(*charset);
        if (charset->isUnicode()) return {{}, "Unicode"};
        return {std::move(charset), ""};
    }
    std::string tag = tagOf(face->charmap->encoding);
    const std::string what =
        "the font's own codes (" + (tag.empty() ? "unnamed" : tag) + "), no Unicode charmap";
    table.report.notes.push_back("glyphs read at " + what);
    return {{}, what};
}

// Glyphs that cannot be loaded are left out and said, with their first codes; a font none of
// whose glyphs load is refused.
void noteFailures(std::vector<CodeFailure>& failures, std::size_t glyphs,
                  glyphs::GlyphTable& table) {
    if (failures.empty()) return;
    std::sort(failures.begin(), failures.end(),
              [](const CodeFailure& a, const CodeFailure& b) { return a.code < b.code; });
    const CodeFailure& first = failures.front();
    if (failures.size() == glyphs)
        throw glyphs::FormatError("the glyph of " + font::FormatCode(first.code) +
                                  " cannot be loaded: " + std::string(first.reason) +
                                  ", nor any other");
    std::string codes;
    for (std::size_t i = 0; i < failures.size() && i < glyphs::ReportedCodes; ++i)
        codes += " " + font::FormatCode(failures[i].code);
    if (failures.size() > glyphs::ReportedCodes) codes += " ...";
    table.report.notes.push_back(
        std::to_string(failures.size()) + (failures.size() == 1 ? " glyph" : " glyphs") +
        " left out that FreeType cannot load (" + std::string(first.reason) + "):" + codes);
}

std::string renderingText(bool bitmap, const FreeTypeOptions& options) {
    if (bitmap) return "the strike's pixels as they are";
    std::string text = options.threshold
                           ? "anti-aliased, coverage " + std::to_string(*options.threshold) +
                                 " of 255 or more kept"
                           : std::string("monochrome");
    return text + (options.hinting ? ", hinted" : ", not hinted");
}

}  // namespace

bool LooksLikeSfnt(std::string_view start) {
    if (start.size() < 4) return false;
    const std::string_view tag = start.substr(0, 4);
    return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" ||
           tag == "ttcf" || tag == "wOFF" || tag == "wOF2";
}

bool LooksLikePcf(std::string_view start) {
    return start.substr(0, 4) == "\1fcp";
}

bool LooksLikeWinFnt(std::string_view start) {
    return start.substr(0, 2) == "MZ";
}

glyphs::GlyphTable ReadFreeType(std::string_view bytes, const ReadOptions& options) {
    const FreeTypeOptions own = ownOptions(options);
    const Library library = newLibrary();
    Face face;
    if (const FT_Error error = openFace(library.get(), bytes, 0, face))
        throw std::move(glyphs::FormatError("not a font FreeType can read: " + reason(error))
                            .asUnknownFormat(error == FT_Err_Unknown_File_Format));
    const long faces = face->num_faces;
    if (own.face < 0 || own.face >= faces)
        throw glyphs::FormatError(
            "no face " + std::to_string(own.face) + "; the file holds " + std::to_string(faces) +
            (faces == 1 ? " face (0)" : " faces (0 to " + std::to_string(faces - 1) + ")"));
    if (own.face > 0)
        if (const FT_Error error = openFace(library.get(), bytes, own.face, face))
            throw glyphs::FormatError("face " + std::to_string(own.face) +
                                      " cannot be read: " + reason(error));

    glyphs::GlyphTable table;
    auto& details = table.source.details;
    details.emplace_back(
        "faces",
        std::to_string(faces) +
            (faces > 1 ? " (reading " + std::to_string(own.face) + "; --face picks)" : ""));
    details.emplace_back("family",
                         std::string(face->family_name ? face->family_name : "?") +
                             (face->style_name ? " " + std::string(face->style_name) : ""));
    Rendering rendering;
    rendering.face = own.face;
    const bool bitmap = !FT_IS_SCALABLE(face.get());
    if (bitmap) {
        rendering.strike = chooseStrike(face.get(), own);
        if (const FT_Error error = FT_Select_Size(face.get(), rendering.strike))
            throw glyphs::FormatError("its strike cannot be read: " + reason(error));
        rendering.loadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
        rendering.threshold = own.threshold.value_or(128);
        details.emplace_back(
            "strikes", sizesOf(face.get()) + " (taking " +
                           std::to_string(face->available_sizes[rendering.strike].height) + " px)");
    } else {
        rendering.pixels = chooseOutlineSize(face.get(), own, table);
        FT_Int32 flags = FT_LOAD_RENDER;
        if (!own.hinting) flags |= FT_LOAD_NO_HINTING;
        if (own.threshold)
            flags |= FT_LOAD_TARGET_NORMAL;
        else
            flags |= own.hinting ? FT_LOAD_TARGET_MONO : FT_LOAD_MONOCHROME;
        rendering.loadFlags = flags;
        rendering.threshold = own.threshold.value_or(128);
        details.emplace_back("size", std::to_string(rendering.pixels) + " px per em" +
                                         (own.size ? "" : " (the largest that fits)"));
    }
    details.emplace_back("rendering", renderingText(bitmap, own));
    const CodesRead codes = chooseCharmap(face.get(), table);
    std::optional<charsets::CodeMapper> mapper;
    if (codes.mapping) mapper.emplace(*codes.mapping);
    std::size_t beyond = 0;
    const std::vector<Entry> entries = entriesOf(face.get(), mapper, beyond);
    if (mapper)
        mapper->report(table);
    else
        details.emplace_back("codes read", codes.what);
    const int ascent = ascentOf(face.get());
    details.emplace_back("ascent", std::to_string(ascent));

    if (entries.empty() && beyond == 0 && !(mapper && mapper->beyond > 0))
        throw glyphs::FormatError(mapper && mapper->unmapped > 0
                                      ? "no glyph's code in " + codes.mapping->name() +
                                            " has a Unicode code"
                                      : std::string("holds no glyph with a code"));

    // Each glyph once, however many codes share it: a font may map every code to one glyph.
    std::vector<Entry> glyphs = entries;
    std::sort(glyphs.begin(), glyphs.end(), [](const Entry& a, const Entry& b) {
        return a.glyph != b.glyph ? a.glyph < b.glyph : a.code < b.code;
    });
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end(),
                             [](const Entry& a, const Entry& b) { return a.glyph == b.glyph; }),
                 glyphs.end());
    const auto glyphOf = [&](const Entry& entry) {
        return std::size_t(
            std::lower_bound(glyphs.begin(), glyphs.end(), entry.glyph,
                             [](const Entry& a, FT_UInt glyph) { return a.glyph < glyph; }) -
            glyphs.begin());
    };

    // Each thread has a face of its own: a FreeType face serves one thread at a time.
    int threads =
        glyphs.size() >= GlyphsWorthAThread && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
    Images rendered(glyphs.size());
    std::vector<RowsAt> rowsAt(glyphs.size());
    std::vector<ThreadOutput> outputs(static_cast<std::size_t>(threads));
    {
        std::vector<std::thread> helpers;
        // Every helper is joined on every way out, a failure to start one included.
        struct JoinAll {
            std::vector<std::thread>& threads;
            ~JoinAll() {
                for (std::thread& thread : threads)
                    if (thread.joinable()) thread.join();
            }
        } joinAll{helpers};
        helpers.reserve(std::size_t(threads));
        for (int thread = 1; thread < threads; ++thread) try {
                helpers.emplace_back([&, thread] {
                    ThreadOutput& output = outputs[std::size_t(thread)];
                    try {
                        FT_Library own = nullptr;
                        if (FT_Init_FreeType(&own) != 0) {
                            output.error = "FreeType cannot start a second time";
                            return;
                        }
                        const Library library(own);
                        Face ownFace;
                        // Glyphs go by index, so the second face needs no charmap.
                        if (openFace(own, bytes, rendering.face, ownFace) != 0 ||
                            applySize(ownFace.get(), rendering) != 0) {
                            output.error = "its face cannot be opened a second time";
                            return;
                        }
                        renderTurns(ownFace.get(), rendering, glyphs, thread, threads, rendered,
                                    rowsAt, output);
                    } catch (...) {
                        output.thrown = std::current_exception();
                    }
                });
            } catch (const std::system_error&) {
                // No room for a second thread (its stack): this one renders every glyph.
                threads = 1;
                outputs.resize(1);
            }
        try {
            renderTurns(face.get(), rendering, glyphs, 0, threads, rendered, rowsAt, outputs[0]);
        } catch (...) {
            outputs[0].thrown = std::current_exception();
        }
    }
    for (const ThreadOutput& output : outputs)
        if (output.thrown) std::rethrow_exception(output.thrown);
    std::vector<std::string_view> failedBecause(glyphs.size());
    for (const ThreadOutput& output : outputs) {
        if (!output.error.empty()) throw glyphs::FormatError(output.error);
        for (const Failure& failure : output.failures)
            failedBecause[failure.glyph] = failure.reason;
    }

    // Each code its glyph's image; the rows are shared, never copied.
    Images images(entries.size());
    std::vector<CodeFailure> codesFailed;
    std::size_t kept = 0;
    bool anyInk = false, anyRendered = false;
    for (const Entry& entry : entries) {
        const std::size_t glyph = glyphOf(entry);
        const RowsAt& at = rowsAt[glyph];
        if (at.failed) {
            codesFailed.push_back({entry.code, failedBecause[glyph]});
            continue;
        }
        glyphs::GlyphImage& image = images[kept++] = rendered[glyph];
        image.code = entry.code;
        if (at.tooLarge) {
            image.tooLarge = true;
            continue;
        }
        anyRendered = true;
        image.bitmap.rows = outputs[at.thread].bytes.data() + at.offset;
        const std::size_t size = image.bitmap.pitch * std::size_t(image.bitmap.height);
        anyInk = anyInk || std::any_of(image.bitmap.rows, image.bitmap.rows + size,
                                       [](std::uint8_t b) { return b != 0; });
    }
    images.resize(kept);
    noteFailures(codesFailed, entries.size(), table);
    if (anyRendered && !anyInk)
        throw glyphs::FormatError(
            "no glyph has any ink at " +
            (bitmap ? "this strike" : std::to_string(rendering.pixels) + " px") +
            "; try a larger --size");
    table.source.glyphWidth = table.source.glyphHeight = 0;
    for (const glyphs::GlyphImage& image : images) {
        table.source.glyphWidth = std::max(table.source.glyphWidth, image.bitmap.width);
        table.source.glyphHeight = std::max(table.source.glyphHeight, image.bitmap.height);
    }
    glyphs::PlaceGlyphs(images, ascent, {options.baseline, options.shift, options.clip}, table);
    table.report.add(glyphs::ReadReport::Kind::BeyondLastCode, beyond);
    table.source.glyphCount = entries.size() + beyond +
                              (mapper ? mapper->unmapped + mapper->beyond + mapper->duplicates : 0);
    return table;
}

namespace {

glyphs::GlyphTable readFreeType(FontInput& input, const ReadOptions& options) {
    return ReadFreeType(input.whole(), options);
}

constexpr FormatOption ReadOwn[] = {
    {"--face", "N", "the face of a collection (.ttc, .otc, a .fon of several), from 0", 0, 65535},
    {"--size", "PX",
     "outline fonts: pixels per em (default: the largest whose ascent and\n"
     "descent fit 16 rows); bitmap fonts: the strike (default: the tallest that fits)",
     1, 256},
    {"--threshold", "N",
     "outline fonts: render anti-aliased and keep pixels of coverage N of\n"
     "255 or more (1 to 255; default: FreeType's monochrome rendering)",
     1, 255},
    {"--no-hinting", "", "outline fonts: render without hinting"},
};

constexpr std::string_view SfntNames[] = {"ttf", "otf"};
constexpr std::string_view SfntAliases[] = {"ttc",   "otc",      "otb",     "woff",
                                            "woff2", "truetype", "opentype"};
constexpr std::string_view SfntExtensions[] = {"ttf", "otf", "ttc", "otc", "otb", "woff", "woff2"};
constexpr std::string_view PcfNames[] = {"pcf"};
constexpr std::string_view WinFntNames[] = {"fon", "fnt"};

}  // namespace

// Read through FreeType: outlines rendered, bitmap strikes taken as they are.
extern const FormatRow SfntFormat = {
    .names = SfntNames,
    .aliases = SfntAliases,
    .extensions = SfntExtensions,
    .description = "TrueType/OpenType, outline or bitmap (.otb), collections (--face), WOFF/WOFF2",
    .looksLike = LooksLikeSfnt,
    .read = readFreeType,
    .readOptions = ReadOwn,
};
extern const FormatRow PcfFormat = {
    .names = PcfNames,
    .extensions = PcfNames,
    .description = "X11 PCF bitmap fonts",
    .looksLike = LooksLikePcf,
    .read = readFreeType,
    .readOptions = ReadOwn,
};
extern const FormatRow WinFntFormat = {
    .names = WinFntNames,
    .extensions = WinFntNames,
    .description = "Windows FON and FNT bitmap fonts",
    .looksLike = LooksLikeWinFnt,
    .read = readFreeType,
    .readOptions = ReadOwn,
};

}  // namespace velmo::formats
