#include "formats/freetype/FreeTypeSizing.h"

#include FT_ADVANCES_H

#include <algorithm>
#include <climits>
#include <string>

#include "charsets/TextWidth.h"
#include "font/AtlasGeometry.h"
#include "formats/freetype/FreeTypeEmBox.h"
#include "formats/freetype/FreeTypeFitting.h"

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

// The entries of the codes the face has, each glyph once, in the order of the codes.
std::vector<Entry> sampleOf(const std::vector<Entry>& entries, const std::vector<unsigned>& codes) {
    std::vector<Entry> sample;
    std::vector<FT_UInt> glyphs;
    for (const unsigned code : codes) {
        const auto at = std::lower_bound(entries.begin(), entries.end(), code,
                                         [](const Entry& e, unsigned c) { return e.code < c; });
        if (at == entries.end() || at->code != code || at->glyph == 0) continue;
        if (std::find(glyphs.begin(), glyphs.end(), at->glyph) != glyphs.end()) continue;
        glyphs.push_back(at->glyph);
        sample.push_back(*at);
    }
    std::sort(sample.begin(), sample.end(),
              [](const Entry& a, const Entry& b) { return a.code < b.code; });
    return sample;
}

// A sample is rendered on two threads from this many glyphs.
constexpr std::size_t SampleWorthAThread = 128;

// What a size must do with a sample: keep all but `misses` of its glyphs inside the rows, on
// the baseline given or, where none is, on some one baseline.
struct Need {
    std::optional<int> baseline;
    std::size_t misses = 0;
};

// The glyphs of a sample as rendered at one size: for each inked one, the baselines (cell rows)
// on which its ink lies within rows 0 to 15, and its advance.
struct Measure {
    int pixels = 0;
    struct Reach {
        int lowest, highest;  // an empty range for a glyph that cannot be rendered
        bool contains(int row) const { return lowest <= row && row <= highest; }
    };
    std::vector<Reach> reaches;
    std::vector<FT_UInt> glyphs;  // of each reach
    std::vector<int> advances;
    bool complete = true;  // false where measuring stopped, the need out of reach
    // The sample as rendered, where it was rendered whole: for the reader to take.
    std::optional<RenderedGlyphs> rendered;

    void add(Reach reach, FT_UInt glyph) {
        reaches.push_back(reach);
        glyphs.push_back(glyph);
    }
    static Reach reachOf(const glyphs::GlyphImage& image, const glyphs::Ink& ink) {
        return {image.top - ink.firstRow, font::CellSize - 1 + image.top - ink.lastRow};
    }

    std::size_t keptOn(int baseline) const {
        return std::size_t(std::count_if(reaches.begin(), reaches.end(),
                                         [&](const Reach& r) { return r.contains(baseline); }));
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
    bool meets(const Need& need) const {
        return complete && !reaches.empty() &&
               mostKept(need.baseline) + need.misses >= reaches.size();
    }
};

// The whole sample at one size, rendered as the reader renders a font.
Measure measureAll(std::string_view bytes, FT_Face face, const std::vector<Entry>& sample,
                   int pixels, Rendering rendering) {
    Measure result;
    result.pixels = pixels;
    rendering.pixels = pixels;
    if (ApplySize(face, rendering) != 0) return result;
    RenderedGlyphs rendered = RenderGlyphs(bytes, face, rendering, sample, {}, SampleWorthAThread);
    // A glyph that does not load fits nowhere.
    for (const CodeFailure& failed : rendered.failed)
        for (const Entry& entry : sample)
            if (entry.code == failed.code) result.add({1, 0}, entry.glyph);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const glyphs::GlyphImage& image = rendered.images()[i];
        if (image.tooLarge) {
            result.add({1, 0}, rendered.glyphIndex(i));
            continue;
        }
        const glyphs::Ink ink = glyphs::InkOf(image.bitmap);
        if (ink.empty()) continue;
        result.add(Measure::reachOf(image, ink), rendered.glyphIndex(i));
        result.advances.push_back(image.advance);
    }
    result.rendered = std::move(rendered);
    return result;
}

// Whether the sample at a size meets the need, its glyphs rendered in the order given until
// those rendered show it cannot: for a size tried only to be turned down, most of them then go
// unrendered, the likeliest to miss being first.
Measure measureUntilMissed(FT_Face face, const std::vector<FT_UInt>& glyphs, int pixels,
                           const Rendering& rendering, const Need& need) {
    Measure result;
    result.pixels = pixels;
    result.complete = false;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) return result;
    std::vector<std::uint8_t> bytes;
    // Where no baseline is given, the baselines keeping every glyph so far; where one is, how
    // many glyphs it has missed.
    int lowest = INT_MIN, highest = INT_MAX;
    std::size_t missed = 0;
    for (const FT_UInt glyph : glyphs) {
        Measure::Reach reach{1, 0};
        glyphs::GlyphImage image;
        if (RenderAlone(face, glyph, rendering, bytes, image)) {
            const glyphs::Ink ink = glyphs::InkOf(image.bitmap);
            if (ink.empty()) continue;
            reach = Measure::reachOf(image, ink);
            result.advances.push_back(image.advance);
        }
        result.add(reach, glyph);
        lowest = std::max(lowest, reach.lowest);
        highest = std::min(highest, reach.highest);
        if (need.baseline && !reach.contains(*need.baseline)) ++missed;
        if (need.baseline ? missed > need.misses : need.misses == 0 && lowest > highest)
            return result;
    }
    result.complete = true;
    return result;
}

// The sample's glyphs in the order a larger size is likeliest to push them out of the rows:
// the tallest and the deepest first, in turn.
std::vector<FT_UInt> likeliestToMissFirst(const Measure& measured) {
    std::vector<std::size_t> byTop(measured.reaches.size());
    for (std::size_t i = 0; i < byTop.size(); ++i) byTop[i] = i;
    std::vector<std::size_t> byBottom = byTop;
    const auto& reaches = measured.reaches;
    std::stable_sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) {
        return reaches[a].lowest > reaches[b].lowest;
    });
    std::stable_sort(byBottom.begin(), byBottom.end(), [&](std::size_t a, std::size_t b) {
        return reaches[a].highest < reaches[b].highest;
    });
    std::vector<FT_UInt> order;
    std::vector<bool> taken(byTop.size(), false);
    for (std::size_t i = 0; i < byTop.size(); ++i)
        for (const std::size_t at : {byTop[i], byBottom[i]})
            if (!taken[at]) {
                taken[at] = true;
                order.push_back(measured.glyphs[at]);
            }
    return order;
}

// The largest size from `start` meeting the need: up from it while larger sizes do, else down
// to half of it; where no size down there does, the one of them keeping the most.
Measure largestFitting(std::string_view bytes, FT_Face face, const std::vector<Entry>& sample,
                       int start, const Rendering& rendering, const Need& need) {
    Measure best = measureAll(bytes, face, sample, start, rendering);
    if (best.meets(need)) {
        const std::vector<FT_UInt> order = likeliestToMissFirst(best);
        for (int pixels = start + 1; pixels <= LargestSize; ++pixels) {
            Measure larger = measureUntilMissed(face, order, pixels, rendering, need);
            if (!larger.meets(need)) break;
            best = std::move(larger);
        }
        return best;
    }
    for (int pixels = start - 1; pixels >= std::max(1, start / 2); --pixels) {
        Measure smaller = measureAll(bytes, face, sample, pixels, rendering);
        if (smaller.meets(need)) return smaller;
        if (smaller.mostKept(need.baseline) > best.mostKept(need.baseline))
            best = std::move(smaller);
    }
    return best;
}

int ascentAt(FT_Face face, int pixels) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) return pixels;
    return AscentOf(face);
}

// The advance the Latin letters of the face all share, in font units; none where they differ
// or the face has too few of them to tell.
std::optional<FT_Fixed> sharedAdvance(FT_Face face) {
    std::optional<FT_Fixed> shared;
    int letters = 0;
    for (const char* alphabet : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"})
        for (const char* letter = alphabet; *letter; ++letter) {
            const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(*letter));
            FT_Fixed advance = 0;
            if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
                continue;
            if (advance <= 0 || (shared && advance != *shared)) return std::nullopt;
            shared = advance;
            ++letters;
        }
    return letters >= 26 ? shared : std::nullopt;
}

// The advance most of the measured glyphs share, in pixels.
int commonAdvance(const Measure& measured) {
    std::vector<int> advances = measured.advances;
    std::sort(advances.begin(), advances.end());
    int common = 0;
    std::size_t most = 0;
    for (std::size_t i = 0; i < advances.size();) {
        std::size_t j = i;
        while (j < advances.size() && advances[j] == advances[i]) ++j;
        if (j - i > most) {
            most = j - i;
            common = advances[i];
        }
        i = j;
    }
    return common;
}

// Of a monospaced face's letters, how many in twenty must fit the rows at the size of its
// grid; the others are drawn smaller, as any glyph that does not fit.
constexpr std::size_t GridFitTwentieths = 19;

// A monospaced face at the largest size at which its letters advance the half cell or less,
// so that they need no narrowing, and nineteen in twenty of them fit the rows: down from the
// one at which they all fit while they advance more, else up from it while larger sizes do.
Measure atTheGrid(std::string_view bytes, FT_Face face, const std::vector<Entry>& letters,
                  Measure fitting, const Rendering& rendering, std::optional<int> baseline) {
    const auto onTheGrid = [](const Measure& measured) {
        return !measured.advances.empty() && commonAdvance(measured) <= font::HalfCell;
    };
    if (!onTheGrid(fitting)) {
        while (fitting.pixels > 1 && !onTheGrid(fitting)) {
            Measure smaller = measureAll(bytes, face, letters, fitting.pixels - 1, rendering);
            if (smaller.advances.empty()) break;
            fitting = std::move(smaller);
        }
        return fitting;
    }
    const Need most{baseline, letters.size() * (20 - GridFitTwentieths) / 20};
    for (int pixels = fitting.pixels + 1; pixels <= LargestSize; ++pixels) {
        Measure larger = measureAll(bytes, face, letters, pixels, rendering);
        if (!onTheGrid(larger) || !larger.meets(most)) break;
        fitting = std::move(larger);
    }
    return fitting;
}

// The full-width glyphs at one size, their baseline laid so that the em box's centre lies on
// the cell's: of the two rows nearest that, the one keeping more of the sample inside the
// rows, ties to the nearer.
struct Laid {
    Measure measured;
    int baseline = 0;
    std::size_t kept = 0;
};
Laid layOnTheEmBox(std::string_view bytes, FT_Face face, const std::vector<Entry>& sample,
                   int pixels, const Rendering& rendering, const EmBox& box) {
    Laid laid{measureAll(bytes, face, sample, pixels, rendering)};
    const BoxRows rows = RowsOfTheEmBox(box, long(face->units_per_EM), pixels);
    laid.baseline = rows.nearer;
    laid.kept = laid.measured.keptOn(rows.nearer);
    if (const std::size_t kept = laid.measured.keptOn(rows.other); kept > laid.kept) {
        laid.baseline = rows.other;
        laid.kept = kept;
    }
    return laid;
}

// The size of the full-width glyphs: the one given, else the largest at which all but
// `misses` of the sample fit the rows laid on the em box, searched from the size at which the
// box is 16 rows high, up while larger sizes fit, else down to half of it (where none there
// does, the one of them keeping the most).
Laid fillTheCell(std::string_view bytes, FT_Face face, const std::vector<Entry>& sample,
                 std::optional<int> given, const Rendering& rendering, const EmBox& box) {
    const auto lay = [&](int pixels) {
        return layOnTheEmBox(bytes, face, sample, pixels, rendering, box);
    };
    if (given) return lay(*given);
    const std::size_t misses = sample.size() * (10 - WideFitTenths) / 10;
    const auto meets = [&](const Laid& laid) {
        return !laid.measured.reaches.empty() && laid.kept + misses >= laid.measured.reaches.size();
    };
    const long height = box.top - box.bottom;
    const int start = int(std::clamp(long(font::CellSize) * long(face->units_per_EM) / height, 1L,
                                     long(LargestSize)));
    Laid best = lay(start);
    if (meets(best)) {
        for (int pixels = start + 1; pixels <= LargestSize; ++pixels) {
            Laid larger = lay(pixels);
            if (!meets(larger)) break;
            best = std::move(larger);
        }
        return best;
    }
    for (int pixels = start - 1; pixels >= std::max(1, start / 2); --pixels) {
        Laid smaller = lay(pixels);
        if (meets(smaller)) return smaller;
        if (smaller.kept > best.kept) best = std::move(smaller);
    }
    return best;
}

// The size and baseline of the full-width glyphs, for a face with ideographs, kana or Hangul,
// from their em box (that of the first of those it has): the smallest of the sizes each of
// those kinds would take, so that none of them is drawn smaller for the others' sake; the
// sizes as they are for any other face.
void chooseWide(std::string_view bytes, FT_Face face, const std::vector<Entry>& entries,
                const FreeTypeOptions& options, const Rendering& rendering, OutlineSizes& sizes) {
    sizes.wide = options.wideSize.value_or(sizes.half);
    sizes.wideBaseline = sizes.baseline;
    std::vector<std::vector<Entry>> kinds;
    for (int kind = 0; kind < 3; ++kind)
        if (std::vector<Entry> sample = sampleOf(entries, wideSampleCodes(kind)); !sample.empty())
            kinds.push_back(std::move(sample));
    if (kinds.empty()) return;
    std::vector<FT_UInt> glyphs;
    for (const Entry& entry : kinds.front()) glyphs.push_back(entry.glyph);
    const std::optional<EmBox> box = IdeographicEmBox(face, glyphs);
    if (!box) return;
    Laid laid = fillTheCell(bytes, face, kinds.front(), options.wideSize, rendering, *box);
    // A kind of a few glyphs only (a Latin font's handful of kana) does not choose the size.
    constexpr std::size_t FewestDeciding = 20;
    if (!options.wideSize) {
        int pixels = laid.measured.pixels;
        for (std::size_t kind = 1; kind < kinds.size(); ++kind)
            if (kinds[kind].size() >= FewestDeciding)
                pixels = std::min(
                    pixels,
                    fillTheCell(bytes, face, kinds[kind], {}, rendering, *box).measured.pixels);
        if (pixels != laid.measured.pixels)
            laid = layOnTheEmBox(bytes, face, kinds.front(), pixels, rendering, *box);
    }
    sizes.wide = laid.measured.pixels;
    sizes.wideBaseline = laid.baseline;
    sizes.emBox = box;
    if (laid.measured.rendered) sizes.wideSample = std::move(*laid.measured.rendered);
}

// What the sizes were chosen by, in the report's notes.
void noteSizes(const OutlineSizes& sizes, const FreeTypeOptions& options,
               std::optional<int> baseline, glyphs::ReadReport& report) {
    std::string note = "rendered at " + std::to_string(sizes.half) + " px";
    if (!options.size)
        note += sizes.gridAdvance
                    ? ", the largest size at which its letters, all of one advance, advance " +
                          std::to_string(*sizes.gridAdvance) +
                          " columns or less and nineteen in twenty of them fit 16 rows"
                    : ", the largest size at which its letters fit 16 rows";
    const bool laid = sizes.emBox.has_value();
    if (sizes.wide != sizes.half || laid)
        note += ", its full-width glyphs at " + std::to_string(sizes.wide) + " px" +
                (options.wideSize ? ""
                 : laid           ? ", the largest at which most of them fit the cell"
                                  : ", the largest at which most of them fit");
    note += ", on the baseline at row " + std::to_string(*sizes.baseline) +
            (baseline ? "" : ", the row keeping the most letters");
    if (laid)
        note += ", theirs at row " + std::to_string(*sizes.wideBaseline) +
                ", which centres their ideographic em box (from " + sizes.emBox->from +
                ") in the cell";
    report.notes.push_back(note + " (--size, --wide-size and --baseline set them)");
}

}  // namespace

OutlineSizes ChooseSizesByInk(std::string_view bytes, FT_Face face,
                              const std::vector<Entry>& entries, const FreeTypeOptions& options,
                              std::optional<int> baseline, const Rendering& rendering,
                              glyphs::ReadReport& report) {
    std::vector<unsigned> letterCodes;
    for (const Entry& entry : entries)
        if (commonLetter(entry.code)) letterCodes.push_back(entry.code);
    const std::vector<Entry> letters = sampleOf(entries, letterCodes);
    OutlineSizes sizes;
    if (letters.empty()) {
        // A symbol font: nothing tells where its ink should stand.
        sizes.half = ChooseOutlineSize(face, options, report);
        sizes.wide = options.wideSize.value_or(sizes.half);
        return sizes;
    }
    Measure half = options.size ? measureAll(bytes, face, letters, *options.size, rendering)
                                : largestFitting(bytes, face, letters, MetricSize(face), rendering,
                                                 Need{baseline, 0});
    if (!options.size && sharedAdvance(face) && !half.advances.empty()) {
        half = atTheGrid(bytes, face, letters, std::move(half), rendering, baseline);
        if (!half.advances.empty()) sizes.gridAdvance = commonAdvance(half);
    }
    sizes.half = half.pixels;
    sizes.baseline = baseline ? *baseline : half.bestBaseline(ascentAt(face, sizes.half));
    chooseWide(bytes, face, entries, options, rendering, sizes);
    if (half.rendered) sizes.halfSample = std::move(*half.rendered);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(sizes.half)) != 0)
        throw glyphs::FormatError("cannot be set to " + std::to_string(sizes.half) + " px");
    noteSizes(sizes, options, baseline, report);
    return sizes;
}

}  // namespace velmo::formats::freetype
