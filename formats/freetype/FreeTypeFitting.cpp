#include "formats/freetype/FreeTypeFitting.h"

#include FT_SIZES_H

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "charsets/TextWidth.h"
#include "font/AtlasGeometry.h"

namespace velmo::formats::freetype {

namespace {

using glyphs::GlyphImage;
using glyphs::Ink;

// Sizes of the face for drawing glyphs again, apart from its own, which stays set: each is
// made once and kept, as setting a size runs the font's hinting program.
class TrialSize {
  public:
    explicit TrialSize(FT_Face face) : face_(face), own_(face->size) {}
    ~TrialSize() {
        FT_Activate_Size(own_);
        for (const Made& made : made_) FT_Done_Size(made.size);
    }
    TrialSize(const TrialSize&) = delete;
    TrialSize& operator=(const TrialSize&) = delete;

    FT_Face face() const { return face_; }
    bool set(int width, int height) {
        for (const Made& made : made_)
            if (made.width == width && made.height == height)
                return FT_Activate_Size(made.size) == 0;
        FT_Size size = nullptr;
        if (FT_New_Size(face_, &size) != 0) return false;
        if (FT_Activate_Size(size) != 0 ||
            FT_Set_Pixel_Sizes(face_, FT_UInt(width), FT_UInt(height)) != 0) {
            FT_Activate_Size(own_);
            FT_Done_Size(size);
            return false;
        }
        made_.push_back({width, height, size});
        return true;
    }

  private:
    struct Made {
        int width, height;
        FT_Size size;
    };
    FT_Face face_;
    FT_Size own_;
    std::vector<Made> made_;
};

bool fitsDown(const GlyphImage& image, const Ink& ink, int baseline) {
    return baseline - image.top + ink.firstRow >= 0 &&
           baseline - image.top + ink.lastRow < font::CellSize;
}

// What a thread draws again with: a face of its own, the images of the chunks of glyphs it
// takes (each chunk taken by one thread), and the rows it draws, kept in drawings of its own.
struct Share {
    TrialSize& trial;
    const Rendering& rendering;
    RenderedGlyphs& rendered;
    std::deque<std::vector<std::uint8_t>>& drawings;

    // Whether the image is of a half- or full-width code, drawn from an outline, not blank.
    bool fittable(std::size_t i) const {
        const GlyphImage& image = rendered.images[i];
        return image.columns && !image.tooLarge && rendered.outline[i] && image.bitmap.height;
    }
    // Takes a glyph drawn again in place of the one drawn first.
    void take(std::size_t i, std::vector<std::uint8_t>& bytes, const GlyphImage& drawn) {
        GlyphImage& image = rendered.images[i];
        const std::uint8_t* rows = drawings.emplace_back(std::move(bytes)).data();
        image.left = drawn.left;
        image.top = drawn.top;
        image.bitmap = drawn.bitmap;
        image.bitmap.rows = rows;
    }
};

// The images from `from` to `to`, not included.
struct Chunk {
    std::size_t from, to;
};

// Draws each glyph again `height` pixels high at the largest narrower width whose ink fits its
// columns, and takes that drawing, marked narrowed, where `keep` accepts it. Ink does not always
// narrow with the width (hinting snaps stems): every width is tried from the largest down, each
// set once for every glyph still waiting, as setting one runs the font's hinting program.
// Returns the glyphs not taken.
template <class Keep>
std::vector<std::size_t> narrowAt(Share& share, int height, std::vector<std::size_t> pending,
                                  Keep keep) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> unfit;
    for (int width = height - 1; width > 0 && !pending.empty(); --width) {
        if (!share.trial.set(width, height)) continue;
        std::vector<std::size_t> still;
        for (const std::size_t i : pending) {
            GlyphImage drawn = share.rendered.images[i];
            if (!RenderAlone(share.trial.face(), share.rendered.glyphIndex[i], share.rendering,
                             bytes, drawn)) {
                still.push_back(i);
                continue;
            }
            const Ink ink = glyphs::InkOf(drawn.bitmap);
            if (ink.empty() || ink.columns() > drawn.columns) {
                still.push_back(i);
            } else if (!keep(drawn, ink)) {
                unfit.push_back(i);
            } else {
                share.take(i, bytes, drawn);
                share.rendered.images[i].narrowed = true;
            }
        }
        pending = std::move(still);
    }
    unfit.insert(unfit.end(), pending.begin(), pending.end());
    return unfit;
}

// The ink of each of the chunk's images as first drawn (empty for one not fittable), measured
// once for the two questions below.
std::vector<Ink> inksOf(const Share& share, Chunk chunk) {
    std::vector<Ink> inks(chunk.to - chunk.from);
    for (std::size_t i = chunk.from; i < chunk.to; ++i)
        if (share.fittable(i))
            inks[i - chunk.from] = glyphs::InkOf(share.rendered.images[i].bitmap);
    return inks;
}

// Of the chunk, the glyphs whose ink is wider than their cells.
std::vector<std::size_t> tooWide(const Share& share, Chunk chunk, const std::vector<Ink>& inks) {
    std::vector<std::size_t> wide;
    for (std::size_t i = chunk.from; i < chunk.to; ++i)
        if (share.fittable(i) && inks[i - chunk.from].columns() > share.rendered.images[i].columns)
            wide.push_back(i);
    return wide;
}

// Of the chunk, the glyphs whose ink reaches above or below the cell on the baseline, or is
// still wider than their cells; a glyph narrowed since is measured again.
std::vector<std::size_t> notFitting(const Share& share, Chunk chunk, const std::vector<Ink>& inks,
                                    int baseline) {
    std::vector<std::size_t> glyphs;
    for (std::size_t i = chunk.from; i < chunk.to; ++i) {
        if (!share.fittable(i)) continue;
        const GlyphImage& image = share.rendered.images[i];
        const Ink ink = image.narrowed ? glyphs::InkOf(image.bitmap) : inks[i - chunk.from];
        if (!ink.empty() && (!fitsDown(image, ink, baseline) || ink.columns() > image.columns))
            glyphs.push_back(i);
    }
    return glyphs;
}

// Draws each glyph alone at the largest size below the rendering's at which it fits: as drawn
// there where its ink fits its columns and the rows on the baseline, narrowed there where its
// ink is too wide and it fits the rows at the largest width whose ink fits its columns; marks
// it smaller. A glyph no size fits is
// left as it was.
void drawSmaller(Share& share, int baseline, std::vector<std::size_t> pending) {
    std::vector<std::uint8_t> bytes;
    RenderedGlyphs& rendered = share.rendered;
    const auto down = [baseline](const GlyphImage& drawn, const Ink& ink) {
        return fitsDown(drawn, ink, baseline);
    };
    for (int size = share.rendering.pixels - 1; size > 0 && !pending.empty(); --size) {
        if (!share.trial.set(size, size)) continue;
        std::vector<std::size_t> still, wide;
        for (const std::size_t i : pending) {
            GlyphImage drawn = rendered.images[i];
            if (!RenderAlone(share.trial.face(), rendered.glyphIndex[i], share.rendering, bytes,
                             drawn)) {
                still.push_back(i);
                continue;
            }
            const Ink ink = glyphs::InkOf(drawn.bitmap);
            if (ink.columns() > drawn.columns) {
                wide.push_back(i);
            } else if (ink.empty() || !fitsDown(drawn, ink, baseline)) {
                still.push_back(i);
            } else {
                share.take(i, bytes, drawn);
                rendered.images[i].advance = drawn.advance;
                rendered.images[i].narrowed = false;
                rendered.images[i].smaller = true;
            }
        }
        // Too wide at this size: narrowed here, or tried again smaller.
        const std::vector<std::size_t> unfit = narrowAt(share, size, wide, down);
        for (const std::size_t i : wide)
            if (std::find(unfit.begin(), unfit.end(), i) == unfit.end())
                rendered.images[i].smaller = true;
        still.insert(still.end(), unfit.begin(), unfit.end());
        std::sort(still.begin(), still.end());
        pending = std::move(still);
    }
}

// Images a thread takes at a time, the next ones not yet taken: the glyphs to draw again
// gather in some blocks of codes, and a thread may start late.
constexpr std::size_t ChunkImages = 256;

// Narrows and draws smaller the glyphs that need it, in the face given, taking chunks of them
// until none is left.
void fitChunks(FT_Face face, const Rendering& rendering, std::optional<int> baseline,
               RenderedGlyphs& rendered, std::deque<std::vector<std::uint8_t>>& drawings,
               std::atomic<std::size_t>& nextChunk) {
    TrialSize trial(face);
    Share share{trial, rendering, rendered, drawings};
    // Narrowed where the ink is too wide, at the font's size and wherever it is drawn smaller
    // alike: to the largest width whose ink fits its columns, where on a baseline its ink then
    // fits the rows too.
    const auto down = [&](const GlyphImage& drawn, const Ink& ink) {
        return !baseline || fitsDown(drawn, ink, *baseline);
    };
    const std::size_t count = rendered.images.size();
    for (std::size_t from = nextChunk.fetch_add(ChunkImages); from < count;
         from = nextChunk.fetch_add(ChunkImages)) {
        const Chunk chunk{from, std::min(count, from + ChunkImages)};
        const std::vector<Ink> inks = inksOf(share, chunk);
        narrowAt(share, rendering.pixels, tooWide(share, chunk, inks), down);
        if (baseline) drawSmaller(share, *baseline, notFitting(share, chunk, inks, *baseline));
    }
}

// A full-width glyph advancing less than the cell, centred by its advance.
void centre(GlyphImage& image) {
    if (image.columns == font::CellSize && image.advance > 0 && image.advance < font::CellSize)
        image.left += (font::CellSize - image.advance) / 2;
}

// Below this many glyphs that may be drawn again, a second thread costs more than it saves.
constexpr std::size_t RedrawnWorthAThread = 128;

}  // namespace

bool OnThePlayersGrid(std::span<const int> advances, int pixels) {
    const auto onGrid = std::count_if(advances.begin(), advances.end(),
                                      [&](int advance) { return 2 * advance == pixels; });
    return 2 * std::size_t(onGrid) > advances.size();
}

void FitToTheCells(std::string_view bytes, FT_Face face, const Rendering& rendering,
                   std::optional<int> baseline, RenderedGlyphs& rendered) {
    std::vector<int> halfWidthAdvances;
    for (const GlyphImage& image : rendered.images)
        if (charsets::TextWidthOf(image.code) == 1) halfWidthAdvances.push_back(image.advance);
    if (OnThePlayersGrid(halfWidthAdvances, rendering.pixels)) return;
    std::size_t fittable = 0;
    for (GlyphImage& image : rendered.images) {
        if (image.advance <= 0) continue;  // a mark keeps the rule of marks
        const int width = charsets::TextWidthOf(image.code);
        if (width == 1) image.columns = font::HalfCell;
        if (width == 2) image.columns = font::CellSize;
        if (image.columns && image.bitmap.width > image.columns) ++fittable;
    }
    // The glyphs are shared between two threads where enough may be drawn again; each writes
    // only the images of the chunks it takes, and keeps their rows in drawings of its own. A
    // helper that cannot open the face again takes none.
    std::deque<std::vector<std::uint8_t>> helperDrawings;
    std::atomic<std::size_t> nextChunk{0};
    std::exception_ptr thrown;
    std::thread helper;
    if (fittable >= RedrawnWorthAThread && std::thread::hardware_concurrency() >= 2) try {
            helper = std::thread([&] {
                try {
                    ThreadFace own;
                    if (!own.open(bytes, rendering)) return;
                    fitChunks(own.face.get(), rendering, baseline, rendered, helperDrawings,
                              nextChunk);
                } catch (...) {
                    thrown = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No room for a second thread: this one takes every chunk.
        }
    struct Join {
        std::thread& thread;
        ~Join() {
            if (thread.joinable()) thread.join();
        }
    } join{helper};
    fitChunks(face, rendering, baseline, rendered, rendered.narrowedBytes, nextChunk);
    if (helper.joinable()) helper.join();
    if (thrown) std::rethrow_exception(thrown);
    for (std::vector<std::uint8_t>& drawing : helperDrawings)
        rendered.narrowedBytes.push_back(std::move(drawing));
    for (GlyphImage& image : rendered.images) centre(image);
}

}  // namespace velmo::formats::freetype
