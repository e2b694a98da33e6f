// The stages of the FreeType reader that hold more than the reading as a whole shows: the helper
// that shares chunks of work between threads, and a rendered set that keeps its rows.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/freetype/FreeTypeStages.h"
#include "formats/freetype/FreeTypeThreads.h"
#include "support/TestFiles.h"

using namespace velmo::formats::freetype;

namespace {

// Runs `items` items in chunks of `size` on `helpers` more threads, counting each visit.
std::vector<int> visits(std::size_t items, std::size_t size, std::size_t helpers,
                        bool helpersGiveUp) {
    std::vector<std::atomic<int>> seen(items);
    Chunks chunks(items, size);
    RunInChunks(chunks, helpers, [&](std::size_t thread, Chunks& mine) {
        if (helpersGiveUp && thread > 0) return;  // as a helper that cannot open the face
        for (Chunks::Chunk chunk; mine.next(chunk);) {
            EXPECT_EQ(chunk.from, chunk.index * size);
            EXPECT_EQ(chunk.to, std::min(items, chunk.from + size));
            for (std::size_t i = chunk.from; i < chunk.to; ++i) ++seen[i];
        }
    });
    return {seen.begin(), seen.end()};
}

std::vector<std::uint8_t> rowsOf(const velmo::glyphs::GlyphImage& image) {
    const auto* rows = image.bitmap.rows;
    return {rows, rows + image.bitmap.pitch * std::size_t(image.bitmap.height)};
}

}  // namespace

TEST(ChunksOnThreads, EveryChunkRunsOnceHoweverTheThreadsTakeThem) {
    struct Case {
        std::size_t items, size, helpers;
        bool helpersGiveUp;
    };
    for (const Case& c : {Case{1000, 7, 3, false}, Case{1000, 7, 3, true}, Case{64, 64, 1, false},
                          Case{0, 8, 2, false}, Case{5, 8, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.helpers) + " helpers" +
                     (c.helpersGiveUp ? " giving up" : ""));
        EXPECT_EQ(visits(c.items, c.size, c.helpers, c.helpersGiveUp),
                  std::vector<int>(c.items, 1));
    }
}

// What stops a thread reaches the caller, every thread joined, whichever thread met it; the
// calling thread's goes first.
TEST(ChunksOnThreads, WhatStopsAThreadIsRethrownToTheCaller) {
    for (const std::size_t failing : {std::size_t(0), std::size_t(3), std::size_t(99)}) {
        Chunks chunks(100 * 4, 4);
        std::atomic<int> running{0};
        try {
            RunInChunks(chunks, 3, [&](std::size_t, Chunks& mine) {
                ++running;
                for (Chunks::Chunk chunk; mine.next(chunk);)
                    if (chunk.index == failing)
                        throw std::runtime_error("chunk " + std::to_string(chunk.index));
                --running;
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "chunk " + std::to_string(failing));
        }
        EXPECT_EQ(running, 1);  // the others ran to their end before the caller went on
        Chunks::Chunk more;
        EXPECT_FALSE(chunks.next(more));  // and none was handed out after the failure
    }
    Chunks chunks(10, 1);
    try {
        RunInChunks(chunks, 2, [&](std::size_t thread, Chunks&) {
            throw std::runtime_error("thread " + std::to_string(thread));
        });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "thread 0");
    }
}

// A set rendered with the rows of an earlier one (the sample the sizes were chosen by) keeps
// them: once the earlier set is gone, and the set moved and merged, every glyph's rows are
// those a rendering of its own gives.
TEST(RenderedSet, KeepsItsRowsAfterWhatItWasMadeFromIsGone) {
    const std::string bytes =
        velmo::testing::slurp("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const OpenedFace opened = OpenTheFace(bytes, 0);
    const FT_Face face = opened.face.get();
    Rendering rendering = ChooseRendering(face, {});
    velmo::glyphs::ReadReport report;
    const FaceCodes codes = ReadCodes(face, std::nullopt, report);
    rendering.pixels = 12;
    ASSERT_EQ(ApplySize(face, rendering), 0);
    std::vector<Entry> letters, digits, both;
    for (const Entry& entry : codes.entries) {
        if (entry.code >= 'A' && entry.code <= 'z') letters.push_back(entry);
        if (entry.code >= '0' && entry.code <= '9') digits.push_back(entry);
        if (entry.code >= '0' && entry.code <= 'z') both.push_back(entry);
    }
    const RenderedGlyphs alone = RenderGlyphs(bytes, face, rendering, both);

    RenderedGlyphs kept;
    {
        RenderedGlyphs sample = RenderGlyphs(bytes, face, rendering, letters);
        RenderedGlyphs withSample = RenderGlyphs(bytes, face, rendering, both, std::move(sample));
        RenderedGlyphs numbers = RenderGlyphs(bytes, face, rendering, digits);
        kept = RenderedGlyphs::Merged(std::move(withSample), std::move(numbers));
    }
    // The merge takes digits twice, from both sets: each code's rows still those of its glyph.
    ASSERT_EQ(kept.size(), alone.size() + digits.size());
    std::size_t compared = 0;
    for (const velmo::glyphs::GlyphImage& image : kept.images())
        for (const velmo::glyphs::GlyphImage& own : alone.images())
            if (own.code == image.code) {
                SCOPED_TRACE(image.code);
                EXPECT_EQ(image.bitmap.width, own.bitmap.width);
                EXPECT_EQ(image.bitmap.height, own.bitmap.height);
                EXPECT_EQ(rowsOf(image), rowsOf(own));
                ++compared;
            }
    EXPECT_EQ(compared, kept.size());
    EXPECT_TRUE(std::is_sorted(kept.images().begin(), kept.images().end(),
                               [](const auto& a, const auto& b) { return a.code < b.code; }));
}
