#pragma once

// Rendering a face's glyphs on threads, each glyph once however many codes share it, and none
// whose box is too large to serve.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "font/FreshPages.h"
#include "formats/freetype/FreeTypeCharmap.h"
#include "formats/freetype/FreeTypeFace.h"
#include "glyphs/GlyphPlacement.h"

namespace velmo::formats::freetype {

// How every glyph is loaded, the same in each thread's own face.
struct Rendering {
    long face = 0;
    int strike = -1;  // a bitmap face's strike; else the outline's pixels per em
    int pixels = 0;
    FT_Int32 loadFlags = 0;
    int threshold = 128;  // anti-aliased pixels kept at this coverage or more
};

// Whether the rendering takes a bitmap face's strike.
inline bool IsBitmap(const Rendering& rendering) {
    return rendering.strike >= 0;
}

// Sets the face to the rendering's strike or size.
FT_Error ApplySize(FT_Face face, const Rendering& rendering);

// Glyphs rendered and fitted of how many, told to the reader's callback, where it has one, by
// the thread that reads: the others only count. The total grows as each stage starts (the
// glyphs of a rendering, then those its fitting draws again).
class Progress {
  public:
    using Callback = std::function<void(std::size_t done, std::size_t total)>;
    Progress() = default;
    explicit Progress(const Callback& tell) : tell_(tell ? &tell : nullptr) {}
    bool wanted() const { return tell_ != nullptr; }
    // The reading thread only.
    void expect(std::size_t more) { total_ += more; }
    // Any thread.
    void count(std::size_t more) {
        if (tell_) done_.fetch_add(more, std::memory_order_relaxed);
    }
    // The reading thread only: calls the callback where anything changed since it last did.
    void tell();

  private:
    const Callback* tell_ = nullptr;
    std::size_t total_ = 0, toldDone_ = 0, toldTotal_ = 0;
    std::atomic<std::size_t> done_{0};
};

// A face of its own for another thread: a FreeType face serves one thread at a time.
struct ThreadFace {
    Library library;
    Face face;  // after the library, so that it is done first
    // Opens the face of the font in bytes again at the rendering's strike or size; false where
    // it cannot.
    bool open(std::string_view bytes, const Rendering& rendering);
};

// The glyphs as rendered, in fresh pages, as a whole font's take megabytes.
using Images = std::vector<glyphs::GlyphImage, font::FreshPageAllocator<glyphs::GlyphImage>>;

// A glyph FreeType cannot load: its first code, and why.
struct CodeFailure {
    unsigned code;
    std::string reason;
};

// Blocks of glyph rows (MSB first) that stay where they are for as long as they are kept,
// however many are added and wherever the holder is moved: images point into them.
class GlyphRows {
  public:
    // Keeps the bytes; returns where they now lie.
    const std::uint8_t* keep(std::vector<std::uint8_t>&& bytes) {
        return blocks_.emplace_back(std::move(bytes)).data();
    }
    void take(GlyphRows&& other) {
        for (std::vector<std::uint8_t>& block : other.blocks_) blocks_.push_back(std::move(block));
        other.blocks_.clear();
    }

  private:
    std::vector<std::vector<std::uint8_t>> blocks_;
};

// Glyphs as rendered, each image with the face's glyph index and whether it was drawn from an
// outline (so that it can be drawn again narrower), in the order of their codes; a glyph too
// large to render has tooLarge set and no rows. The set owns the rows its images point into,
// those of glyphs drawn again included: they go wherever the set goes, and only with it.
class RenderedGlyphs {
  public:
    RenderedGlyphs() = default;
    RenderedGlyphs(RenderedGlyphs&&) = default;
    RenderedGlyphs& operator=(RenderedGlyphs&&) = default;
    RenderedGlyphs(const RenderedGlyphs&) = delete;
    RenderedGlyphs& operator=(const RenderedGlyphs&) = delete;

    std::size_t size() const { return images_.size(); }
    bool empty() const { return images_.empty(); }
    const Images& images() const { return images_; }
    // An image may be moved, marked or given rows the set keeps (rows()), or another image's.
    glyphs::GlyphImage& image(std::size_t i) { return images_[i]; }
    FT_UInt glyphIndex(std::size_t i) const { return glyphIndex_[i]; }
    bool outline(std::size_t i) const { return outline_[i]; }
    GlyphRows& rows() { return rows_; }

    // An image whose rows the set keeps already.
    void add(const glyphs::GlyphImage& image, FT_UInt glyph, bool outline);
    // Leaves out the images i where leave(i), keeping the others in order.
    template <class Leave>
    void leaveOut(Leave leave) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < images_.size(); ++i) {
            if (leave(i)) continue;
            if (kept != i) {
                images_[kept] = images_[i];
                glyphIndex_[kept] = glyphIndex_[i];
                outline_[kept] = outline_[i];
            }
            ++kept;
        }
        images_.resize(kept);
        glyphIndex_.resize(kept);
        outline_.resize(kept);
    }
    // The images of both in the order of their codes (each in that order already), with the
    // rows of both.
    static RenderedGlyphs Merged(RenderedGlyphs&& first, RenderedGlyphs&& second);

    std::vector<CodeFailure> failed;  // in the order of the codes
    bool anyInk = false;
    bool anyRendered = false;

  private:
    Images images_;
    std::vector<FT_UInt> glyphIndex_;
    std::vector<bool> outline_;
    GlyphRows rows_;
};

// Below this many glyphs a second thread costs more than it saves, for a whole font.
constexpr std::size_t GlyphsWorthAThread = 4096;

// Renders the glyphs of the entries in the face (bytes, at rendering's size), on a second
// thread with a face of its own where there are worthAThread of them or more. The glyphs of
// reuse, rendered already at that size, are taken from it (its rows with them) instead of
// rendered again. The threads take chunks of the glyphs in turn, so that a helper that starts
// late, or cannot open the face again, leaves the rest to the first thread. Each glyph rendered
// counts once in progress, where given. Rethrows what stopped a thread, every thread joined
// first.
RenderedGlyphs RenderGlyphs(std::string_view bytes, FT_Face face, const Rendering& rendering,
                            const std::vector<Entry>& entries, RenderedGlyphs reuse = {},
                            std::size_t worthAThread = GlyphsWorthAThread,
                            Progress* progress = nullptr);

// Renders one glyph at the face's size as rendering says, into bytes (rows MSB first, which
// image.bitmap then points into) and image (its place, its advance); false where it does not
// load, is too large to render or gives no bitmap of a kind read here.
bool RenderAlone(FT_Face face, FT_UInt glyph, const Rendering& rendering,
                 std::vector<std::uint8_t>& bytes, glyphs::GlyphImage& image);

}  // namespace velmo::formats::freetype
