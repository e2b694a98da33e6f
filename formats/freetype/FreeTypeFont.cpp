/*
 * Reads every font FreeType opens (sfnt and WOFF, PCF, Windows FNT and FON) into a glyph table,
 * and declares the format rows that use this reader. ReadFreeType runs its stages in a fixed
 * order: options, the face, the rendering, the codes, the sizes, the rendering of the glyphs, an
 * optional fitting, and then placement and description. Each stage reads what the earlier ones
 * produced. The signature checks look only at the first bytes. All three rows share one reader and
 * one option list.
 */
#include "formats/freetype/FreeTypeFont.h"

#include <array>
#include <string>

#include "formats/freetype/FreeTypeStages.h"
#include "formats/io/FontInput.h"

namespace velmo::formats {

bool LooksLikeSfnt(std::string_view start) {
    // Fewer than four bytes hold no tag, so the input is refused before the comparisons.
    if (start.size() < 4) return false;
    const std::string_view tag = start.substr(0, 4);
    return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" ||
           tag == "ttcf" || tag == "wOFF" || tag == "wOF2";
}

bool LooksLikePcf(std::string_view start) {
    // substr from 0 never throws; a shorter start gives a shorter view, which compares unequal, so
    // short input returns false without a size check.
    return start.substr(0, 4) == "\1fcp";
}

bool LooksLikeWinFnt(std::string_view start) {
    return start.substr(0, 2) == "MZ";
}

glyphs::GlyphTable ReadFreeType(std::string_view bytes, const ReadOptions& options) {
    using namespace freetype;
    const FreeTypeOptions own = OwnOptions(options);
    const OpenedFace opened = OpenTheFace(bytes, own.face);
    // The raw face is owned by opened, which lives until the function returns, so every stage
    // below can use it.
    const FT_Face face = opened.face.get();
    glyphs::GlyphTable table;
    Rendering rendering = ChooseRendering(face, own);
    const FaceCodes codes = ReadCodes(face, options.charset, table.report);
    OutlineSizes sizes = ChooseSizes(bytes, face, codes, options, rendering, table.report);
    const int ascent = AscentOf(face);
    Progress progress(options.progress);
    RenderedFont rendered =
        RenderTheGlyphs(bytes, face, rendering, codes.entries, sizes, progress, table.report);
    // Only outline renderings are fitted, and only when asked; bitmap strikes keep their images.
    if (!IsBitmap(rendering) && options.fit)
        FitTheGlyphs(bytes, face, rendering, sizes, rendered, progress, table.report);
    // rendered is moved into placement here, so nothing after this line may read it; Describe uses
    // only what is still held.
    PlaceTheGlyphs(std::move(rendered), ascent, codes, options, sizes, table);
    Describe(opened, rendering, own, sizes, codes, ascent, table);
    return table;
}

glyphs::GlyphTable ReadFreeTypeInput(FontInput& input, const ReadOptions& options) {
    return ReadFreeType(input.whole(), options);
}

// The two numbers after each help text bound the option's value, as the --threshold text's "1 to
// 255" shows; --no-hinting takes no value and has no bounds.
constexpr std::array<FormatOption, 5> FreeTypeReadOptions = {{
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
}};

bool LooksLikeTrueType(std::string_view start) {
    const std::string_view tag = start.substr(0, 4);
    // Collection, CFF and WOFF tags fail here even though LooksLikeSfnt accepts them.
    return tag == std::string_view("\0\1\0\0", 4) || tag == "true";
}

namespace {

// TrueType (.ttf), bitmap-only sfnt (.otb) and WOFF2 are rows of their own, which write.
constexpr std::string_view SfntNames[] = {"otf"};
// "opentype" is only an alias and "otf" is only a name, while "otf" and the rest are also matched
// as file extensions.
constexpr std::string_view SfntAliases[] = {"ttc", "otc", "woff", "opentype"};
constexpr std::string_view SfntExtensions[] = {"otf", "ttc", "otc", "woff"};
constexpr std::string_view PcfNames[] = {"pcf"};
constexpr std::string_view WinFntNames[] = {"fon", "fnt"};

}  // namespace

// Read through FreeType: outlines rendered, bitmap strikes taken as they are.
extern constinit const FormatRow SfntFormat = {
    .names = SfntNames,
    .aliases = SfntAliases,
    .extensions = SfntExtensions,
    .description = "OpenType, outline or bitmap, collections (--face), WOFF",
    .title = "OpenType",
    .looksLike = LooksLikeSfnt,
    .read = ReadFreeTypeInput,
    .readOptions = FreeTypeReadOptions,
    .placement = Placement::ByBaseline,
    .codes = CodesFrom::TheFile,
};
extern constinit const FormatRow PcfFormat = {
    .names = PcfNames,
    .extensions = PcfNames,
    .description = "X11 PCF bitmap fonts",
    .title = "PCF",
    .looksLike = LooksLikePcf,
    .read = ReadFreeTypeInput,
    .readOptions = FreeTypeReadOptions,
    .placement = Placement::ByBaseline,
    .codes = CodesFrom::TheFile,
};
// LooksLikeWinFnt knows only the executable, so a bare .fnt is taken by its extension in this row.
extern constinit const FormatRow WinFntFormat = {
    .names = WinFntNames,
    .extensions = WinFntNames,
    .description = "Windows FON and FNT bitmap fonts",
    .title = "FON",
    .looksLike = LooksLikeWinFnt,
    .read = ReadFreeTypeInput,
    .readOptions = FreeTypeReadOptions,
    .placement = Placement::ByBaseline,
    .codes = CodesFrom::TheFile,
};

}  // namespace velmo::formats
