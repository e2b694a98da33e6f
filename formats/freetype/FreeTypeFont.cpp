#include "formats/freetype/FreeTypeFont.h"

#include <algorithm>
#include <string>

#include "charsets/TextWidth.h"
#include "font/AtlasGeometry.h"
#include "font/CodeText.h"
#include "formats/freetype/FreeTypeCharmap.h"
#include "formats/freetype/FreeTypeFace.h"
#include "formats/freetype/FreeTypeFitting.h"
#include "formats/freetype/FreeTypeRender.h"
#include "formats/freetype/FreeTypeSizing.h"
#include "formats/io/FontInput.h"
#include "glyphs/CharsetMapping.h"
#include "glyphs/GlyphPlacement.h"

namespace velmo::formats {

namespace {

using namespace freetype;

// Glyphs that cannot be loaded are left out and said, with their first codes; a font none of
// whose glyphs load is refused.
void noteFailures(std::vector<CodeFailure>& failures, std::size_t glyphs,
                  glyphs::GlyphTable& table) {
    if (failures.empty()) return;
    std::sort(failures.begin(), failures.end(),
              [](const CodeFailure& a, const CodeFailure& b) { return a.code < b.code; });
    const CodeFailure& first = failures.front();
    if (failures.size() == glyphs)
        throw glyphs::FormatError("the glyph of " + font::FormatCode(first.code) +
                                  " cannot be loaded: " + std::string(first.reason) +
                                  ", nor any other");
    std::vector<unsigned> failedCodes;
    for (const CodeFailure& failure : failures) failedCodes.push_back(failure.code);
    const std::string codes = glyphs::FirstCodesText(failedCodes, failedCodes.size());
    table.report.notes.push_back(
        std::to_string(failures.size()) + (failures.size() == 1 ? " glyph" : " glyphs") +
        " left out that FreeType cannot load (" + std::string(first.reason) + "):" + codes);
}

std::string renderingText(bool bitmap, const FreeTypeOptions& options) {
    if (bitmap) return "the strike's pixels as they are";
    std::string text = options.threshold
                           ? "anti-aliased, coverage " + std::to_string(*options.threshold) +
                                 " of 255 or more kept"
                           : std::string("monochrome");
    return text + (options.hinting ? ", hinted" : ", not hinted");
}

}  // namespace

bool LooksLikeSfnt(std::string_view start) {
    if (start.size() < 4) return false;
    const std::string_view tag = start.substr(0, 4);
    return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" ||
           tag == "ttcf" || tag == "wOFF" || tag == "wOF2";
}

bool LooksLikePcf(std::string_view start) {
    return start.substr(0, 4) == "\1fcp";
}

bool LooksLikeWinFnt(std::string_view start) {
    return start.substr(0, 2) == "MZ";
}

glyphs::GlyphTable ReadFreeType(std::string_view bytes, const ReadOptions& options) {
    const FreeTypeOptions own = OwnOptions(options);
    const Library library = NewLibrary();
    Face face;
    if (const FT_Error error = OpenFace(library.get(), bytes, 0, face))
        throw std::move(glyphs::FormatError("not a font FreeType can read: " + Reason(error))
                            .asUnknownFormat(error == FT_Err_Unknown_File_Format));
    const long faces = face->num_faces;
    if (own.face < 0 || own.face >= faces)
        throw glyphs::FormatError(
            "no face " + std::to_string(own.face) + "; the file holds " + std::to_string(faces) +
            (faces == 1 ? " face (0)" : " faces (0 to " + std::to_string(faces - 1) + ")"));
    if (own.face > 0)
        if (const FT_Error error = OpenFace(library.get(), bytes, own.face, face))
            throw glyphs::FormatError("face " + std::to_string(own.face) +
                                      " cannot be read: " + Reason(error));

    glyphs::GlyphTable table;
    auto& details = table.source.details;
    details.emplace_back(
        "faces",
        std::to_string(faces) +
            (faces > 1 ? " (reading " + std::to_string(own.face) + "; --face picks)" : ""));
    details.emplace_back("family",
                         std::string(face->family_name ? face->family_name : "?") +
                             (face->style_name ? " " + std::string(face->style_name) : ""));
    Rendering rendering;
    rendering.face = own.face;
    const bool bitmap = !FT_IS_SCALABLE(face.get());
    if (bitmap) {
        rendering.strike = ChooseStrike(face.get(), own);
        if (const FT_Error error = FT_Select_Size(face.get(), rendering.strike))
            throw glyphs::FormatError("its strike cannot be read: " + Reason(error));
        rendering.loadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
        rendering.threshold = own.threshold.value_or(128);
        details.emplace_back(
            "strikes", SizesOf(face.get()) + " (taking " +
                           std::to_string(face->available_sizes[rendering.strike].height) + " px)");
    } else {
        FT_Int32 flags = FT_LOAD_RENDER;
        if (!own.hinting) flags |= FT_LOAD_NO_HINTING;
        if (own.threshold)
            flags |= FT_LOAD_TARGET_NORMAL;
        else
            flags |= own.hinting ? FT_LOAD_TARGET_MONO : FT_LOAD_MONOCHROME;
        rendering.loadFlags = flags;
        rendering.threshold = own.threshold.value_or(128);
    }
    // The size is chosen once the codes are known, but said before how it is rendered.
    const std::size_t sizeAt = details.size();
    details.emplace_back("rendering", renderingText(bitmap, own));
    const CodesRead codes = ChooseCharmap(face.get(), table, options.charset);
    std::optional<charsets::CodeMapper> mapper;
    if (codes.mapping) mapper.emplace(*codes.mapping);
    std::size_t beyond = 0;
    bool pastUnicode = false;
    const std::vector<Entry> entries = EntriesOf(face.get(), mapper, beyond, pastUnicode);
    if (pastUnicode)
        table.report.notes.push_back(
            "its charmap's codes past U+10FFFF, which no character has, are not read");
    if (mapper)
        glyphs::ReportMapping(*mapper, table);
    else
        details.emplace_back("codes read", codes.what);
    if (entries.empty() && beyond == 0 && !(mapper && mapper->beyond > 0))
        throw glyphs::FormatError(mapper && mapper->unmapped > 0
                                      ? "no glyph's code in " + codes.mapping->name() +
                                            " has a Unicode code"
                                      : std::string("holds no glyph with a code"));

    OutlineSizes sizes;
    if (!bitmap) {
        if (options.fit) {
            sizes = ChooseSizesByInk(bytes, face.get(), entries, own, options.baseline, rendering,
                                     table);
        } else {
            sizes.half = ChooseOutlineSize(face.get(), own, table);
            sizes.wide = own.wideSize.value_or(sizes.half);
        }
        rendering.pixels = sizes.half;
        // Chosen by the letters' ink only where the face has letters: those give the baseline.
        const bool chosen = !own.size && sizes.baseline.has_value();
        std::vector<std::pair<std::string, std::string>> said{
            {"size", std::to_string(sizes.half) + " px per em" +
                         (own.size ? ""
                          : chosen ? " (the largest its letters fit)"
                                   : " (the largest that fits)")}};
        if (sizes.wide != sizes.half)
            said.emplace_back("full-width size", std::to_string(sizes.wide) + " px per em");
        details.insert(details.begin() + std::ptrdiff_t(sizeAt), said.begin(), said.end());
    }
    const int ascent = AscentOf(face.get());
    details.emplace_back("ascent", std::to_string(ascent));

    // Full-width glyphs drawn at a size of their own are rendered apart.
    std::vector<Entry> wideEntries;
    std::vector<Entry> narrowEntries;
    const bool wideApart = !bitmap && sizes.wide != sizes.half;
    if (wideApart)
        for (const Entry& entry : entries)
            (charsets::TextWidthOf(entry.code) == 2 ? wideEntries : narrowEntries).push_back(entry);
    // The samples the sizes were chosen by are not rendered again, where taken at those sizes.
    const auto sampleAt = [](RenderedGlyphs& sample) {
        return sample.images.empty() ? nullptr : &sample;
    };
    Progress progress(options.progress);
    RenderedGlyphs rendered =
        RenderGlyphs(bytes, face.get(), rendering, wideApart ? narrowEntries : entries,
                     sampleAt(sizes.halfSample), GlyphsWorthAThread, &progress);
    RenderedGlyphs wide;
    Rendering wideRendering = rendering;
    if (wideApart && !wideEntries.empty()) {
        wideRendering.pixels = sizes.wide;
        if (const FT_Error error = ApplySize(face.get(), wideRendering))
            throw glyphs::FormatError("cannot be set to " + std::to_string(sizes.wide) +
                                      " px: " + Reason(error));
        wide = RenderGlyphs(bytes, face.get(), wideRendering, wideEntries,
                            sampleAt(sizes.wideSample), GlyphsWorthAThread, &progress);
    }
    std::vector<CodeFailure> failed = rendered.failed;
    failed.insert(failed.end(), wide.failed.begin(), wide.failed.end());
    noteFailures(failed, entries.size(), table);
    if ((rendered.anyRendered || wide.anyRendered) && !rendered.anyInk && !wide.anyInk)
        throw glyphs::FormatError(
            "no glyph has any ink at " +
            (bitmap ? "this strike" : std::to_string(rendering.pixels) + " px") +
            "; try a larger --size");
    if (!bitmap && options.fit) {
        std::vector<unsigned> pastBudget;
        if (!wide.images.empty()) {
            pastBudget =
                FitToTheCells(bytes, face.get(), wideRendering, sizes.baseline, wide, progress);
            ApplySize(face.get(), rendering);
        }
        const std::vector<unsigned> half =
            FitToTheCells(bytes, face.get(), rendering, sizes.baseline, rendered, progress);
        pastBudget.insert(pastBudget.end(), half.begin(), half.end());
        std::sort(pastBudget.begin(), pastBudget.end());
        for (const unsigned code : pastBudget)
            table.report.count(glyphs::ReadReport::Kind::PastFittingBudget, code);
    }
    Images images = wide.images.empty() ? std::move(rendered.images)
                                        : MergedByCode(rendered.images, wide.images);
    table.source.glyphWidth = table.source.glyphHeight = 0;
    for (const glyphs::GlyphImage& image : images) {
        table.source.glyphWidth = std::max(table.source.glyphWidth, image.bitmap.width);
        table.source.glyphHeight = std::max(table.source.glyphHeight, image.bitmap.height);
    }
    glyphs::PlacementOptions placement{options.baseline, options.shift, options.clip, options.fit};
    if (!placement.baseline) placement.baseline = sizes.baseline;
    glyphs::PlaceGlyphs(images, ascent, placement, table);
    table.report.add(glyphs::ReadReport::Kind::BeyondLastCode, beyond);
    table.source.glyphCount = entries.size() + beyond +
                              (mapper ? mapper->unmapped + mapper->beyond + mapper->duplicates : 0);
    return table;
}

namespace {

glyphs::GlyphTable readFreeType(FontInput& input, const ReadOptions& options) {
    return ReadFreeType(input.whole(), options);
}

constexpr FormatOption ReadOwn[] = {
    {"--face", "N", "the face of a collection (.ttc, .otc, a .fon of several), from 0", 0, 65535},
    {"--size", "PX",
     "outline fonts: pixels per em (default: the largest at which the common\n"
     "letters fit 16 rows; with --no-fit, the largest whose ascent and descent\n"
     "do); bitmap fonts: the strike (default: the tallest that fits)",
     1, 256},
    {"--wide-size", "PX",
     "outline fonts: pixels per em of full-width glyphs, ideographs, kana and\n"
     "Hangul (default: the largest at which most of them fit 16 rows)",
     1, 256},
    {"--threshold", "N",
     "outline fonts: render anti-aliased and keep pixels of coverage N of\n"
     "255 or more (1 to 255; default: FreeType's monochrome rendering)",
     1, 255},
    {"--no-hinting", "", "outline fonts: render without hinting"},
};

constexpr std::string_view SfntNames[] = {"ttf", "otf"};
constexpr std::string_view SfntAliases[] = {"ttc",   "otc",      "otb",     "woff",
                                            "woff2", "truetype", "opentype"};
constexpr std::string_view SfntExtensions[] = {"ttf", "otf", "ttc", "otc", "otb", "woff", "woff2"};
constexpr std::string_view PcfNames[] = {"pcf"};
constexpr std::string_view WinFntNames[] = {"fon", "fnt"};

}  // namespace

// Read through FreeType: outlines rendered, bitmap strikes taken as they are.
extern constinit const FormatRow SfntFormat = {
    .names = SfntNames,
    .aliases = SfntAliases,
    .extensions = SfntExtensions,
    .description = "TrueType/OpenType, outline or bitmap (.otb), collections (--face), WOFF/WOFF2",
    .looksLike = LooksLikeSfnt,
    .read = readFreeType,
    .readOptions = ReadOwn,
    .takesCharset = true,
};
extern constinit const FormatRow PcfFormat = {
    .names = PcfNames,
    .extensions = PcfNames,
    .description = "X11 PCF bitmap fonts",
    .looksLike = LooksLikePcf,
    .read = readFreeType,
    .readOptions = ReadOwn,
    .takesCharset = true,
};
extern constinit const FormatRow WinFntFormat = {
    .names = WinFntNames,
    .extensions = WinFntNames,
    .description = "Windows FON and FNT bitmap fonts",
    .looksLike = LooksLikeWinFnt,
    .read = readFreeType,
    .readOptions = ReadOwn,
    .takesCharset = true,
};

}  // namespace velmo::formats
