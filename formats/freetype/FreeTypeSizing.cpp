#include "formats/freetype/FreeTypeSizing.h"

#include <algorithm>
#include <string>

#include "charsets/TextWidth.h"
#include "font/AtlasGeometry.h"

namespace velmo::formats::freetype {

namespace {

// The largest size the search goes up to: far above any at which letters fit 16 rows.
constexpr int LargestSize = 64;
// Of the sample of full-width glyphs, how many in ten must fit the rows.
constexpr std::size_t WideFitTenths = 9;
// The candidate baselines: row 16 is the bottom edge of the cell, for a font without descents.
constexpr int LastBaseline = font::CellSize;

// Common ideographs (the most frequent of Chinese text, most of them common in Japanese too),
// a sample that tells how large a face's ideographs stand without rendering all 20,000.
constexpr char32_t Ideographs[] =
    U"的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家"
    U"学对可里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经"
    U"头面公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明社龍書愛";

bool commonLetter(unsigned code) {
    const bool inRanges = (code >= 0x21 && code <= 0x7E) || (code >= 0xA1 && code <= 0x17F) ||
                          (code >= 0x400 && code <= 0x45F);
    return inRanges && charsets::TextWidthOf(code) == 1;
}

std::vector<unsigned> wideSampleCodes(int kind) {
    std::vector<unsigned> codes;
    if (kind == 0)
        for (const char32_t* c = Ideographs; *c; ++c) codes.push_back(unsigned(*c));
    if (kind == 1) {
        for (unsigned code = 0x3042; code <= 0x3093; code += 2) codes.push_back(code);
        for (unsigned code = 0x30A2; code <= 0x30F3; code += 2) codes.push_back(code);
    }
    if (kind == 2)  // Hangul syllables, a hundred spread over the block
        for (unsigned code = 0xAC00; code <= 0xD7A3; code += 112) codes.push_back(code);
    return codes;
}

// The glyphs of the codes the face has, each once.
std::vector<FT_UInt> glyphsOf(const std::vector<Entry>& entries,
                              const std::vector<unsigned>& codes) {
    std::vector<FT_UInt> glyphs;
    for (const unsigned code : codes) {
        const auto at = std::lower_bound(entries.begin(), entries.end(), code,
                                         [](const Entry& e, unsigned c) { return e.code < c; });
        if (at != entries.end() && at->code == code && at->glyph != 0) glyphs.push_back(at->glyph);
    }
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    return glyphs;
}

// The glyphs of a sample as rendered at one size: for each inked one, the baselines (cell rows)
// on which its ink lies within rows 0 to 15, and its advance.
struct Measure {
    int pixels = 0;
    struct Reach {
        int lowest, highest;  // an empty range for a glyph that cannot be rendered
    };
    std::vector<Reach> reaches;
    std::vector<int> advances;

    std::size_t keptOn(int baseline) const {
        return std::size_t(std::count_if(reaches.begin(), reaches.end(), [&](const Reach& r) {
            return r.lowest <= baseline && baseline <= r.highest;
        }));
    }
    // The baseline keeping the most glyphs, ties to the one nearer `near`.
    int bestBaseline(int near) const {
        int best = std::clamp(near, 0, LastBaseline);
        std::size_t most = keptOn(best);
        for (int distance = 1; distance <= LastBaseline; ++distance)
            for (const int row : {near - distance, near + distance}) {
                if (row < 0 || row > LastBaseline) continue;
                if (const std::size_t kept = keptOn(row); kept > most) {
                    most = kept;
                    best = row;
                }
            }
        return best;
    }
    std::size_t mostKept(std::optional<int> baseline) const {
        if (baseline) return keptOn(*baseline);
        std::size_t most = 0;
        for (int row = 0; row <= LastBaseline; ++row) most = std::max(most, keptOn(row));
        return most;
    }
};

Measure measure(FT_Face face, const std::vector<FT_UInt>& glyphs, int pixels,
                const Rendering& rendering) {
    Measure result;
    result.pixels = pixels;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) return result;
    std::vector<std::uint8_t> bytes;
    for (const FT_UInt glyph : glyphs) {
        glyphs::GlyphImage image;
        if (!RenderAlone(face, glyph, rendering, bytes, image)) {
            result.reaches.push_back({1, 0});
            continue;
        }
        const glyphs::Ink ink = glyphs::InkOf(image.bitmap);
        if (ink.empty()) continue;
        result.reaches.push_back(
            {image.top - ink.firstRow, font::CellSize - 1 + image.top - ink.lastRow});
        result.advances.push_back(image.advance);
    }
    return result;
}

// The largest size from `start` at which `fits` holds: up from it while it holds, else down
// to half of it; where no size down there does, the one of them keeping the most.
template <class Fits>
Measure largestFitting(FT_Face face, const std::vector<FT_UInt>& glyphs, int start,
                       const Rendering& rendering, std::optional<int> baseline, Fits fits) {
    Measure best = measure(face, glyphs, start, rendering);
    if (fits(best)) {
        for (int pixels = start + 1; pixels <= LargestSize; ++pixels) {
            Measure larger = measure(face, glyphs, pixels, rendering);
            if (!fits(larger)) break;
            best = std::move(larger);
        }
        return best;
    }
    for (int pixels = start - 1; pixels >= std::max(1, start / 2); --pixels) {
        Measure smaller = measure(face, glyphs, pixels, rendering);
        if (fits(smaller)) return smaller;
        if (smaller.mostKept(baseline) > best.mostKept(baseline)) best = std::move(smaller);
    }
    return best;
}

// As the players' grid draws them: most of the letters advance half an em.
bool onTheGrid(const Measure& letters) {
    const auto half = std::count_if(letters.advances.begin(), letters.advances.end(),
                                    [&](int advance) { return 2 * advance == letters.pixels; });
    return 2 * std::size_t(half) > letters.advances.size();
}

int ascentAt(FT_Face face, int pixels) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) return pixels;
    return AscentOf(face);
}

}  // namespace

OutlineSizes ChooseSizesByInk(FT_Face face, const std::vector<Entry>& entries,
                              const FreeTypeOptions& options, std::optional<int> baseline,
                              const Rendering& rendering, glyphs::GlyphTable& table) {
    std::vector<unsigned> letterCodes;
    for (const Entry& entry : entries)
        if (commonLetter(entry.code)) letterCodes.push_back(entry.code);
    const std::vector<FT_UInt> letters = glyphsOf(entries, letterCodes);
    OutlineSizes sizes;
    if (letters.empty()) {
        // A symbol font: nothing tells where its ink should stand.
        sizes.half = ChooseOutlineSize(face, options, table);
        sizes.wide = options.wideSize.value_or(sizes.half);
        return sizes;
    }
    const auto allFit = [&](const Measure& m) {
        return !m.reaches.empty() && m.mostKept(baseline) == m.reaches.size();
    };
    const Measure half =
        options.size ? measure(face, letters, *options.size, rendering)
                     : largestFitting(face, letters, MetricSize(face), rendering, baseline, allFit);
    sizes.half = half.pixels;
    sizes.baseline = baseline ? *baseline : half.bestBaseline(ascentAt(face, sizes.half));

    std::vector<FT_UInt> wideGlyphs;
    for (int kind = 0; kind < 3 && wideGlyphs.empty(); ++kind)
        wideGlyphs = glyphsOf(entries, wideSampleCodes(kind));
    if (options.wideSize) {
        sizes.wide = *options.wideSize;
    } else if (wideGlyphs.empty() || onTheGrid(half)) {
        sizes.wide = sizes.half;
    } else {
        const auto mostFit = [&](const Measure& m) {
            return !m.reaches.empty() &&
                   10 * m.keptOn(*sizes.baseline) >= WideFitTenths * m.reaches.size();
        };
        sizes.wide =
            largestFitting(face, wideGlyphs, sizes.half, rendering, sizes.baseline, mostFit).pixels;
    }
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(sizes.half)) != 0)
        throw glyphs::FormatError("cannot be set to " + std::to_string(sizes.half) + " px");

    const std::string half_ = std::to_string(sizes.half) + " px";
    const std::string wide_ = std::to_string(sizes.wide) + " px";
    std::string note = "rendered at " + half_ +
                       (options.size ? "" : ", the largest size at which its letters fit 16 rows");
    if (sizes.wide != sizes.half)
        note += ", its full-width glyphs at " + wide_ +
                (options.wideSize ? "" : ", the largest at which most of them fit");
    note += ", on the baseline at row " + std::to_string(*sizes.baseline) +
            (baseline ? "" : ", the row keeping the most letters") +
            " (--size, --wide-size and --baseline set them)";
    table.report.notes.push_back(note);
    return sizes;
}

}  // namespace velmo::formats::freetype
