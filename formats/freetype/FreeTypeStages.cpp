/*
 * Reads one font face through FreeType in stages, each taking values the one before produced: open
 * the face, choose how glyphs load, read the codes, choose outline sizes, render, fit, place, then
 * describe. Some state is shared across calls. The FT_Face's selected size is changed by
 * ChooseRendering, by RenderTheGlyphs when it sets the full-width size, and by FitTheGlyphs, which
 * returns it to the half-width size. The Rendering's pixel size is filled in by ChooseSizes before
 * RenderTheGlyphs uses it. OutlineSizes' samples are moved out by RenderTheGlyphs.
 */
#include "formats/freetype/FreeTypeStages.h"

#include <algorithm>
#include <string>

#include "charsets/TextWidth.h"
#include "font/CodeText.h"
#include "formats/freetype/FreeTypeFitting.h"
#include "glyphs/CharsetMapping.h"
#include "glyphs/GlyphPlacement.h"

namespace velmo::formats::freetype {

namespace {

// Glyphs that cannot be loaded are left out and said, with their first codes; a font none of
// whose glyphs load is refused.
void noteFailures(std::vector<CodeFailure>& failures, std::size_t glyphs,
                  glyphs::ReadReport& report) {
    if (failures.empty()) return;
    // Sorting puts the lowest failing code first, so the reason quoted is the lowest code's, and
    // the codes listed are in ascending order.
    std::sort(failures.begin(), failures.end(),
              [](const CodeFailure& a, const CodeFailure& b) { return a.code < b.code; });
    const CodeFailure& first = failures.front();
    // glyphs counts both sets of entries, so with 3 entries and 3 failures the font is refused;
    // with 3 entries and 2 failures only a note is added.
    if (failures.size() == glyphs)
        throw glyphs::FormatError("the glyph of " + font::FormatCode(first.code) +
                                  " cannot be loaded: " + first.reason + ", nor any other");
    std::vector<unsigned> failedCodes;
    for (const CodeFailure& failure : failures) failedCodes.push_back(failure.code);
    const std::string codes = glyphs::FirstCodesText(failedCodes, failedCodes.size());
    // Only the first failure's reason is quoted, e.g. "2 glyphs left out that FreeType cannot load
    // (reason):" followed by the codes.
    report.notes.push_back(std::to_string(failures.size()) +
                           (failures.size() == 1 ? " glyph" : " glyphs") +
                           " left out that FreeType cannot load (" + first.reason + "):" + codes);
}

std::string renderingText(bool bitmap, const FreeTypeOptions& options) {
    if (bitmap) return "the strike's pixels as they are";
    // A threshold of 100 with hinting gives "anti-aliased, coverage 100 of 255 or more kept,
    // hinted"; without a threshold the text is "monochrome" plus the hinting part.
    std::string text = options.threshold
                           ? "anti-aliased, coverage " + std::to_string(*options.threshold) +
                                 " of 255 or more kept"
                           : std::string("monochrome");
    return text + (options.hinting ? ", hinted" : ", not hinted");
}

}  // namespace

OpenedFace OpenTheFace(std::string_view bytes, int index) {
    // Face 0 is opened first whatever index is asked, since only an open face tells num_faces.
    OpenedFace opened{NewLibrary(), {}, 0, index};
    // The unknown-format mark is set only for FT_Err_Unknown_File_Format; every other open error
    // is a plain FormatError.
    if (const FT_Error error = OpenFace(opened.library.get(), bytes, 0, opened.face))
        throw std::move(glyphs::FormatError("not a font FreeType can read: " + Reason(error))
                            .asUnknownFormat(error == FT_Err_Unknown_File_Format));
    const long faces = opened.faces = opened.face->num_faces;
    // With 3 faces and index 3 the message reads "no face 3; the file holds 3 faces (0 to 2)".
    if (index < 0 || index >= faces)
        throw glyphs::FormatError(
            "no face " + std::to_string(index) + "; the file holds " + std::to_string(faces) +
            (faces == 1 ? " face (0)" : " faces (0 to " + std::to_string(faces - 1) + ")"));
    // Face 0 keeps the face already open; any other index reopens into opened.face, replacing face
    // 0.
    if (index > 0)
        if (const FT_Error error = OpenFace(opened.library.get(), bytes, index, opened.face))
            throw glyphs::FormatError("face " + std::to_string(index) +
                                      " cannot be read: " + Reason(error));
    return opened;
}

Rendering ChooseRendering(FT_Face face, const FreeTypeOptions& own) {
    Rendering rendering;
    rendering.face = own.face;
    // 128 is stored when no threshold is given, but the load flags below test own.threshold, so
    // that default does not by itself make the rendering anti-aliased.
    rendering.threshold = own.threshold.value_or(128);
    // An outline font whose 16-pixel strike holds every glyph is read as programs show it at
    // 16 pixels, from the strike, unless an option asks for its outlines.
    const bool outlinesAsked = own.size || own.wideSize || own.threshold || !own.hinting;
    const std::optional<int> whole =
        FT_IS_SCALABLE(face) && !outlinesAsked ? WholeCellStrike(face) : std::nullopt;
    // Strikes are taken for a face with no outlines, or for an outline face whose whole strike was
    // found; the strike is selected on the face here.
    if (!FT_IS_SCALABLE(face) || whole) {
        rendering.strike = whole ? *whole : ChooseStrike(face, own);
        if (const FT_Error error = FT_Select_Size(face, rendering.strike))
            throw glyphs::FormatError("its strike cannot be read: " + Reason(error));
        rendering.loadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
        return rendering;
    }
    FT_Int32 flags = FT_LOAD_RENDER;
    if (!own.hinting) flags |= FT_LOAD_NO_HINTING;
    // A threshold selects FT_LOAD_TARGET_NORMAL (grey coverage). Without one, hinting selects
    // FT_LOAD_TARGET_MONO, and no hinting selects FT_LOAD_MONOCHROME alongside FT_LOAD_NO_HINTING.
    if (own.threshold)
        flags |= FT_LOAD_TARGET_NORMAL;
    else
        flags |= own.hinting ? FT_LOAD_TARGET_MONO : FT_LOAD_MONOCHROME;
    rendering.loadFlags = flags;
    return rendering;
}

FaceCodes ReadCodes(FT_Face face, const std::optional<std::string>& charset,
                    glyphs::ReadReport& report) {
    FaceCodes codes;
    codes.read = ChooseCharmap(face, report, charset);
    // A mapper exists only where the charmap read brought a mapping; later stages test
    // codes.mapper before using it.
    if (codes.read.mapping) codes.mapper.emplace(*codes.read.mapping);
    bool pastUnicode = false;
    // codes.beyond and pastUnicode are handed to EntriesOf, and pastUnicode is checked straight
    // after it.
    codes.entries = EntriesOf(face, codes.mapper, codes.beyond, pastUnicode);
    if (pastUnicode)
        report.notes.push_back(
            "its charmap's codes past U+10FFFF, which no character has, are not read");
    const auto& mapper = codes.mapper;
    // Only an entirely empty read is refused: no entries, no codes beyond, and no mapper codes
    // beyond. The message blames the mapping when it left codes unmapped.
    if (codes.entries.empty() && codes.beyond == 0 && !(mapper && mapper->beyond > 0))
        throw glyphs::FormatError(mapper && mapper->unmapped > 0
                                      ? "no glyph's code in " + codes.read.mapping->name() +
                                            " has a Unicode code"
                                      : std::string("holds no glyph with a code"));
    return codes;
}

OutlineSizes ChooseSizes(std::string_view bytes, FT_Face face, const FaceCodes& codes,
                         const ReadOptions& options, Rendering& rendering,
                         glyphs::ReadReport& report) {
    // A bitmap rendering gets default sizes and keeps its pixel size unset.
    if (IsBitmap(rendering)) return {};
    const FreeTypeOptions own = OwnOptions(options);
    OutlineSizes sizes;
    // With fitting, sizes come from the letters' ink; otherwise the half size comes from the
    // options or metrics, and the full-width size defaults to it.
    if (options.fit) {
        sizes =
            ChooseSizesByInk(bytes, face, codes.entries, own, options.baseline, rendering, report);
    } else {
        sizes.half = ChooseOutlineSize(face, own, report);
        sizes.wide = own.wideSize.value_or(sizes.half);
    }
    // RenderTheGlyphs renders the narrow set at rendering.pixels and quotes it in its no-ink
    // message, so it must be the half size.
    rendering.pixels = sizes.half;
    return sizes;
}

RenderedFont RenderTheGlyphs(std::string_view bytes, FT_Face face, const Rendering& rendering,
                             const std::vector<Entry>& entries, OutlineSizes& sizes,
                             Progress& progress, glyphs::ReadReport& report) {
    // Full-width glyphs drawn at a size of their own are rendered apart.
    std::vector<Entry> wideEntries, narrowEntries;
    // The glyphs are split only for outlines whose full-width size or baseline differs; otherwise
    // every entry renders in one pass at the half size.
    const bool wideApart =
        !IsBitmap(rendering) && (sizes.wide != sizes.half || sizes.wideBaseline != sizes.baseline);
    if (wideApart)
        for (const Entry& entry : entries)
            (charsets::TextWidthOf(entry.code) == 2 ? wideEntries : narrowEntries).push_back(entry);
    // The samples the sizes were chosen by are not rendered again, where taken at those sizes.
    RenderedFont rendered;
    // The samples are moved out of sizes, so after this call its samples are moved-from and cannot
    // be reused.
    rendered.half = RenderGlyphs(bytes, face, rendering, wideApart ? narrowEntries : entries,
                                 std::move(sizes.halfSample), GlyphsWorthAThread, &progress);
    // wideRendering is copied even when there are no wide glyphs, so FitTheGlyphs always has one
    // to pass.
    rendered.wideRendering = rendering;
    if (wideApart && !wideEntries.empty()) {
        rendered.wideRendering.pixels = sizes.wide;
        // The face is left at the full-width size after this.
        if (const FT_Error error = ApplySize(face, rendered.wideRendering))
            throw glyphs::FormatError("cannot be set to " + std::to_string(sizes.wide) +
                                      " px: " + Reason(error));
        rendered.wide = RenderGlyphs(bytes, face, rendered.wideRendering, wideEntries,
                                     std::move(sizes.wideSample), GlyphsWorthAThread, &progress);
    }
    const RenderedGlyphs &half = rendered.half, &wide = rendered.wide;
    // Both sets' failures are joined so they are compared with the total entry count.
    std::vector<CodeFailure> failed = half.failed;
    failed.insert(failed.end(), wide.failed.begin(), wide.failed.end());
    noteFailures(failed, entries.size(), report);
    // Refuses only when something rendered yet no glyph had ink; when nothing rendered, this check
    // does not refuse.
    if ((half.anyRendered || wide.anyRendered) && !half.anyInk && !wide.anyInk)
        throw glyphs::FormatError(
            "no glyph has any ink at " +
            (IsBitmap(rendering) ? "this strike" : std::to_string(rendering.pixels) + " px") +
            "; try a larger --size");
    return rendered;
}

void FitTheGlyphs(std::string_view bytes, FT_Face face, const Rendering& rendering,
                  const OutlineSizes& sizes, RenderedFont& rendered, Progress& progress,
                  glyphs::ReadReport& report) {
    const std::optional<int> baseline = sizes.baseline;
    std::vector<unsigned> pastBudget;
    // The full-width set is fitted first with its own rendering, baseline and em box; the face is
    // then returned to the half size before the half-width set is fitted.
    if (!rendered.wide.empty()) {
        pastBudget = FitToTheCells(bytes, face, rendered.wideRendering, sizes.wideBaseline,
                                   rendered.wide, progress, sizes.emBox);
        ApplySize(face, rendering);
    }
    const std::vector<unsigned> half =
        FitToTheCells(bytes, face, rendering, baseline, rendered.half, progress);
    // Joined and sorted so the report counts codes past the budget in ascending order across both
    // sets.
    pastBudget.insert(pastBudget.end(), half.begin(), half.end());
    std::sort(pastBudget.begin(), pastBudget.end());
    for (const unsigned code : pastBudget)
        report.count(glyphs::ReadReport::Kind::PastFittingBudget, code);
}

void PlaceTheGlyphs(RenderedFont rendered, int ascent, const FaceCodes& codes,
                    const ReadOptions& options, const OutlineSizes& sizes,
                    glyphs::GlyphTable& table) {
    // The full-width glyphs stand on a baseline of their own: placed on the font's, they are
    // raised by the rows between them.
    if (sizes.baseline && sizes.wideBaseline)
        for (std::size_t i = 0; i < rendered.wide.size(); ++i)
            rendered.wide.image(i).top += *sizes.baseline - *sizes.wideBaseline;
    // Merged only when there are full-width glyphs; otherwise the half-width set is placed alone.
    const RenderedGlyphs placed =
        rendered.wide.empty()
            ? std::move(rendered.half)
            : RenderedGlyphs::Merged(std::move(rendered.half), std::move(rendered.wide));
    // The source's glyph size is the largest bitmap width and height over every placed image, and
    // stays 0 when none is placed.
    table.source.glyphWidth = table.source.glyphHeight = 0;
    for (const glyphs::GlyphImage& image : placed.images()) {
        table.source.glyphWidth = std::max(table.source.glyphWidth, image.bitmap.width);
        table.source.glyphHeight = std::max(table.source.glyphHeight, image.bitmap.height);
    }
    glyphs::PlacementOptions placement{options.baseline, options.shift, options.clip, options.fit};
    // A baseline given in the options wins; the chosen one is used only when none was given.
    if (!placement.baseline) placement.baseline = sizes.baseline;
    glyphs::PlaceGlyphs(placed.images(), ascent, placement, table);
    // An outline face's glyphs (a bitmap face has no sizes) were drawn narrower and smaller.
    table.report.fittedToCells = options.fit && sizes.half > 0;
    table.report.add(glyphs::ReadReport::Kind::BeyondLastCode, codes.beyond);
    const auto& mapper = codes.mapper;
    // The count includes codes not placed: those beyond, and the mapper's unmapped, beyond and
    // duplicate codes.
    table.source.glyphCount = codes.entries.size() + codes.beyond +
                              (mapper ? mapper->unmapped + mapper->beyond + mapper->duplicates : 0);
}

void Describe(const OpenedFace& opened, const Rendering& rendering, const FreeTypeOptions& own,
              const OutlineSizes& sizes, const FaceCodes& codes, int ascent,
              glyphs::GlyphTable& table) {
    const FT_Face face = opened.face.get();
    const long faces = opened.faces;
    auto& details = table.source.details;
    details.emplace_back(
        "faces",
        std::to_string(faces) +
            (faces > 1 ? " (reading " + std::to_string(opened.index) + "; --face picks)" : ""));
    if (face->family_name) table.source.family = face->family_name;
    details.emplace_back("family",
                         std::string(face->family_name ? face->family_name : "?") +
                             (face->style_name ? " " + std::string(face->style_name) : ""));
    // Whether the face draws outlines, and the strikes of one that has both (a TrueType font of
    // ours), which FreeType takes at their sizes.
    details.emplace_back("outlines", FT_IS_SCALABLE(face) ? "yes" : "none");
    // An outline face's own strikes are listed without one taken; a bitmap face lists them with
    // the taken strike's height.
    if (!IsBitmap(rendering) && face->num_fixed_sizes > 0)
        details.emplace_back("strikes", SizesOf(face));
    if (IsBitmap(rendering)) {
        details.emplace_back(
            "strikes", SizesOf(face) + " (taking " +
                           std::to_string(face->available_sizes[rendering.strike].height) + " px)");
    } else {
        // Chosen by the letters' ink only where the face has letters: those give the baseline.
        const bool chosen = !own.size && sizes.baseline.has_value();
        details.emplace_back(
            "size",
            std::to_string(sizes.half) + " px per em" +
                (own.size            ? ""
                 : !chosen           ? " (the largest that fits)"
                 : sizes.gridAdvance ? " (the largest its letters fit, " +
                                           std::to_string(*sizes.gridAdvance) + " columns apart)"
                                     : " (the largest its letters fit)"));
        const bool laid = sizes.emBox.has_value();
        // The full-width size is shown when it differs from the half size, or when an em box was
        // laid even if the sizes match.
        if (sizes.wide != sizes.half || laid)
            details.emplace_back(
                "full-width size",
                std::to_string(sizes.wide) + " px per em" +
                    (laid && !own.wideSize ? " (the largest most fit the cell)" : ""));
        if (laid)
            details.emplace_back("full-width baseline",
                                 "row " + std::to_string(*sizes.wideBaseline) +
                                     " (their ideographic em box centred, from " +
                                     sizes.emBox->from + ")");
    }
    details.emplace_back("rendering", renderingText(IsBitmap(rendering), own));
    // A mapper reports its own mapping details; otherwise only the text of how the codes were read
    // is shown.
    if (codes.mapper)
        glyphs::ReportMapping(*codes.mapper, table);
    else
        details.emplace_back("codes read", codes.read.what);
    details.emplace_back("ascent", std::to_string(ascent));
}

}  // namespace velmo::formats::freetype
