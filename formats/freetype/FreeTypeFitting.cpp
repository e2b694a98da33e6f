#include "formats/freetype/FreeTypeFitting.h"

#include FT_SIZES_H

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "charsets/TextWidth.h"
#include "font/AtlasGeometry.h"
#include "formats/freetype/FreeTypeThreads.h"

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

// Glyphs drawn again a chunk at a time, the next ones not yet taken, so that a thread that
// starts late, or whose glyphs cost more, takes fewer.
constexpr std::size_t ChunkGlyphs = 8;

// What fitting the glyphs may cost, in pixels rendered (each trial's bitmap, at least one):
// PixelsPerGlyph for each glyph to fit, the font's total, however the glyphs spend it. A glyph
// is fitted where what it and the glyphs before it (in the order of the codes) spent is within
// the budget; from the first that is not, the glyphs are left out. Each glyph's spending is
// its own, whichever thread draws it, so the glyphs left out are the same however the threads
// share them; a thread stops drawing a glyph once the budget is spent for sure with it.
class Budget {
  public:
    static constexpr std::uint64_t PixelsPerGlyph = 256 * 64 * 64;

    explicit Budget(std::size_t glyphs)
        : limit_(glyphs * PixelsPerGlyph),
          spent_(glyphs),
          past_(glyphs, 0),
          chunkSpent_((glyphs + ChunkGlyphs - 1) / ChunkGlyphs) {}

    void spend(std::size_t glyph, std::uint64_t pixels) {
        spent_[glyph] += pixels;
        chunkSpent_[glyph / ChunkGlyphs].fetch_add(pixels, std::memory_order_relaxed);
        spentAll_.fetch_add(pixels, std::memory_order_relaxed);
    }
    // The first glyph of the chunk from `from` to `to` that the budget does not reach, by what
    // every glyph before it spent at the least (the earlier chunks may be drawing still), `to`
    // where it reaches them all; those from there are marked past it. By the thread drawing
    // the chunk.
    std::size_t firstPast(std::size_t from, std::size_t to) {
        // Within the budget all told, no glyph is past it: the chunks before need no summing,
        // which for a whole font's chunks would cost their number squared. Stopping a glyph
        // later than it might only spends more; what is left out is decided at the end.
        if (spentAll_.load(std::memory_order_relaxed) <= limit_) return to;
        std::uint64_t spent = 0;
        for (std::size_t chunk = 0; chunk < from / ChunkGlyphs; ++chunk)
            spent += chunkSpent_[chunk].load(std::memory_order_relaxed);
        std::size_t glyph = from;
        for (; glyph < to; ++glyph) {
            spent += spent_[glyph];
            if (spent > limit_) break;
        }
        for (std::size_t past = glyph; past < to; ++past) past_[past] = true;
        return glyph;
    }
    // Once every thread is done: the first glyph not fitted within the budget, or the count.
    std::size_t firstLeftOut() const {
        std::uint64_t spent = 0;
        for (std::size_t glyph = 0; glyph < spent_.size(); ++glyph) {
            spent += spent_[glyph];
            if (past_[glyph] || spent > limit_) return glyph;
        }
        return spent_.size();
    }

  private:
    std::uint64_t limit_;
    std::vector<std::uint64_t> spent_;  // each written by the thread drawing its chunk
    std::vector<char> past_;            // the same; chars, not bits two threads would share
    std::vector<std::atomic<std::uint64_t>> chunkSpent_;
    std::atomic<std::uint64_t> spentAll_{0};
};

// What a thread draws again with: a face of its own, the images of the chunk of glyphs it
// takes, and the rows it draws, kept in the chunk's own rows. The glyphs are given by their
// place in `work`, in the order of the codes: the images drawn again, each the first of the
// images of one glyph and cell width.
struct Share {
    TrialSize& trial;
    const Rendering& rendering;
    RenderedGlyphs& rendered;
    const std::vector<std::size_t>& work;
    Budget& budget;
    GlyphRows* drawings = nullptr;           // the chunk's
    std::size_t chunkFrom = 0, chunkTo = 0;  // the chunk being drawn
    const EmBox* box = nullptr;              // the glyphs' em box, where they are laid on one

    // The rows a glyph may stand on at a size: those nearest the em box's centre, where laid
    // on one, else the baseline alone.
    BoxRows rowsAt(int pixels, int baseline) const {
        return box ? RowsOfTheEmBox(*box, long(trial.face()->units_per_EM), pixels)
                   : BoxRows{baseline, baseline};
    }

    GlyphImage& image(std::size_t glyph) const { return rendered.image(work[glyph]); }
    // Renders the glyph at the trial size, as its image was, counting what it cost.
    bool renderAgain(std::size_t glyph, std::vector<std::uint8_t>& bytes, GlyphImage& drawn) {
        drawn = image(glyph);
        const bool drawnAgain =
            RenderAlone(trial.face(), rendered.glyphIndex(work[glyph]), rendering, bytes, drawn);
        budget.spend(glyph, drawnAgain
                                ? std::max<std::uint64_t>(1, std::uint64_t(drawn.bitmap.width) *
                                                                 std::uint64_t(drawn.bitmap.height))
                                : 1);
        return drawnAgain;
    }
    // Leaves out of pending the glyphs past the budget.
    void withinBudget(std::vector<std::size_t>& pending) {
        const std::size_t past = budget.firstPast(chunkFrom, chunkTo);
        std::erase_if(pending, [past](std::size_t glyph) { return glyph >= past; });
    }
    // Takes a glyph drawn again in place of the one drawn first.
    void take(std::size_t glyph, std::vector<std::uint8_t>& bytes, const GlyphImage& drawn) {
        GlyphImage& image = this->image(glyph);
        image.left = drawn.left;
        image.top = drawn.top;
        image.bitmap = drawn.bitmap;
        image.bitmap.rows = drawings->keep(std::move(bytes));
    }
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
            GlyphImage drawn;
            if (!share.renderAgain(i, bytes, drawn)) {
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
                share.image(i).narrowed = true;
            }
        }
        pending = std::move(still);
        share.withinBudget(pending);
    }
    unfit.insert(unfit.end(), pending.begin(), pending.end());
    return unfit;
}

// Of the glyphs from `from` to `to`, those whose ink reaches above or below the cell on the
// baseline, or is still wider than their cells; a glyph narrowed since is measured again.
std::vector<std::size_t> notFitting(const Share& share, std::size_t from, std::size_t to,
                                    const std::vector<Ink>& inks, int baseline) {
    std::vector<std::size_t> glyphs;
    for (std::size_t i = from; i < to; ++i) {
        const GlyphImage& image = share.image(i);
        const Ink ink = image.narrowed ? glyphs::InkOf(image.bitmap) : inks[i];
        if (!fitsDown(image, ink, baseline) || ink.columns() > image.columns) glyphs.push_back(i);
    }
    return glyphs;
}

// Draws each glyph alone at the largest size below the rendering's at which it fits: as drawn
// there where its ink fits its columns and the rows on the baseline, narrowed there where its
// ink is too wide and it fits the rows at the largest width whose ink fits its columns; marks
// it smaller. A glyph no size fits is left as it was.
void drawSmaller(Share& share, int baseline, std::vector<std::size_t> pending) {
    std::vector<std::uint8_t> bytes;
    const auto down = [baseline](const GlyphImage& drawn, const Ink& ink) {
        return fitsDown(drawn, ink, baseline);
    };
    for (int size = share.rendering.pixels - 1; size > 0 && !pending.empty(); --size) {
        if (!share.trial.set(size, size)) continue;
        const BoxRows rows = share.rowsAt(size, baseline);
        std::vector<std::size_t> still, wide;
        for (const std::size_t i : pending) {
            GlyphImage drawn;
            if (!share.renderAgain(i, bytes, drawn)) {
                still.push_back(i);
                continue;
            }
            const Ink ink = glyphs::InkOf(drawn.bitmap);
            if (ink.columns() > drawn.columns) {
                wide.push_back(i);
            } else if (ink.empty() ||
                       (!fitsDown(drawn, ink, rows.nearer) && !fitsDown(drawn, ink, rows.other))) {
                still.push_back(i);
            } else {
                const int row = fitsDown(drawn, ink, rows.nearer) ? rows.nearer : rows.other;
                share.take(i, bytes, drawn);
                GlyphImage& image = share.image(i);
                image.top += baseline - row;  // placed on the baseline, it stands on the row
                image.advance = drawn.advance;
                image.narrowed = false;
                image.smaller = true;
            }
        }
        share.withinBudget(wide);
        // Too wide at this size: narrowed here, or tried again smaller.
        const std::vector<std::size_t> unfit = narrowAt(share, size, wide, down);
        for (const std::size_t i : wide)
            if (std::find(unfit.begin(), unfit.end(), i) == unfit.end())
                share.image(i).smaller = true;
        still.insert(still.end(), unfit.begin(), unfit.end());
        std::sort(still.begin(), still.end());
        share.withinBudget(still);
        pending = std::move(still);
    }
}

// Of glyphs laid on an em box that reach outside the rows on the baseline, those whose ink fits
// their columns and the rows on the other row nearest the box's centre stand there, and leave
// `low`.
void onTheOtherRow(Share& share, int baseline, const std::vector<Ink>& inks,
                   std::vector<std::size_t>& low) {
    const BoxRows rows = share.rowsAt(share.rendering.pixels, baseline);
    const int other = rows.nearer == baseline ? rows.other : rows.nearer;
    if (other == baseline) return;
    std::erase_if(low, [&](std::size_t i) {
        GlyphImage& image = share.image(i);
        const Ink ink = image.narrowed ? glyphs::InkOf(image.bitmap) : inks[i];
        if (ink.columns() > image.columns || !fitsDown(image, ink, other)) return false;
        image.top += baseline - other;
        return true;
    });
}

// Narrows and draws smaller the glyphs of a chunk of work, which need it, in the share's face;
// inks are theirs as first drawn.
void fitChunk(Share& share, std::optional<int> baseline, const std::vector<Ink>& inks,
              const Chunks::Chunk& chunk) {
    // Narrowed where the ink is too wide, at the font's size and wherever it is drawn smaller
    // alike: to the largest width whose ink fits its columns, where on a baseline its ink then
    // fits the rows too.
    const auto down = [&](const GlyphImage& drawn, const Ink& ink) {
        return !baseline || fitsDown(drawn, ink, *baseline);
    };
    share.chunkFrom = chunk.from;
    share.chunkTo = chunk.to;
    std::vector<std::size_t> wide;
    for (std::size_t i = chunk.from; i < chunk.to; ++i)
        if (inks[i].columns() > share.image(i).columns) wide.push_back(i);
    // Past the budget already, where the chunks before spent it.
    share.withinBudget(wide);
    narrowAt(share, share.rendering.pixels, wide, down);
    if (baseline) {
        std::vector<std::size_t> low = notFitting(share, chunk.from, chunk.to, inks, *baseline);
        share.withinBudget(low);
        if (share.box) onTheOtherRow(share, *baseline, inks, low);
        drawSmaller(share, *baseline, low);
    }
}

// A full-width glyph advancing less than the cell, centred by its advance, the odd column to
// the right; one advancing more (drawn at a size of its own larger than 16 px) too, unless
// narrowed (its ink fitted to the cell, its advance the wider one).
void centre(GlyphImage& image) {
    if (image.columns != font::CellSize || image.advance <= 0) return;
    if (image.advance < font::CellSize) image.left += (font::CellSize - image.advance) / 2;
    if (image.advance > font::CellSize && !image.narrowed)
        image.left -= (image.advance - font::CellSize) / 2;
}

// Below this many glyphs to draw again for each, another thread costs more than it saves.
constexpr std::size_t RedrawnWorthAThread = 64;
// Threads that fit at most: each opens the face again, and fitting is the costliest step of a
// reading where a font's glyphs are drawn again at many sizes.
constexpr unsigned MostFittingThreads = 8;

}  // namespace

bool OnThePlayersGrid(std::span<const int> advances, int pixels) {
    const auto onGrid = std::count_if(advances.begin(), advances.end(),
                                      [&](int advance) { return 2 * advance == pixels; });
    return 2 * std::size_t(onGrid) > advances.size();
}

namespace {

// Each image takes the half cell or the whole one as its code does in text; a mark keeps the
// rule of marks.
void chooseColumns(RenderedGlyphs& rendered) {
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        GlyphImage& image = rendered.image(i);
        if (image.advance <= 0) continue;
        const int width = charsets::TextWidthOf(image.code);
        if (width == 1) image.columns = font::HalfCell;
        if (width == 2) image.columns = font::CellSize;
    }
}

// The glyphs to draw again, each the first image of one glyph and cell width whose ink does
// not fit (its place in the images, its ink as first drawn), and of every other image, the
// first it shares its glyph and width with (None where it is one).
struct Work {
    static constexpr std::uint32_t None = ~std::uint32_t(0);
    std::vector<std::size_t> images;
    std::vector<Ink> inks;
    std::vector<std::uint32_t> sharing;
};

Work workOf(const RenderedGlyphs& rendered, std::optional<int> baseline) {
    FT_UInt largest = 0;
    for (std::size_t i = 0; i < rendered.size(); ++i)
        largest = std::max(largest, rendered.glyphIndex(i));
    // Glyph indices are below the face's count of glyphs, as each loaded.
    std::vector<std::uint32_t> firstOf(2 * (std::size_t(largest) + 1), Work::None);
    Work work;
    work.sharing.assign(rendered.size(), Work::None);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const GlyphImage& image = rendered.images()[i];
        if (!image.columns || image.tooLarge || !rendered.outline(i) || !image.bitmap.height)
            continue;
        const std::size_t key =
            2 * std::size_t(rendered.glyphIndex(i)) + (image.columns == font::CellSize);
        if (firstOf[key] != Work::None) {
            work.sharing[i] = firstOf[key];
            continue;
        }
        firstOf[key] = std::uint32_t(i);
        const Ink ink = glyphs::InkOf(image.bitmap);
        if (ink.empty()) continue;
        if (ink.columns() > image.columns || (baseline && !fitsDown(image, ink, *baseline))) {
            work.images.push_back(i);
            work.inks.push_back(ink);
        }
    }
    return work;
}

// Draws the work again on threads where enough is to be drawn, each chunk's rows kept in rows
// of its own and taken into the set's at the end. A helper that cannot open the face again
// takes none.
void drawAgain(std::string_view bytes, FT_Face face, const Rendering& rendering,
               std::optional<int> baseline, RenderedGlyphs& rendered, const Work& work,
               Budget& budget, Progress& progress, const std::optional<EmBox>& box) {
    const unsigned cores = std::thread::hardware_concurrency();
    const std::size_t helpers =
        cores < 2 ? 0
                  : std::min({std::size_t(std::min(cores, MostFittingThreads) - 1),
                              work.images.size() / RedrawnWorthAThread});
    Chunks chunks(work.images.size(), ChunkGlyphs);
    std::vector<GlyphRows> drawings(chunks.count());
    RunInChunks(chunks, helpers, [&](std::size_t thread, Chunks& mine) {
        ThreadFace own;
        if (thread > 0 && !own.open(bytes, rendering)) return;
        TrialSize trial(thread > 0 ? own.face.get() : face);
        Share share{trial, rendering, rendered, work.images, budget};
        share.box = box ? &*box : nullptr;
        for (Chunks::Chunk chunk; mine.next(chunk);) {
            if (thread == 0) progress.tell();
            share.drawings = &drawings[chunk.index];
            fitChunk(share, baseline, work.inks, chunk);
            progress.count(chunk.to - chunk.from);
        }
    });
    progress.tell();
    for (GlyphRows& drawing : drawings) rendered.rows().take(std::move(drawing));
}

}  // namespace

std::vector<unsigned> FitToTheCells(std::string_view bytes, FT_Face face,
                                    const Rendering& rendering, std::optional<int> baseline,
                                    RenderedGlyphs& rendered, Progress& progress,
                                    const std::optional<EmBox>& emBox) {
    std::vector<int> halfWidthAdvances;
    for (const GlyphImage& image : rendered.images())
        if (charsets::TextWidthOf(image.code) == 1) halfWidthAdvances.push_back(image.advance);
    if (OnThePlayersGrid(halfWidthAdvances, rendering.pixels)) return {};
    chooseColumns(rendered);
    // Every image of one glyph and cell width ends the same: each such glyph is fitted once,
    // in its first image, which the others then copy.
    const Work work = workOf(rendered, baseline);
    progress.expect(work.images.size());
    Budget budget(work.images.size());
    drawAgain(bytes, face, rendering, baseline, rendered, work, budget, progress, emBox);

    // Each image sharing a glyph its first's, as fitted; then the glyphs past the budget are
    // left out, with every image that shares them.
    for (std::size_t i = 0; i < rendered.size(); ++i)
        if (work.sharing[i] != Work::None) {
            GlyphImage& image = rendered.image(i);
            const unsigned code = image.code;
            image = rendered.images()[work.sharing[i]];
            image.code = code;
        }
    std::vector<char> leftOut(rendered.size(), 0);
    for (std::size_t glyph = budget.firstLeftOut(); glyph < work.images.size(); ++glyph)
        leftOut[work.images[glyph]] = 1;
    std::vector<unsigned> codesLeftOut;
    rendered.leaveOut([&](std::size_t i) {
        if (leftOut[work.sharing[i] == Work::None ? i : work.sharing[i]]) {
            codesLeftOut.push_back(rendered.images()[i].code);
            return true;
        }
        centre(rendered.image(i));
        return false;
    });
    return codesLeftOut;
}

}  // namespace velmo::formats::freetype
