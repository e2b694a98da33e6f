#pragma once

// Rendering a face's glyphs on threads, each glyph once however many codes share it, and none
// whose box is too large to serve.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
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

// The helper threads of a step, each joined on every way out of the scope that holds them, a
// failure to start one included.
struct JoinedThreads {
    std::vector<std::thread> threads;
    JoinedThreads() = default;
    JoinedThreads(const JoinedThreads&) = delete;
    JoinedThreads& operator=(const JoinedThreads&) = delete;
    ~JoinedThreads() {
        for (std::thread& thread : threads)
            if (thread.joinable()) thread.join();
    }
};

// A face of its own for another thread: a FreeType face serves one thread at a time.
struct ThreadFace {
    Library library;
    Face face;  // after the library, so that it is done first
    // Opens the face of the font in bytes again at the rendering's strike or size; false where
    // it cannot.
    bool open(std::string_view bytes, const Rendering& rendering);
};

// The glyphs as rendered, each in the slot of its entry; in fresh pages, as a whole font's
// take megabytes.
using Images = std::vector<glyphs::GlyphImage, font::FreshPageAllocator<glyphs::GlyphImage>>;

// A glyph FreeType cannot load: its place in the list rendered, and why.
struct Failure {
    std::size_t glyph;
    std::string reason;
};

struct CodeFailure {
    unsigned code;
    std::string_view reason;
};

// What one thread rendered: the glyphs' rows (MSB first), and what went wrong.
struct ThreadOutput {
    std::vector<std::uint8_t> bytes;
    std::string error;
    std::vector<Failure> failures;  // glyphs FreeType cannot load
    std::exception_ptr thrown;      // what stopped the thread, for the main thread to rethrow
};

// The image of each code whose glyph loaded, in the order of the entries (a glyph too large to
// render has tooLarge set and no rows), the codes whose glyph did not load, and the threads'
// bytes that the images' rows lie in.
struct RenderedGlyphs {
    std::vector<ThreadOutput> outputs;
    Images images;
    std::vector<FT_UInt> glyphIndex;  // of each image
    std::vector<bool> outline;        // whether each image was drawn from an outline
    std::deque<std::vector<std::uint8_t>> narrowedBytes;  // the rows of glyphs drawn again
    std::vector<CodeFailure> failed;
    bool anyInk = false;
    bool anyRendered = false;
};

// Below this many glyphs a second thread costs more than it saves, for a whole font.
constexpr std::size_t GlyphsWorthAThread = 4096;

// Renders the glyphs of the entries in the face (bytes, at rendering's size), on a second
// thread with a face of its own where there are worthAThread of them or more. The glyphs of
// reuse, rendered already at that size, are taken from it (its rows then kept with the
// result's) instead of rendered again. The threads take chunks of the glyphs in turn, so that a
// helper that starts late, or cannot open the face again, leaves the rest to the first thread.
// Each glyph rendered counts once in progress, where given. Rethrows what stopped a thread,
// every thread joined first.
RenderedGlyphs RenderGlyphs(std::string_view bytes, FT_Face face, const Rendering& rendering,
                            const std::vector<Entry>& entries, RenderedGlyphs* reuse = nullptr,
                            std::size_t worthAThread = GlyphsWorthAThread,
                            Progress* progress = nullptr);

// The images of both, in the order of their codes (each in that order already).
Images MergedByCode(const Images& first, const Images& second);

// Renders one glyph at the face's size as rendering says, into bytes (rows MSB first, which
// image.bitmap then points into) and image (its place, its advance); false where it does not
// load, is too large to render or gives no bitmap of a kind read here.
bool RenderAlone(FT_Face face, FT_UInt glyph, const Rendering& rendering,
                 std::vector<std::uint8_t>& bytes, glyphs::GlyphImage& image);

}  // namespace velmo::formats::freetype
