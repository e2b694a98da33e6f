#include "formats/freetype/FreeTypeFitting.h"

#include FT_SIZES_H

#include <algorithm>

#include "charsets/TextWidth.h"
#include "font/AtlasGeometry.h"

namespace velmo::formats::freetype {

namespace {

using glyphs::GlyphImage;
using glyphs::Ink;

// A second size of the face for drawing glyphs again, so that the face's own stays set: each
// size is set once for every glyph waiting, as setting one runs the font's hinting program.
class TrialSize {
  public:
    explicit TrialSize(FT_Face face) : face_(face), own_(face->size) {
        if (FT_New_Size(face, &size_) != 0) size_ = nullptr;
        if (size_) FT_Activate_Size(size_);
    }
    ~TrialSize() {
        if (!size_) return;
        FT_Activate_Size(own_);
        FT_Done_Size(size_);
    }
    TrialSize(const TrialSize&) = delete;
    TrialSize& operator=(const TrialSize&) = delete;

    explicit operator bool() const { return size_ != nullptr; }
    FT_Face face() const { return face_; }
    bool set(int width, int height) {
        return FT_Set_Pixel_Sizes(face_, FT_UInt(width), FT_UInt(height)) == 0;
    }

  private:
    FT_Face face_;
    FT_Size own_;
    FT_Size size_ = nullptr;
};

// A glyph waiting to be drawn again, and the widest it is tried at: ink narrows about as the
// width does, so well above where it would fit its columns it does not, and trying there would
// only cost.
struct Waiting {
    std::size_t image;
    int widest;
};

int widestToTry(int height, int columns, int ink) {
    return std::min(height - 1, height * columns / ink + 2);
}

bool fitsDown(const GlyphImage& image, const Ink& ink, int baseline) {
    return baseline - image.top + ink.firstRow >= 0 &&
           baseline - image.top + ink.lastRow < font::CellSize;
}

// Takes a glyph drawn again in place of the one drawn first; its rows kept with the rendering.
void takeDrawing(RenderedGlyphs& rendered, std::size_t i, std::vector<std::uint8_t>& bytes,
                 const GlyphImage& drawn) {
    GlyphImage& image = rendered.images[i];
    const std::uint8_t* rows = rendered.narrowedBytes.emplace_back(std::move(bytes)).data();
    image.left = drawn.left;
    image.top = drawn.top;
    image.bitmap = drawn.bitmap;
    image.bitmap.rows = rows;
}

// Draws each waiting glyph again `height` pixels high at the largest width up to its widest
// whose ink fits its columns and which `keep` accepts, and marks it narrowed. Ink does not
// always narrow with the size: a glyph takes the first width that fits from its widest down.
// Returns the glyphs no width fits.
template <class Keep>
std::vector<Waiting> narrowAt(TrialSize& trial, int height, const Rendering& rendering,
                              RenderedGlyphs& rendered, std::vector<Waiting> pending, Keep keep) {
    std::vector<std::uint8_t> bytes;
    for (int width = height - 1; width > 0 && !pending.empty(); --width) {
        if (!trial.set(width, height)) continue;
        std::vector<Waiting> still;
        for (const Waiting& waiting : pending) {
            const std::size_t i = waiting.image;
            GlyphImage drawn = rendered.images[i];
            if (width > waiting.widest ||
                !RenderAlone(trial.face(), rendered.glyphIndex[i], rendering, bytes, drawn)) {
                still.push_back(waiting);
                continue;
            }
            const Ink ink = glyphs::InkOf(drawn.bitmap);
            if (ink.columns() > rendered.images[i].columns || !keep(drawn, ink)) {
                still.push_back(waiting);
                continue;
            }
            takeDrawing(rendered, i, bytes, drawn);
            rendered.images[i].narrowed = true;
        }
        pending = std::move(still);
    }
    return pending;
}

// The glyphs of half- or full-width codes whose ink is wider than their cells.
std::vector<Waiting> tooWide(const Rendering& rendering, const RenderedGlyphs& rendered) {
    std::vector<Waiting> wide;
    for (std::size_t i = 0; i < rendered.images.size(); ++i) {
        const GlyphImage& image = rendered.images[i];
        if (!image.columns || image.tooLarge || !rendered.outline[i] || !image.bitmap.height)
            continue;
        const int ink = glyphs::InkOf(image.bitmap).columns();
        if (ink > image.columns)
            wide.push_back({i, widestToTry(rendering.pixels, image.columns, ink)});
    }
    return wide;
}

// The glyphs of half- or full-width codes whose ink reaches above or below the cell on the
// baseline, or is still wider than their cells.
std::vector<std::size_t> notFitting(int baseline, const RenderedGlyphs& rendered) {
    std::vector<std::size_t> glyphs;
    for (std::size_t i = 0; i < rendered.images.size(); ++i) {
        const GlyphImage& image = rendered.images[i];
        if (!image.columns || image.tooLarge || !rendered.outline[i] || !image.bitmap.height)
            continue;
        const Ink ink = glyphs::InkOf(image.bitmap);
        if (!ink.empty() && (!fitsDown(image, ink, baseline) || ink.columns() > image.columns))
            glyphs.push_back(i);
    }
    return glyphs;
}

// Draws each glyph alone at the largest size below the rendering's whose ink fits the rows on
// the baseline and its columns, narrowed at that size where it is too wide, and marks it
// smaller. A glyph no size fits is left as it was.
void drawSmaller(TrialSize& trial, const Rendering& rendering, int baseline,
                 RenderedGlyphs& rendered, std::vector<std::size_t> pending) {
    std::vector<std::uint8_t> bytes;
    const auto down = [baseline](const GlyphImage& drawn, const Ink& ink) {
        return fitsDown(drawn, ink, baseline);
    };
    for (int size = rendering.pixels - 1; size > 0 && !pending.empty(); --size) {
        if (!trial.set(size, size)) continue;
        std::vector<std::size_t> still;
        std::vector<Waiting> wide;
        for (const std::size_t i : pending) {
            GlyphImage drawn = rendered.images[i];
            if (!RenderAlone(trial.face(), rendered.glyphIndex[i], rendering, bytes, drawn)) {
                still.push_back(i);
                continue;
            }
            const Ink ink = glyphs::InkOf(drawn.bitmap);
            if (ink.empty() || !fitsDown(drawn, ink, baseline)) {
                still.push_back(i);
            } else if (ink.columns() > drawn.columns) {
                wide.push_back({i, widestToTry(size, drawn.columns, ink.columns())});
            } else {
                takeDrawing(rendered, i, bytes, drawn);
                rendered.images[i].advance = drawn.advance;
                rendered.images[i].narrowed = false;
                rendered.images[i].smaller = true;
            }
        }
        // Too wide at this size: narrowed here, or tried again smaller.
        const std::vector<Waiting> unfit = narrowAt(trial, size, rendering, rendered, wide, down);
        for (const Waiting& waiting : wide) {
            const bool fitted = std::none_of(unfit.begin(), unfit.end(), [&](const Waiting& u) {
                return u.image == waiting.image;
            });
            if (fitted)
                rendered.images[waiting.image].smaller = true;
            else
                still.push_back(waiting.image);
        }
        std::sort(still.begin(), still.end());
        pending = std::move(still);
    }
}

// A full-width glyph advancing less than the cell, centred by its advance.
void centre(GlyphImage& image) {
    if (image.columns == font::CellSize && image.advance > 0 && image.advance < font::CellSize)
        image.left += (font::CellSize - image.advance) / 2;
}

}  // namespace

bool OnThePlayersGrid(const RenderedGlyphs& rendered, int pixels) {
    std::size_t half = 0, onGrid = 0;
    for (const glyphs::GlyphImage& image : rendered.images) {
        if (charsets::TextWidthOf(image.code) != 1) continue;
        ++half;
        if (2 * image.advance == pixels) ++onGrid;
    }
    return half > 0 && 2 * onGrid > half;
}

void FitToTheCells(FT_Face face, const Rendering& rendering, std::optional<int> baseline,
                   RenderedGlyphs& rendered) {
    if (OnThePlayersGrid(rendered, rendering.pixels)) return;
    for (GlyphImage& image : rendered.images) {
        if (image.advance <= 0) continue;  // a mark keeps the rule of marks
        const int width = charsets::TextWidthOf(image.code);
        if (width == 1) image.columns = font::HalfCell;
        if (width == 2) image.columns = font::CellSize;
    }
    TrialSize trial(face);
    if (!trial) return;
    const auto any = [](const GlyphImage&, const Ink&) { return true; };
    narrowAt(trial, rendering.pixels, rendering, rendered, tooWide(rendering, rendered), any);
    if (baseline)
        drawSmaller(trial, rendering, *baseline, rendered, notFitting(*baseline, rendered));
    for (GlyphImage& image : rendered.images) centre(image);
}

}  // namespace velmo::formats::freetype
