/*
 * Implements the "render" command, which draws TEXT in FONT as the editor's test-string preview
 * and saves it as a greyscale PNG. It reads --advance and --scale and turns TEXT into UTF-16 code
 * units. Then it checks the picture size, reads the named font with any transforms, draws the
 * string, encodes the PNG and writes it through a save file. Bad option values, text that cannot
 * become UTF-16 and a picture that would be too wide are all reported as usage errors.
 */
#include "cli/Commands.h"
#include "cli/FontArguments.h"
#include "font/InOutError.h"
#include "font/SafeSaveFile.h"
#include "formats/PngSheet.h"
#include "render/TestString.h"

namespace velmo::cli {

namespace {

int advanceOption(const Arguments& args) {
    const auto given = args.value("--advance");
    // Without --advance, characters are 8 pixels apart.
    if (!given) return 8;
    // Only the two exact strings pass, so the stoi below never sees other text.
    if (*given != "8" && *given != "16")
        throw UsageError("--advance is 8 or 16, not '" + *given + "'");
    return std::stoi(*given);
}

int runRender(const Arguments& args, std::ostream&, std::ostream& err) {
    const int advance = advanceOption(args);
    const int scale = IntegerOption(args, "--scale", 1, 16).value_or(1);
    const auto from = FormatGiven(args, "--from");
    std::u16string units;
    try {
        units = render::Utf16Of(args[1]);
    } catch (const glyphs::FormatError& error) {
        // Text that cannot become UTF-16 is the caller's mistake, so it is reported as a usage
        // error rather than a font failure.
        throw UsageError(error.what());
    }
    // The text alone fixes the picture's size: refuse it before reading the font.
    try {
        render::CheckTestStringSize(units.size(), advance, scale);
    } catch (const glyphs::FormatError& error) {
        throw UsageError(std::string(error.what()) + "; give a shorter TEXT or a smaller --scale");
    }
    formats::ReadOptions reading;
    reading.transforms = TransformsFrom(args);
    const Arguments found = FindNamedFonts(args, err);
    const glyphs::GlyphTable table = ReadFontArgument(found, 0, from, err, reading);
    // A font that yields no glyphs fails here, before anything is drawn or written.
    RequireGlyphs(found[0], table);
    const auto image = render::RenderTestString(table, units, advance, scale);
    const std::string png = formats::WriteGrayPng(image.pixels, image.width, image.height);
    // The whole PNG is written to the save file before commit is called, so commit runs only after
    // every byte has been handed over.
    OnFile(args[2], [&] {
        font::SafeSaveFile file(args[2]);
        file.write(png.data(), png.size());
        file.commit();
    });
    return ExitOk;
}

}  // namespace

// The help text's width rule, traced: 5 units at --advance 8 and --scale 2 give (8 x 4 + 16) x 2 =
// 96 pixels.
extern const Command RenderCommand = {
    "render",
    "FONT TEXT OUT.png",
    "the test string as the editor previews it",
    "Draw TEXT in FONT as the editor's test-string preview does: one 16 x 16 cell per UTF-16\n"
    "code unit on black, codes beyond the font as grey squares, into a greyscale PNG. The\n"
    "picture is (--advance x (units - 1) + 16) x --scale pixels wide, at most " +
        std::to_string(render::MaxPictureWidth) +
        ". The transforms\n"
        "(--bold, --italic, ...) are drawn as any command that reads FONT makes them.\n",
    [] {
        std::vector<Option> options = {
            {"--advance", "8|16", "pixels from one character to the next (default 8)"},
            {"--scale", "N", "enlarge N times, 1 to 16 (default 1)"},
            {"--from", "FORMAT", "the format of FONT, when its name does not tell"},
            FontByNameOption(0, "FONT"),
        };
        // The transform options follow the command's own ones, moved out of the vector that
        // TransformOptions returns.
        for (Option& option : TransformOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runRender,
};

}  // namespace velmo::cli
