#include "formats/freetype/FreeTypeFont.h"

#include <algorithm>
#include <string>

#include "charsets/TextWidth.h"
#include "font/AtlasGeometry.h"
#include "font/CodeText.h"
#include "formats/freetype/FreeTypeCharmap.h"
#include "formats/freetype/FreeTypeFace.h"
#include "formats/freetype/FreeTypeRender.h"
#include "formats/io/FontInput.h"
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
    std::string codes;
    for (std::size_t i = 0; i < failures.size() && i < glyphs::ReportedCodes; ++i)
        codes += " " + font::FormatCode(failures[i].code);
    if (failures.size() > glyphs::ReportedCodes) codes += " ...";
    table.report.notes.push_back(
        std::to_string(failures.size()) + (failures.size() == 1 ? " glyph" : " glyphs") +
        " left out that FreeType cannot load (" + std::string(first.reason) + "):" + codes);
}

// An outline font drawn on the players' grid, as Unifont's: most of its glyphs of half-width
// codes advance half an em (Unifont draws some scripts whole). Its advances tell half from full
// width.
bool onThePlayersGrid(const RenderedGlyphs& rendered, int pixels) {
    std::size_t half = 0, onGrid = 0;
    for (const glyphs::GlyphImage& image : rendered.images) {
        if (charsets::TextWidthOf(image.code) != 1) continue;
        ++half;
        if (2 * image.advance == pixels) ++onGrid;
    }
    return half > 0 && 2 * onGrid > half;
}

// Each glyph of an outline font takes the half cell or the whole one as its code does in text
// (wcwidth: a Latin, Greek or Cyrillic letter half, an ideograph, kana or Hangul whole), unless
// the font is drawn on the players' grid; a half-width glyph whose ink is wider than 8 columns
// is drawn again narrower.
void fitToTheCells(FT_Face face, const Rendering& rendering, RenderedGlyphs& rendered) {
    if (onThePlayersGrid(rendered, rendering.pixels)) return;
    for (glyphs::GlyphImage& image : rendered.images) {
        if (image.advance <= 0) continue;  // a mark keeps the rule of marks
        const int width = charsets::TextWidthOf(image.code);
        if (width == 1) image.columns = font::HalfCell;
        if (width == 2) image.columns = font::CellSize;
    }
    NarrowToHalfCell(face, rendering, rendered);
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
        rendering.pixels = ChooseOutlineSize(face.get(), own, table);
        FT_Int32 flags = FT_LOAD_RENDER;
        if (!own.hinting) flags |= FT_LOAD_NO_HINTING;
        if (own.threshold)
            flags |= FT_LOAD_TARGET_NORMAL;
        else
            flags |= own.hinting ? FT_LOAD_TARGET_MONO : FT_LOAD_MONOCHROME;
        rendering.loadFlags = flags;
        rendering.threshold = own.threshold.value_or(128);
        details.emplace_back("size", std::to_string(rendering.pixels) + " px per em" +
                                         (own.size ? "" : " (the largest that fits)"));
    }
    details.emplace_back("rendering", renderingText(bitmap, own));
    const CodesRead codes = ChooseCharmap(face.get(), table);
    std::optional<charsets::CodeMapper> mapper;
    if (codes.mapping) mapper.emplace(*codes.mapping);
    std::size_t beyond = 0;
    bool pastUnicode = false;
    const std::vector<Entry> entries = EntriesOf(face.get(), mapper, beyond, pastUnicode);
    if (pastUnicode)
        table.report.notes.push_back(
            "its charmap's codes past U+10FFFF, which no character has, are not read");
    if (mapper)
        mapper->report(table);
    else
        details.emplace_back("codes read", codes.what);
    const int ascent = AscentOf(face.get());
    details.emplace_back("ascent", std::to_string(ascent));

    if (entries.empty() && beyond == 0 && !(mapper && mapper->beyond > 0))
        throw glyphs::FormatError(mapper && mapper->unmapped > 0
                                      ? "no glyph's code in " + codes.mapping->name() +
                                            " has a Unicode code"
                                      : std::string("holds no glyph with a code"));

    RenderedGlyphs rendered = RenderGlyphs(bytes, face.get(), rendering, entries);
    Images& images = rendered.images;
    noteFailures(rendered.failed, entries.size(), table);
    if (rendered.anyRendered && !rendered.anyInk)
        throw glyphs::FormatError(
            "no glyph has any ink at " +
            (bitmap ? "this strike" : std::to_string(rendering.pixels) + " px") +
            "; try a larger --size");
    if (!bitmap && options.fit) fitToTheCells(face.get(), rendering, rendered);
    table.source.glyphWidth = table.source.glyphHeight = 0;
    for (const glyphs::GlyphImage& image : images) {
        table.source.glyphWidth = std::max(table.source.glyphWidth, image.bitmap.width);
        table.source.glyphHeight = std::max(table.source.glyphHeight, image.bitmap.height);
    }
    glyphs::PlaceGlyphs(images, ascent,
                        {options.baseline, options.shift, options.clip, options.fit}, table);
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
     "outline fonts: pixels per em (default: the largest whose ascent and\n"
     "descent fit 16 rows); bitmap fonts: the strike (default: the tallest that fits)",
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
};
extern constinit const FormatRow PcfFormat = {
    .names = PcfNames,
    .extensions = PcfNames,
    .description = "X11 PCF bitmap fonts",
    .looksLike = LooksLikePcf,
    .read = readFreeType,
    .readOptions = ReadOwn,
};
extern constinit const FormatRow WinFntFormat = {
    .names = WinFntNames,
    .extensions = WinFntNames,
    .description = "Windows FON and FNT bitmap fonts",
    .looksLike = LooksLikeWinFnt,
    .read = readFreeType,
    .readOptions = ReadOwn,
};

}  // namespace velmo::formats
