#include "formats/freetype/FreeTypeRender.h"

#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <atomic>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "font/AtlasGeometry.h"
#include "font/CodeText.h"
#include "formats/freetype/FreeTypeFace.h"

namespace velmo::formats::freetype {

namespace {

// Glyphs a thread takes at a time, the next ones not yet taken: a thread that starts late, or
// whose glyphs cost more, takes fewer, so that no thread waits long for another at the end.
constexpr std::size_t ChunkGlyphs = 64;
// A glyph whose box at the size taken is larger than this either way (four cells) reaches no
// useful place in the cell, whatever the baseline or the cut: it is left out unrendered, so that
// what a glyph costs stays bounded however large a font declares it.
constexpr long LargestUsefulBox = 4 * font::CellSize;

// What became of a glyph, and where its rows (MSB first) lie: in which thread's bytes, from where.
struct RowsAt {
    std::uint32_t offset = 0;
    std::uint8_t thread = 0;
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

// Renders chunks of the glyphs, taking the next one not taken until none is left, each glyph
// into its own slot of images and at. Each glyph is rendered once, with the first of the codes
// it serves for messages.
void renderTurns(FT_Face face, const Rendering& rendering, std::span<const Entry> glyphs,
                 std::atomic<std::size_t>& nextChunk, int thread, int threads, Images& images,
                 std::vector<RowsAt>& at, ThreadOutput& output, Progress& progress) {
    // Room for a 16 x 16 bitmap a glyph, so that the buffer seldom moves.
    constexpr std::size_t BytesPerGlyph = 32;
    output.bytes.reserve(glyphs.size() / std::size_t(threads) * BytesPerGlyph);
    for (std::size_t chunk = nextChunk.fetch_add(ChunkGlyphs); chunk < glyphs.size();
         chunk = nextChunk.fetch_add(ChunkGlyphs)) {
        const std::size_t end = std::min(glyphs.size(), chunk + ChunkGlyphs);
        if (thread == 0) progress.tell();
        for (std::size_t i = chunk; i < end; ++i) {
            if (at[i].reused) continue;
            bool tooLarge = false;
            if (const FT_Error error = loadBounded(face, glyphs[i].glyph, rendering.loadFlags,
                                                   tooLarge, &at[i].outline)) {
                // One damaged glyph leaves the rest of the font as good as it was.
                at[i].failed = true;
                output.failures.push_back({i, Reason(error)});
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
            at[i].offset = std::uint32_t(output.bytes.size());
            at[i].thread = std::uint8_t(thread);
            if (slot->format != FT_GLYPH_FORMAT_BITMAP ||
                !keepBitmap(slot->bitmap, rendering.threshold, output.bytes)) {
                output.error = "the glyph of " + font::FormatCode(glyphs[i].code) +
                               " gives no bitmap of a kind read here";
                return;
            }
        }
        progress.count(end - chunk);
    }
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

Images MergedByCode(const Images& first, const Images& second) {
    Images merged(first.size() + second.size());
    std::merge(
        first.begin(), first.end(), second.begin(), second.end(), merged.begin(),
        [](const glyphs::GlyphImage& a, const glyphs::GlyphImage& b) { return a.code < b.code; });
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
                            const std::vector<Entry>& entries, RenderedGlyphs* reuse,
                            std::size_t worthAThread, Progress* told) {
    Progress none;
    Progress& progress = told ? *told : none;
    // Each glyph once, however many codes share it: a font may map every code to one glyph.
    // The list rendered is in the order of the codes, each glyph with the first code it serves;
    // slotOf finds a glyph's place in it, by a table where the glyph indices are few enough.
    std::vector<Entry> glyphs;
    glyphs.reserve(entries.size());
    std::vector<std::uint32_t> glyphAt(entries.size());
    FT_UInt largest = 0;
    for (const Entry& entry : entries) largest = std::max(largest, entry.glyph);
    constexpr std::uint32_t None = ~std::uint32_t(0);
    std::vector<std::uint32_t> slotTable;
    std::unordered_map<FT_UInt, std::uint32_t> slotMap;
    const bool tabled = std::size_t(largest) < 4 * entries.size() + font::MaxSymbolCount;
    if (tabled) slotTable.assign(std::size_t(largest) + 1, None);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FT_UInt glyph = entries[i].glyph;
        std::uint32_t& slot =
            tabled ? slotTable[glyph] : slotMap.try_emplace(glyph, None).first->second;
        if (slot == None) {
            slot = std::uint32_t(glyphs.size());
            glyphs.push_back(entries[i]);
        }
        glyphAt[i] = slot;
    }

    // Each thread has a face of its own: a FreeType face serves one thread at a time.
    int threads = glyphs.size() >= worthAThread && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
    Images rendered(glyphs.size());
    std::vector<RowsAt> rowsAt(glyphs.size());
    if (reuse)
        for (std::size_t k = 0; k < reuse->images.size(); ++k) {
            const FT_UInt glyph = reuse->glyphIndex[k];
            std::uint32_t slot = None;
            if (tabled && glyph < slotTable.size()) slot = slotTable[glyph];
            if (!tabled)
                if (const auto found = slotMap.find(glyph); found != slotMap.end())
                    slot = found->second;
            if (slot == None || rowsAt[slot].reused) continue;
            rendered[slot] = reuse->images[k];
            rowsAt[slot].reused = true;
            rowsAt[slot].outline = reuse->outline[k];
            rowsAt[slot].tooLarge = reuse->images[k].tooLarge;
        }
    progress.expect(glyphs.size());
    std::vector<ThreadOutput> outputs(static_cast<std::size_t>(threads));
    std::atomic<std::size_t> nextChunk{0};
    {
        JoinedThreads joined;
        std::vector<std::thread>& helpers = joined.threads;
        helpers.reserve(std::size_t(threads));
        for (int thread = 1; thread < threads; ++thread) try {
                helpers.emplace_back([&, thread] {
                    ThreadOutput& output = outputs[std::size_t(thread)];
                    try {
                        // A helper that cannot open the face again takes no glyph: this
                        // thread renders them all.
                        ThreadFace own;
                        if (!own.open(bytes, rendering)) return;
                        renderTurns(own.face.get(), rendering, glyphs, nextChunk, thread, threads,
                                    rendered, rowsAt, output, progress);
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
            renderTurns(face, rendering, glyphs, nextChunk, 0, threads, rendered, rowsAt,
                        outputs[0], progress);
        } catch (...) {
            outputs[0].thrown = std::current_exception();
        }
    }
    for (const ThreadOutput& output : outputs)
        if (output.thrown) std::rethrow_exception(output.thrown);
    progress.tell();
    std::vector<std::string_view> failedBecause(glyphs.size());
    for (const ThreadOutput& output : outputs) {
        if (!output.error.empty()) throw glyphs::FormatError(output.error);
        for (const Failure& failure : output.failures)
            failedBecause[failure.glyph] = failure.reason;
    }

    // Each code its glyph's image; the rows are shared, never copied.
    Images images(entries.size());
    std::vector<CodeFailure> codesFailed;
    std::vector<FT_UInt> glyphIndex;
    std::vector<bool> outline;
    std::size_t kept = 0;
    bool anyInk = false, anyRendered = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const std::size_t glyph = glyphAt[i];
        const RowsAt& at = rowsAt[glyph];
        if (at.failed) {
            codesFailed.push_back({entry.code, failedBecause[glyph]});
            continue;
        }
        glyphs::GlyphImage& image = images[kept++] = rendered[glyph];
        image.code = entry.code;
        glyphIndex.push_back(entry.glyph);
        outline.push_back(at.outline);
        if (at.tooLarge) {
            image.tooLarge = true;
            continue;
        }
        anyRendered = true;
        if (!at.reused) image.bitmap.rows = outputs[at.thread].bytes.data() + at.offset;
        const std::size_t size = image.bitmap.pitch * std::size_t(image.bitmap.height);
        anyInk = anyInk || std::any_of(image.bitmap.rows, image.bitmap.rows + size,
                                       [](std::uint8_t b) { return b != 0; });
    }
    images.resize(kept);
    RenderedGlyphs result;
    result.outputs = std::move(outputs);
    if (reuse) {
        // The reused images' rows stay where they are, kept with these.
        for (ThreadOutput& output : reuse->outputs) result.outputs.push_back(std::move(output));
        for (auto& drawing : reuse->narrowedBytes)
            result.narrowedBytes.push_back(std::move(drawing));
    }
    result.images = std::move(images);
    result.glyphIndex = std::move(glyphIndex);
    result.outline = std::move(outline);
    result.failed = std::move(codesFailed);
    result.anyInk = anyInk;
    result.anyRendered = anyRendered;
    return result;
}

}  // namespace velmo::formats::freetype
