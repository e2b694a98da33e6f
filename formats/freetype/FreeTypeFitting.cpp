#include "formats/freetype/FreeTypeFitting.h"

#include FT_SIZES_H

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "charsets/TextWidth.h"
#include "charsets/UnicodeClasses.h"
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

// The rows of a glyph's ink, its top and bottom, counted up from the baseline: what drawing it
// narrower must keep, so that it stands on the row its neighbours stand on.
struct InkRows {
    int top = 0, bottom = 0;
    bool operator==(const InkRows&) const = default;
};
InkRows rowsOf(const GlyphImage& image, const Ink& ink) {
    return {image.top - ink.firstRow, image.top - ink.lastRow};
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

inline std::size_t GlyphOf(std::size_t glyph) {
    return glyph;
}

// What a thread draws again with: a face of its own, the images of the chunk of glyphs it
// takes, and the rows it draws, kept in the chunk's own rows. The glyphs are given by their
// place in `work`, in the order of the codes: the images drawn again, each the first of the
// images of one glyph and cell width.
struct Share {
    TrialSize& trial;
    const Rendering& rendering;
    RenderedGlyphs& rendered;
    const std::vector<std::size_t>& work;
    const std::vector<int>& wanted;  // of each glyph, the columns its ink is narrowed to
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
    template <class Pending>
    void withinBudget(std::vector<Pending>& pending) {
        const std::size_t past = budget.firstPast(chunkFrom, chunkTo);
        std::erase_if(pending, [past](const Pending& glyph) { return GlyphOf(glyph) >= past; });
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

// A glyph to draw narrower: the rows its ink takes at the full width, and the best drawing
// found yet where none has been taken. A drawing is ranked by what it keeps: the rows (worth
// most, as a letter a row off its line shows at once) and the columns wanted (a column left
// blank between letters); any drawing ranked must fit the glyph's cell.
struct Narrowing {
    static constexpr int Kept = 0, Worst = 4;
    std::size_t glyph = 0;
    InkRows rows;
    int rank = Worst;    // of best; Worst while none
    bool drawn = false;  // best is a drawing of its own, not the glyph as it was
    GlyphImage best;
    std::vector<std::uint8_t> bytes;  // best's rows

    static int rankOf(bool rowsKept, bool columnsKept) { return 2 * !rowsKept + !columnsKept; }
    // Keeps the drawing where it ranks above the best yet; its bytes go with it.
    void offer(int drawingRank, const GlyphImage& drawing, std::vector<std::uint8_t>& from) {
        if (drawingRank >= rank) return;
        rank = drawingRank;
        drawn = true;
        best = drawing;
        bytes = std::move(from);
        from = {};
        best.bitmap.rows = bytes.data();
    }
};
inline std::size_t GlyphOf(const Narrowing& narrowing) {
    return narrowing.glyph;
}

// The glyphs of `glyphs` to narrow, each with the rows of its ink as drawn; a glyph already
// inside its cell stays as it is unless a narrower drawing ranks above it.
std::vector<Narrowing> narrowingOf(const Share& share, const std::vector<std::size_t>& glyphs,
                                   const std::vector<Ink>& inks) {
    std::vector<Narrowing> narrowing;
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        const GlyphImage& image = share.image(glyphs[k]);
        Narrowing& one = narrowing.emplace_back();
        one.glyph = glyphs[k];
        one.rows = rowsOf(image, inks[k]);
        if (inks[k].columns() <= image.columns) one.rank = Narrowing::rankOf(true, false);
    }
    return narrowing;
}

// Takes each glyph's best drawing, marked narrowed; returns those with none, which stay as
// they were where their ink fits their cell.
std::vector<std::size_t> settle(Share& share, std::vector<Narrowing>& narrowing) {
    std::vector<std::size_t> unfit;
    for (Narrowing& one : narrowing) {
        if (one.drawn) {
            share.take(one.glyph, one.bytes, one.best);
            share.image(one.glyph).narrowed = true;
        } else if (one.rank == Narrowing::Worst) {
            unfit.push_back(one.glyph);
        }
    }
    return unfit;
}

// Draws each glyph again `height` pixels high at narrower widths, from the largest down, and
// takes the first drawing whose ink fits the columns wanted and keeps the rows of the full
// width; where none does, the best ranked of those fitting its cell, tried down to the first
// width whose ink is narrower than wanted (further would cost more than a font's fitting may,
// for little). Ink does not always narrow with the width
// (hinting snaps stems), nor keep its rows: each width is set once for every glyph still
// waiting, as setting one runs the font's hinting program. A glyph whose ink fits its columns
// first where `keep` refuses the drawing ends there. Returns the glyphs none of whose drawings
// fit their cells, left as they were.
template <class Keep>
std::vector<std::size_t> narrowAt(Share& share, int height, std::vector<Narrowing> pending,
                                  Keep keep) {
    std::vector<std::uint8_t> bytes;
    std::vector<Narrowing> done;
    for (int width = height - 1; width > 0 && !pending.empty(); --width) {
        if (!share.trial.set(width, height)) continue;
        std::vector<Narrowing> still;
        for (Narrowing& one : pending) {
            GlyphImage drawn;
            const Ink ink =
                share.renderAgain(one.glyph, bytes, drawn) ? glyphs::InkOf(drawn.bitmap) : Ink{};
            const int wanted = share.wanted[one.glyph];
            const bool fits = !ink.empty() && ink.columns() <= drawn.columns;
            if (fits && !keep(drawn, ink)) {
                done.push_back(std::move(one));
                continue;
            }
            if (fits)
                one.offer(
                    Narrowing::rankOf(rowsOf(drawn, ink) == one.rows, ink.columns() <= wanted),
                    drawn, bytes);
            (one.rank == Narrowing::Kept || (fits && ink.columns() + 1 <= wanted) ? done : still)
                .push_back(std::move(one));
        }
        pending = std::move(still);
        share.withinBudget(pending);
    }
    done.insert(done.end(), std::make_move_iterator(pending.begin()),
                std::make_move_iterator(pending.end()));
    std::vector<std::size_t> unfit = settle(share, done);
    std::sort(unfit.begin(), unfit.end());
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
// there where its ink fits its columns and the rows on the baseline, narrowed there (keeping
// the rows of that size's drawing, as narrowAt does) where its ink is too wide and it fits the
// rows at a width whose ink fits its columns; marks it smaller. A glyph no size fits is left
// as it was.
void drawSmaller(Share& share, int baseline, std::vector<std::size_t> pending) {
    std::vector<std::uint8_t> bytes;
    const auto down = [baseline](const GlyphImage& drawn, const Ink& ink) {
        return fitsDown(drawn, ink, baseline);
    };
    for (int size = share.rendering.pixels - 1; size > 0 && !pending.empty(); --size) {
        if (!share.trial.set(size, size)) continue;
        const BoxRows rows = share.rowsAt(size, baseline);
        std::vector<std::size_t> still;
        std::vector<Narrowing> wide;
        for (const std::size_t i : pending) {
            GlyphImage drawn;
            if (!share.renderAgain(i, bytes, drawn)) {
                still.push_back(i);
                continue;
            }
            const Ink ink = glyphs::InkOf(drawn.bitmap);
            if (ink.columns() > drawn.columns) {
                Narrowing& one = wide.emplace_back();
                one.glyph = i;
                one.rows = rowsOf(drawn, ink);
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
        std::vector<std::size_t> tried;
        for (const Narrowing& one : wide) tried.push_back(one.glyph);
        // Too wide at this size: narrowed here, or tried again smaller.
        const std::vector<std::size_t> unfit = narrowAt(share, size, std::move(wide), down);
        for (const std::size_t i : tried)
            if (!std::binary_search(unfit.begin(), unfit.end(), i)) share.image(i).smaller = true;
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
    // Narrowed where the ink is wider than wanted, at the font's size and wherever it is drawn
    // smaller alike, where on a baseline its ink then fits the rows too.
    const auto down = [&](const GlyphImage& drawn, const Ink& ink) {
        return !baseline || fitsDown(drawn, ink, *baseline);
    };
    share.chunkFrom = chunk.from;
    share.chunkTo = chunk.to;
    std::vector<std::size_t> wide;
    std::vector<Ink> wideInks;
    for (std::size_t i = chunk.from; i < chunk.to; ++i)
        if (inks[i].columns() > share.wanted[i]) {
            wide.push_back(i);
            wideInks.push_back(inks[i]);
        }
    // Past the budget already, where the chunks before spent it.
    share.withinBudget(wide);
    wideInks.resize(wide.size());
    narrowAt(share, share.rendering.pixels, narrowingOf(share, wide, wideInks), down);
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

// The codes whose glyphs a face on the players' grid has fitted to the half cell like any
// other font's: the letters and signs of the languages a player's user writes their tags in
// (printable ASCII, Latin-1, Latin Extended-A, Greek, basic Cyrillic). Its other codes keep
// the advances it draws them with, as a grid font draws some scripts whole, and so do the
// codes no text shows (the soft hyphen), which a grid font draws as a picture of the code.
bool halfCellOnTheGrid(unsigned code) {
    if (charsets::IsExpectedBlank(char32_t(code))) return false;
    return (code >= 0x21 && code <= 0x7E) || (code >= 0xA1 && code <= 0x17F) ||
           (code >= 0x370 && code <= 0x45F);
}

// Each image takes the half cell or the whole one as its code does in text (on the players'
// grid, a code of halfCellOnTheGrid only its half cell); a mark keeps the rule of marks.
void chooseColumns(RenderedGlyphs& rendered, bool onTheGrid) {
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        GlyphImage& image = rendered.image(i);
        if (image.advance <= 0) continue;
        const int width = charsets::TextWidthOf(image.code);
        if (onTheGrid) {
            if (width == 1 && halfCellOnTheGrid(image.code)) image.columns = font::HalfCell;
            continue;
        }
        if (width == 1) image.columns = font::HalfCell;
        if (width == 2) image.columns = font::CellSize;
    }
}

// The columns an image's ink is narrowed to: its cell's, but for a half-width letter of a
// face not drawn on the players' grid, which leaves a column of the half cell blank, as the
// hand-drawn fonts do, so that letters never touch. Signs drawn to join their neighbours (box
// drawing, blocks, the low line, the dash) are no letters and keep the whole half cell.
int wantedColumns(const GlyphImage& image, bool onTheGrid) {
    const bool letter =
        image.columns == font::HalfCell && !onTheGrid && charsets::IsLetter(char32_t(image.code));
    return letter ? font::HalfCell - 1 : image.columns;
}

// The glyphs to draw again, each the first image of one glyph and columns wanted whose ink is
// wider than those or does not fit the rows (its place in the images, its ink as first drawn,
// the columns wanted), and of every other image, the first it shares its glyph and columns
// with (None where it is one).
struct Work {
    static constexpr std::uint32_t None = ~std::uint32_t(0);
    std::vector<std::size_t> images;
    std::vector<Ink> inks;
    std::vector<int> wanted;
    std::vector<std::uint32_t> sharing;
};

// Glyphs drawn from an outline, or from a strike of a face that has outlines too (drawn again
// from those at any other size), are drawn again; a bitmap face's are kept as they are.
Work workOf(const RenderedGlyphs& rendered, std::optional<int> baseline, bool onTheGrid,
            bool scalable) {
    FT_UInt largest = 0;
    for (std::size_t i = 0; i < rendered.size(); ++i)
        largest = std::max(largest, rendered.glyphIndex(i));
    // Glyph indices are below the face's count of glyphs, as each loaded: three keys each, for
    // the whole cell, the half and the half less a column.
    std::vector<std::uint32_t> firstOf(3 * (std::size_t(largest) + 1), Work::None);
    Work work;
    work.sharing.assign(rendered.size(), Work::None);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const GlyphImage& image = rendered.images()[i];
        if (!image.columns || image.tooLarge || !(rendered.outline(i) || scalable) ||
            !image.bitmap.height)
            continue;
        const int wanted = wantedColumns(image, onTheGrid);
        const std::size_t key =
            3 * std::size_t(rendered.glyphIndex(i)) + (wanted == font::CellSize   ? 0
                                                       : wanted == font::HalfCell ? 1
                                                                                  : 2);
        if (firstOf[key] != Work::None) {
            work.sharing[i] = firstOf[key];
            continue;
        }
        firstOf[key] = std::uint32_t(i);
        const Ink ink = glyphs::InkOf(image.bitmap);
        if (ink.empty()) continue;
        if (ink.columns() > wanted || (baseline && !fitsDown(image, ink, *baseline))) {
            work.images.push_back(i);
            work.inks.push_back(ink);
            work.wanted.push_back(wanted);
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
        Share share{trial, rendering, rendered, work.images, work.wanted, budget};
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
    const bool onTheGrid = OnThePlayersGrid(halfWidthAdvances, rendering.pixels);
    chooseColumns(rendered, onTheGrid);
    // Every image of one glyph and columns wanted ends the same: each such glyph is fitted
    // once, in its first image, which the others then copy.
    const Work work = workOf(rendered, baseline, onTheGrid, FT_IS_SCALABLE(face));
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
    const std::size_t firstLeftOut = budget.firstLeftOut();
    if (firstLeftOut == work.images.size()) {
        // None left out, as in almost every font: no pass that moves every image.
        for (std::size_t i = 0; i < rendered.size(); ++i) centre(rendered.image(i));
        return {};
    }
    std::vector<char> leftOut(rendered.size(), 0);
    for (std::size_t glyph = firstLeftOut; glyph < work.images.size(); ++glyph)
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
