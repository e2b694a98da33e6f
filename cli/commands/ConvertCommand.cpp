#include "cli/Commands.h"
#include "cli/FontArguments.h"

namespace velmo::cli {

namespace {

int runConvert(const Arguments& given, std::ostream&, std::ostream& err) {
    const auto from = FormatOption(given, "--from");
    const formats::Format to = OutputFormat(given, "--to", given[1]);
    const formats::ReadOptions reading = ReadingFrom(given);
    const formats::WriteOptions writing = WritingFrom(given);
    const Arguments args = FindNamedFonts(given, err);
    ShowStep(err, "reading " + args[0]);
    const glyphs::GlyphTable table = ReadFontArgument(args, 0, from, err, reading);
    RequireGlyphs(args[0], table);
    ShowStep(err, "writing " + std::to_string(table.size()) + " glyphs to " + args[1]);
    WriteFontArgument(args[1], table, to, writing);
    return ExitOk;
}

}  // namespace

extern const Command ConvertCommand = {
    "convert",
    "IN OUT",
    "between record files, hex, PSF, BDF, PNG; from TrueType, OpenType, PCF, FON, DOS, CJK",
    "Convert a font between formats. Formats come from --from / --to, else from the file\n"
    "names, else (for IN) from the content; record files have no signature, so name them.\n"
    "Nothing is written when IN cannot be read; OUT is replaced only when complete.\n"
    "Glyphs for codes beyond U+FFFF are left out, and their number is reported.\n"
    "\n"
    "TrueType, OpenType, PCF and FON fonts are read through FreeType. A bitmap font gives its\n"
    "strike that fits 16 rows (the tallest, or --size); an outline font is rendered at --size\n"
    "pixels per em, by default the largest whose ascent and descent fit 16 rows. Codes come\n"
    "from the Unicode charmap; a BDF, PCF or FON font of a legacy character set (KOI8-R,\n"
    "CP1251, JIS X 0208, GB 2312, Big5, ...) has its codes mapped to Unicode through iconv,\n"
    "those without a Unicode code left out and counted, and a set iconv cannot map is\n"
    "refused; a font that names no set is read at its own codes, and said so. These and BDF\n"
    "are placed by one rule: the baseline lies at the font's ascent below the top of the\n"
    "cell, lowered to the top of its glyphs where they reach above it and still fit 16 rows\n"
    "(--baseline sets it).\n"
    "A glyph starts at column 0 with its left bearing; one that advances 8 pixels or less\n"
    "must fit columns 0 to 7, and moves inside where its ink fits 8 columns; in an outline\n"
    "font a letter takes the half cell as its code does in text (wcwidth), drawn again\n"
    "narrower where its ink is wider (--no-fit leaves every glyph as drawn); a zero-advance\n"
    "mark whose ink starts left of the pen moves right by the smallest multiple of 8 that\n"
    "brings it to column 0. A glyph that still does not fit\n"
    "is left out (a fallback font can fill it), or cut with --clip, and counted on stderr with\n"
    "the --baseline that would keep them all, where one exists. PSF, hex, PNG and record\n"
    "files keep their glyphs where they are. --shift moves every glyph of any format.\n"
    "\n" +
        FormatsHelp(),
    [] {
        std::vector<Option> options = {
            {"--from", "FORMAT", formats::FormatNameList()},
            FontByNameOption(0, "IN"),
            {"--to", "FORMAT", formats::FormatNameList(true)},
        };
        for (Option& option : WritingOptions()) options.push_back(std::move(option));
        for (Option& option : ReadingOptions()) options.push_back(std::move(option));
        return options;
    }(),
    runConvert,
};

}  // namespace velmo::cli
