#include "formats/freetype/FreeTypeRender.h"

#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <span>
#include <thread>

#include "font/AtlasGeometry.h"
#include "font/CodeText.h"
#include "formats/freetype/FreeTypeFace.h"
#include "formats/freetype/FreeTypeThreads.h"

namespace velmo::formats::freetype {

namespace {

// Glyphs a thread takes at a time, the next ones not yet taken: a thread that starts late, or
// whose glyphs cost more, takes fewer, so that no thread waits long for another at the end.
constexpr std::size_t ChunkGlyphs = 64;
// A glyph whose box at the size taken is larger than this either way (four cells) reaches no
// useful place in the cell, whatever the baseline or the cut: it is left out unrendered, so that
// what a glyph costs stays bounded however large a font declares it.
constexpr long LargestUsefulBox = 4 * font::CellSize;

// What became of a glyph, and where its rows (MSB first) lie in its chunk's bytes.
struct RowsAt {
    std::uint32_t offset = 0;
    bool failed = false;
    bool tooLarge = false;
    bool outline = false;  // drawn from an outline, so that it can be drawn again narrower
    bool reused = false;   // rendered already, its image taken as it is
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
FT_Error loadBounded(FT_Face face, FT_UInt glyph, FT_Int32 loadFlags, bool& tooLarge,
                     bool* outline = nullptr) {
    tooLarge = false;
    if (const FT_Error error = FT_Load_Glyph(face, glyph, loadFlags & ~FT_LOAD_RENDER))
        return error;
    const FT_GlyphSlot slot = face->glyph;
    if (outline) *outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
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

// What the glyphs of one chunk left: their rows, the glyphs FreeType cannot load (by their
// place in the list rendered) and, where one gives no bitmap read here, why the font cannot be
// read. Written by the thread that takes the chunk.
struct ChunkOutput {
    GlyphRows rows;
    std::vector<std::pair<std::size_t, std::string>> failures;
    std::string error;
};

// The glyphs rendered, each glyph once, with the first of the codes it serves: each in its own
// slot of images and at.
struct Slots {
    std::span<const Entry> glyphs;
    Images& images;
    std::vector<RowsAt>& at;
};

// Renders one glyph into its slot, its rows appended to bytes; false where it gives no bitmap
// of a kind read here (the chunk's error set).
bool renderOne(FT_Face face, const Rendering& rendering, const Slots& slots, std::size_t i,
               std::vector<std::uint8_t>& bytes, ChunkOutput& output) {
    RowsAt& at = slots.at[i];
    bool tooLarge = false;
    if (const FT_Error error =
            loadBounded(face, slots.glyphs[i].glyph, rendering.loadFlags, tooLarge, &at.outline)) {
        // One damaged glyph leaves the rest of the font as good as it was.
        at.failed = true;
        output.failures.emplace_back(i, Reason(error));
        return true;
    }
    at.tooLarge = tooLarge;
    if (tooLarge) return true;
    const FT_GlyphSlot slot = face->glyph;
    glyphs::GlyphImage& glyph = slots.images[i];
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.bitmap.width = int(slot->bitmap.width);
    glyph.bitmap.height = int(slot->bitmap.rows);
    glyph.bitmap.pitch = std::size_t(glyph.bitmap.width + 7) / 8;
    glyph.advance = int((slot->advance.x + 32) >> 6);
    at.offset = std::uint32_t(bytes.size());
    if (slot->format == FT_GLYPH_FORMAT_BITMAP &&
        keepBitmap(slot->bitmap, rendering.threshold, bytes))
        return true;
    output.error = "the glyph of " + font::FormatCode(slots.glyphs[i].code) +
                   " gives no bitmap of a kind read here";
    return false;
}

// Renders the glyphs of a chunk, each into its own slot; the chunk's rows, kept in its output,
// stay where they are from then on.
void renderChunk(FT_Face face, const Rendering& rendering, const Slots& slots,
                 const Chunks::Chunk& chunk, ChunkOutput& output) {
    // Room for a 16 x 16 bitmap a glyph, so that the buffer seldom moves.
    constexpr std::size_t BytesPerGlyph = 32;
    std::vector<std::uint8_t> bytes;
    bytes.reserve((chunk.to - chunk.from) * BytesPerGlyph);
    std::size_t end = chunk.from;
    while (end < chunk.to &&
           (slots.at[end].reused || renderOne(face, rendering, slots, end, bytes, output)))
        ++end;
    const std::uint8_t* rows = output.rows.keep(std::move(bytes));
    for (std::size_t i = chunk.from; i < end; ++i) {
        const RowsAt& at = slots.at[i];
        if (!at.reused && !at.failed && !at.tooLarge)
            slots.images[i].bitmap.rows = rows + at.offset;
    }
}

// Each glyph once, however many codes share it (a font may map every code to one glyph): the
// glyphs in the order of the codes, each with the first code it serves, and each entry's place
// among them.
struct DistinctGlyphs {
    std::vector<Entry> glyphs;
    std::vector<std::uint32_t> placeOf;                      // of each entry
    std::vector<std::pair<FT_UInt, std::uint32_t>> byIndex;  // glyph index, place; by index

    explicit DistinctGlyphs(const std::vector<Entry>& entries);
    // The place of a glyph index, or None.
    static constexpr std::uint32_t None = ~std::uint32_t(0);
    std::uint32_t find(FT_UInt glyph) const {
        const auto at = std::lower_bound(byIndex.begin(), byIndex.end(), std::pair(glyph, 0u));
        return at != byIndex.end() && at->first == glyph ? at->second : None;
    }
};

DistinctGlyphs::DistinctGlyphs(const std::vector<Entry>& entries) : placeOf(entries.size()) {
    // By glyph index, each run's first the entry of the lowest code.
    std::vector<std::pair<FT_UInt, std::uint32_t>> sorted(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        sorted[i] = {entries[i].glyph, std::uint32_t(i)};
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint32_t> firstOf(entries.size());
    for (std::size_t k = 0; k < sorted.size(); ++k)
        firstOf[sorted[k].second] = k > 0 && sorted[k - 1].first == sorted[k].first
                                        ? firstOf[sorted[k - 1].second]
                                        : sorted[k].second;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (firstOf[i] == i) {
            placeOf[i] = std::uint32_t(glyphs.size());
            glyphs.push_back(entries[i]);
        } else {
            placeOf[i] = placeOf[firstOf[i]];
        }
    }
    for (const auto& [glyph, entry] : sorted)
        if (byIndex.empty() || byIndex.back().first != glyph)
            byIndex.emplace_back(glyph, placeOf[entry]);
}

// The images of reuse in the slots of their glyphs, marked reused; the first of a glyph's.
void takeRendered(const RenderedGlyphs& reuse, const DistinctGlyphs& distinct, Images& images,
                  std::vector<RowsAt>& at) {
    for (std::size_t k = 0; k < reuse.size(); ++k) {
        const std::uint32_t slot = distinct.find(reuse.glyphIndex(k));
        if (slot == DistinctGlyphs::None || at[slot].reused) continue;
        images[slot] = reuse.images()[k];
        at[slot].reused = true;
        at[slot].outline = reuse.outline(k);
        at[slot].tooLarge = reuse.images()[k].tooLarge;
    }
}

// The chunks' rows and failures taken into the set; refuses the font where a glyph gave no
// bitmap read here, the first such glyph's (the same however the threads shared the chunks).
std::vector<std::string> collect(std::vector<ChunkOutput>& outputs, std::size_t glyphs,
                                 RenderedGlyphs& set) {
    std::vector<std::string> failedBecause(glyphs);
    for (ChunkOutput& output : outputs) {
        if (!output.error.empty()) throw glyphs::FormatError(output.error);
        for (auto& [glyph, reason] : output.failures) failedBecause[glyph] = std::move(reason);
        set.rows().take(std::move(output.rows));
    }
    return failedBecause;
}

}  // namespace

void Progress::tell() {
    if (!tell_) return;
    const std::size_t done = std::min(done_.load(std::memory_order_relaxed), total_);
    if (done == toldDone_ && total_ == toldTotal_) return;
    toldDone_ = done;
    toldTotal_ = total_;
    (*tell_)(done, total_);
}

bool ThreadFace::open(std::string_view bytes, const Rendering& rendering) {
    FT_Library opened = nullptr;
    if (FT_Init_FreeType(&opened) != 0) return false;
    library.reset(opened);
    // Glyphs go by index, so the second face needs no charmap.
    return OpenFace(opened, bytes, rendering.face, face) == 0 &&
           ApplySize(face.get(), rendering) == 0;
}

void RenderedGlyphs::add(const glyphs::GlyphImage& image, FT_UInt glyph, bool outline) {
    images_.push_back(image);
    glyphIndex_.push_back(glyph);
    outline_.push_back(outline);
}

RenderedGlyphs RenderedGlyphs::Merged(RenderedGlyphs&& first, RenderedGlyphs&& second) {
    RenderedGlyphs merged;
    merged.images_.reserve(first.size() + second.size());
    std::size_t a = 0, b = 0;
    while (a < first.size() || b < second.size()) {
        const bool fromFirst =
            b == second.size() ||
            (a < first.size() && !(second.images_[b].code < first.images_[a].code));
        RenderedGlyphs& from = fromFirst ? first : second;
        std::size_t& i = fromFirst ? a : b;
        merged.add(from.images_[i], from.glyphIndex_[i], from.outline_[i]);
        ++i;
    }
    merged.rows_.take(std::move(first.rows_));
    merged.rows_.take(std::move(second.rows_));
    merged.failed = std::move(first.failed);
    merged.failed.insert(merged.failed.end(), second.failed.begin(), second.failed.end());
    merged.anyInk = first.anyInk || second.anyInk;
    merged.anyRendered = first.anyRendered || second.anyRendered;
    return merged;
}

bool RenderAlone(FT_Face face, FT_UInt glyph, const Rendering& rendering,
                 std::vector<std::uint8_t>& bytes, glyphs::GlyphImage& image) {
    bytes.clear();
    bool tooLarge = false;
    if (loadBounded(face, glyph, rendering.loadFlags, tooLarge) != 0 || tooLarge) return false;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP ||
        !keepBitmap(slot->bitmap, rendering.threshold, bytes))
        return false;
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.advance = int((slot->advance.x + 32) >> 6);
    image.bitmap = {bytes.data(), int(slot->bitmap.width), int(slot->bitmap.rows),
                    std::size_t(slot->bitmap.width + 7) / 8};
    return true;
}

FT_Error ApplySize(FT_Face face, const Rendering& rendering) {
    return rendering.strike >= 0 ? FT_Select_Size(face, rendering.strike)
                                 : FT_Set_Pixel_Sizes(face, 0, FT_UInt(rendering.pixels));
}

RenderedGlyphs RenderGlyphs(std::string_view bytes, FT_Face face, const Rendering& rendering,
                            const std::vector<Entry>& entries, RenderedGlyphs reuse,
                            std::size_t worthAThread, Progress* told) {
    Progress none;
    Progress& progress = told ? *told : none;
    const DistinctGlyphs distinct(entries);
    const std::vector<Entry>& glyphs = distinct.glyphs;
    Images rendered(glyphs.size());
    std::vector<RowsAt> rowsAt(glyphs.size());
    takeRendered(reuse, distinct, rendered, rowsAt);
    progress.expect(glyphs.size());

    // Each thread has a face of its own: a FreeType face serves one thread at a time.
    const Slots slots{glyphs, rendered, rowsAt};
    Chunks chunks(glyphs.size(), ChunkGlyphs);
    std::vector<ChunkOutput> outputs(chunks.count());
    const std::size_t helpers =
        glyphs.size() >= worthAThread && std::thread::hardware_concurrency() >= 2 ? 1 : 0;
    RunInChunks(chunks, helpers, [&](std::size_t thread, Chunks& mine) {
        ThreadFace own;
        // A helper that cannot open the face again takes no glyph: the others render them all.
        if (thread > 0 && !own.open(bytes, rendering)) return;
        for (Chunks::Chunk chunk; mine.next(chunk);) {
            if (thread == 0) progress.tell();
            renderChunk(thread > 0 ? own.face.get() : face, rendering, slots, chunk,
                        outputs[chunk.index]);
            progress.count(chunk.to - chunk.from);
        }
    });
    progress.tell();

    // Each code its glyph's image; the rows are shared, never copied.
    RenderedGlyphs result;
    const std::vector<std::string> failedBecause = collect(outputs, glyphs.size(), result);
    result.rows().take(std::move(reuse.rows()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t glyph = distinct.placeOf[i];
        const RowsAt& at = rowsAt[glyph];
        if (at.failed) {
            result.failed.push_back({entries[i].code, failedBecause[glyph]});
            continue;
        }
        glyphs::GlyphImage image = rendered[glyph];
        image.code = entries[i].code;
        image.tooLarge = image.tooLarge || at.tooLarge;
        result.add(image, entries[i].glyph, at.outline);
        if (at.tooLarge) continue;
        result.anyRendered = true;
        const std::size_t size = image.bitmap.pitch * std::size_t(image.bitmap.height);
        result.anyInk = result.anyInk || std::any_of(image.bitmap.rows, image.bitmap.rows + size,
                                                     [](std::uint8_t b) { return b != 0; });
    }
    return result;
}

}  // namespace velmo::formats::freetype
