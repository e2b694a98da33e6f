/*
 * Turns command-line arguments into font reading and writing for the commands. FindNamedFonts
 * replaces each --font pattern in the positional arguments with the matched file and records its
 * face by place. ReadFontArgument taken by place then passes that face on as --face. ReadingFrom
 * builds ReadOptions from the common reading options, the transforms in the order given, and each
 * format's own declared options. Errors in option values become UsageError, and errors on files
 * become Failure prefixed with the path. The help texts for formats, codes, placement and
 * baselines are composed from the format table, so they follow its rows.
 */
#include "FontArguments.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "CodeArgument.h"
#include "Messages.h"
#include "ProgressLine.h"
#include "charsets/Charsets.h"
#include "cli/ReportPrinter.h"
#include "font/InOutError.h"
#include "formats/RecordFiles.h"
#include "formats/io/FontInput.h"
#include "formats/io/FontOutput.h"
#include "glyphs/Compose.h"
#include "systemfonts/FontByName.h"

namespace velmo::cli {

// The error's Cause is used when it has one, else what(). Either way it is prefixed with the path.
Failure FailureOn(const std::string& path, const font::EInOutError& error) {
    return Failure(path + ": " + (error.Cause.empty() ? error.what() : error.Cause));
}

glyphs::GlyphTable ReadFontArgument(const std::string& path, formats::Format format,
                                    std::ostream& err, const formats::ReadOptions& options,
                                    glyphs::CodeList list) {
    glyphs::GlyphTable table = [&] {
        // A font rendered and fitted glyph by glyph can take seconds: a person at a terminal
        // sees how far it is, cleared before the report is printed.
        ProgressLine progress("glyphs rendered", err);
        formats::ReadOptions reading = options;
        // A progress callback that the caller supplied is kept. The line's own callback is used
        // only when there is none and err is a terminal.
        if (!reading.progress && ProgressLine::OnTerminal(err))
            reading.progress = progress.callback();
        return OnFile(path, [&] { return formats::ReadFont(path, format, reading); });
    }();
    // The report goes to err after the read, whether or not any glyph was defined.
    PrintReport(err, path, table.report, list);
    return table;
}

std::optional<std::string> WhyNoGlyphRemains(const glyphs::GlyphTable& table) {
    // A table that defines any glyph gives no reason. An empty one gives the report's reason for
    // leaving glyphs out, or "the font holds none" when the report gives none.
    if (table.definesAny()) return std::nullopt;
    const std::string why = table.report.whyLeftOut();
    return why.empty() ? "the font holds none" : why;
}

std::optional<int> BaseBaselineFrom(const Arguments& args) {
    return IntegerOption(args, "--base-baseline", 0, BaseBaselineMost);
}

void RequireGlyphs(const std::string& path, const glyphs::GlyphTable& table) {
    // For example, the message can read "a.psf: no glyph remains: the font holds none".
    if (const auto why = WhyNoGlyphRemains(table))
        throw Failure(path + ": no glyph remains: " + *why);
}

glyphs::GlyphTable ReadFontArgument(const Arguments& args, std::size_t at, formats::Format format,
                                    std::ostream& err, formats::ReadOptions options,
                                    glyphs::CodeList list) {
    // options is taken by value, so setting the found face as the format option --face does not
    // change the caller's options. A place with no found face reads as given.
    if (const auto found = args.foundFaces.find(at); found != args.foundFaces.end())
        options.own.set("--face", found->second);
    return ReadFontArgument(args[at], format, err, options, list);
}

namespace {
constexpr const char* FontOption = "--font";
}  // namespace

// at becomes the option's standsFor, so the value of --font takes the place of positional argument
// at, which name calls by its usage name.
Option FontByNameOption(int at, const std::string& name) {
    return {FontOption, "PATTERN",
            "in place of " + name +
                ": the installed font that fontconfig matches to PATTERN\n"
                "(as fc-match does), such as 'DejaVu Sans Mono:bold'; a match of another\n"
                "family than PATTERN names is refused (fc-list : family lists them)",
            at};
}

Arguments FindNamedFonts(const Arguments& given, std::ostream& err) {
    Arguments args = given;
    // The first pass checks every --font before any lookup, so an empty pattern or a clash with
    // --face is refused before fontconfig does any work.
    for (const auto& [at, option] : args.standIns) {
        if (option != FontOption) continue;
        if (args[at].empty())
            throw UsageError(std::string(FontOption) +
                             " takes a fontconfig pattern, such as 'DejaVu Sans Mono:bold'");
        if (args.value("--face"))
            throw UsageError(std::string(FontOption) +
                             " finds the face too; --face goes with a font file");
    }
    // The second pass resolves each pattern in place. The returned copy holds file paths where the
    // patterns were, and given is unchanged.
    for (const auto& [at, option] : args.standIns) {
        if (option != FontOption) continue;
        std::string& pattern = args.positional[at];
        systemfonts::InstalledFont found;
        try {
            found = systemfonts::FindInstalledFont(pattern);
        } catch (const systemfonts::FontPatternError& error) {
            // A pattern that fontconfig rejects is a wrong command line, so the dispatcher exits
            // with usage status.
            throw UsageError(error.what());
        }
        // The message names the matched file. It adds ", face N" only when the face is not 0.
        PrintMessage(err, "\"" + pattern + "\" is " + found.file +
                              (found.face ? ", face " + std::to_string(found.face) : ""));
        // From here on, the place reads as a font file, and its face is kept in foundFaces by the
        // same place.
        pattern = found.file;
        args.foundFaces[at] = found.face;
    }
    return args;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    // "-" is never a regular file. A path that stat cannot read, and any pipe, device or
    // directory, also give false.
    return path != "-" && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

formats::Format FormatToInspect(const std::string& path, formats::Format given) {
    // Formats are tried in this order: the one given, then the one the file's name shows, then the
    // content of a regular file. Anything else gives null.
    if (given) return given;
    if (const auto named = formats::FormatOfName(path)) return named;
    if (!IsRegularFile(path)) return nullptr;
    try {
        formats::FontInput input(path, true);
        const auto found = formats::FormatOfContent(input.piece());
        // Content that matches no signature is taken for a record file, since record files have
        // none.
        return found ? found : &formats::RecordsFormat;
    } catch (const std::exception&) {
        return nullptr;  // reading it again reports what is wrong
    }
}

Option ExcludeOption() {
    return {"--exclude", "RANGE",
            "leave out the codes FIRST-LAST, such as U+0080-U+009F, whatever the font\n"
            "holds there (again for more)"};
}

std::vector<glyphs::CodeRange> ExcludedFrom(const Arguments& args) {
    std::vector<glyphs::CodeRange> ranges;
    // Each --exclude is parsed in the order given, and a malformed range is reported under
    // --exclude's name.
    for (const std::string& range : args.valuesOf("--exclude"))
        ranges.push_back(ParseCodeRange("--exclude", range));
    return ranges;
}

namespace {

using glyphs::TransformKind;

// The transforms given as flags, by their option.
struct TransformFlag {
    const char* name;
    TransformKind kind;
};
// Maps each flag to its transform so TransformsFrom can scan the options in order.
constexpr TransformFlag TransformFlags[] = {
    {"--bold", TransformKind::Bold},     {"--italic", TransformKind::Italic},
    {"--mirror", TransformKind::Mirror}, {"--flip", TransformKind::Flip},
    {"--invert", TransformKind::Invert}, {"--outline", TransformKind::Outline},
};
constexpr const char* StretchOption = "--stretch";
constexpr const char* PitchOption = "--italic-pitch";

glyphs::Transform stretchOf(const std::string& given) {
    // "1" gives 1 and "2" gives glyphs::MostStretch; anything else gives 0, which is refused.
    const auto factor = [](const std::string& text) {
        return text == "1" ? 1 : text == "2" ? glyphs::MostStretch : 0;
    };
    const std::size_t x = given.find('x');
    const int width = x == std::string::npos ? 0 : factor(given.substr(0, x));
    const int height = x == std::string::npos ? 0 : factor(given.substr(x + 1));
    // For example, "2x1" gives width MostStretch and height 1. "3x1", "2" without an x, and "x2"
    // are all refused.
    if (width == 0 || height == 0)
        throw UsageError(std::string(StretchOption) +
                         " takes WxH, each 1 or 2, such as 1x2 (rows doubled), not '" + given +
                         "'");
    // A stretch transform carries the default italic pitch rather than --italic-pitch.
    return {TransformKind::Stretch, glyphs::DefaultItalicPitch, width, height};
}

}  // namespace

std::vector<Option> TransformOptions() {
    const std::string pitch = std::to_string(glyphs::DefaultItalicPitch);
    return {
        {"--bold", nullptr,
         "each glyph ORed with itself moved a column right (left where its ink\n"
         "reaches its cell's last column)"},
        {"--italic", nullptr,
         "shear each glyph: a row moves a column right for every --italic-pitch rows\n"
         "it lies above the baseline (left below it); a glyph then too wide for its\n"
         "cell is sheared less, or not at all"},
        {PitchOption, "N",
         "the rows of --italic's shear per column, " + std::to_string(glyphs::LeastItalicPitch) +
             " to " + std::to_string(glyphs::MostItalicPitch) + " (default " + pitch + ")"},
        {StretchOption, "WxH",
         "make each pixel W x H pixels, each 1 or 2 (1x2: an 8 x 8 font 16 rows\n"
         "tall); 2 wide makes a glyph full-width; one that leaves the cell is left out"},
        {"--mirror", nullptr, "each glyph left to right within its cell (8 or 16 columns)"},
        {"--flip", nullptr, "each glyph top to bottom"},
        {"--invert", nullptr,
         "exchange ink and paper over each glyph's cell (a blank glyph becomes a\n"
         "block); a code the font lacks stays absent"},
        {"--outline", nullptr, "each glyph hollow: its ink grown a pixel each way, less itself"},
    };
}

std::vector<glyphs::Transform> TransformsFrom(const Arguments& args) {
    // The pitch is range-checked before any transform is built, so an out-of-range pitch is
    // reported first.
    const int pitch =
        IntegerOption(args, PitchOption, glyphs::LeastItalicPitch, glyphs::MostItalicPitch)
            .value_or(glyphs::DefaultItalicPitch);
    const std::vector<std::string> stretches = args.valuesOf(StretchOption);
    std::size_t nextStretch = 0;
    std::vector<glyphs::Transform> transforms;
    // args.order keeps the options in the order given, so the transforms apply in that order. The
    // nth --stretch takes the nth stretch value. For example, "--bold --stretch 1x2 --bold" gives
    // Bold, Stretch 1x2, Bold.
    for (const std::string& option : args.order) {
        if (option == StretchOption) {
            transforms.push_back(stretchOf(stretches.at(nextStretch++)));
            continue;
        }
        // A flag given twice adds its transform twice, each with the same pitch.
        for (const TransformFlag& flag : TransformFlags)
            if (option == flag.name) transforms.push_back({flag.kind, pitch, 1, 1});
    }
    // Checked after the list is built: a pitch given without --italic is refused.
    if (args.value(PitchOption) &&
        std::none_of(transforms.begin(), transforms.end(),
                     [](const glyphs::Transform& t) { return t.kind == TransformKind::Italic; }))
        throw UsageError(std::string(PitchOption) + " serves --italic; give both");
    return transforms;
}

namespace {

// Selects the formats that --baseline and --no-fit concern, so their help names them.
bool placedByBaseline(const formats::FormatRow& row) {
    return row.placement == formats::Placement::ByBaseline;
}

// What every reader takes.
std::vector<Option> commonReadingOptions() {
    return {
        {"--baseline", "ROW",
         WrappedHelp("the cell row of the baseline: where " +
                     formats::FormatTitlesWhere(placedByBaseline) +
                     " glyphs are placed (default: the font's ascent, lowered to its glyphs' top "
                     "where they reach above it); for the others, the row taken as theirs")},
        {"--shift", "ROWS", "move every glyph ROWS rows down (negative: up), -16 to 16"},
        {"--clip", nullptr,
         "cut glyphs whose ink leaves the 16 x 16 cell (or a narrow glyph's\n"
         "columns 0 to 7) instead of leaving them out"},
        {"--charset", "SET",
         WrappedHelp("the character set the font's codes are in, as iconv names it (CP866, "
                     "KOI8-R, SJIS, ...), over the one it names or its format's: " +
                     formats::FormatTitlesWhere(
                         [](const formats::FormatRow& row) { return row.takesCharset(); }))},
        ExcludeOption(),
        {"--no-fit", nullptr,
         WrappedHelp(formats::FormatTitlesWhere(placedByBaseline) +
                     ": leave each glyph where the font draws it (by default a narrow glyph "
                     "whose ink fits 8 columns but lies partly outside columns 0 to 7 moves "
                     "inside)")},
    };
}

// The formats' own options as the command line takes them.
std::vector<Option> optionsOf(const std::vector<formats::DeclaredOption>& declared) {
    std::vector<Option> options;
    for (const auto& [option, help] : declared)
        options.push_back(
            {option.name.data(), option.value.empty() ? nullptr : option.value.data(), help});
    return options;
}

// The values given to them, each number checked against the range its row declares.
formats::FormatOptionValues valuesOf(const Arguments& args,
                                     const std::vector<formats::DeclaredOption>& declared) {
    formats::FormatOptionValues values;
    // A declared option is a flag when its value name is empty, else text, a WxH size or a whole
    // number. It is stored only when given. Every format's options are checked, whatever format is
    // read.
    for (const auto& [option, help] : declared) {
        const std::string name(option.name);
        if (option.value.empty()) {
            if (args.flag(name)) values.setFlag(name);
        } else if (option.isText) {
            if (const auto text = args.value(name)) {
                // The text's length is counted in bytes: with most 4, "" and "abcde" are refused.
                if (text->empty() || text->size() > std::size_t(option.most))
                    throw UsageError(name + " takes a " + std::string(option.value) + " of 1 to " +
                                     std::to_string(option.most) + " bytes");
                values.setText(name, *text);
            }
        } else if (option.isSize) {
            if (const auto size = SizeOption(args, name, option.least, option.most))
                values.setSize(name, size->first, size->second);
        } else if (const auto value = IntegerOption(args, name, option.least, option.most)) {
            values.set(name, *value);
        }
    }
    return values;
}

}  // namespace

std::vector<Option> ReadingOptions() {
    // The order of the help follows this: common options, then transforms, then each format's own.
    std::vector<Option> options = commonReadingOptions();
    for (Option& option : TransformOptions()) options.push_back(std::move(option));
    for (Option& option : optionsOf(formats::ReadOptionsOfFormats()))
        options.push_back(std::move(option));
    return options;
}

std::vector<Option> WritingOptions() {
    return optionsOf(formats::WriteOptionsOfFormats());
}

formats::ReadOptions ReadingFrom(const Arguments& args) {
    formats::ReadOptions reading;
    reading.clip = args.flag("--clip");
    reading.fit = !args.flag("--no-fit");
    // --baseline is left unset when absent, so the reader picks the font's own baseline. --shift
    // falls back to 0.
    reading.baseline = IntegerOption(args, "--baseline", 0, 32);
    reading.shift = IntegerOption(args, "--shift", -16, 16).value_or(0);
    // An empty name is refused first, and then a name that CharsetNamed does not accept.
    if (const auto set = args.value("--charset")) {
        // iconv takes "" for the locale's set, which is no font's.
        if (set->empty()) throw UsageError("--charset takes a character set, such as CP866");
        if (!charsets::CharsetNamed(*set))
            throw UsageError("--charset: iconv knows no character set '" + *set + "'");
        reading.charset = *set;
    }
    reading.exclude = ExcludedFrom(args);
    reading.transforms = TransformsFrom(args);
    reading.own = valuesOf(args, formats::ReadOptionsOfFormats());
    return reading;
}

void WriteFontArgument(const std::string& path, const glyphs::GlyphTable& table,
                       const FontWriting& writing, std::ostream& err) {
    // The options are copied so that a note callback can be added. Each note the writer reports is
    // printed with the path in front.
    formats::WriteOptions options = writing.options;
    options.note = [&](const std::string& text) { PrintMessage(err, path + ": " + text); };
    OnFile(path, [&] { formats::WriteFont(path, table, writing.format, options); });
}

void PadToRecords(const std::string& path, glyphs::GlyphTable& table, std::optional<int> records) {
    // Without --records, nothing happens. For example, a result of 300 records with --records 256
    // fails rather than being cut.
    if (records && !glyphs::PadRecords(table, std::size_t(*records)))
        throw Failure(path + ": the result holds " + std::to_string(table.size()) +
                      " records, more than --records " + std::to_string(*records));
}

namespace {

// "a, b, c" of the words.
std::string joined(std::span<const std::string_view> words, const std::string& between) {
    std::string text;
    for (const std::string_view word : words)
        text += (text.empty() ? "" : between) + std::string(word);
    return text;
}

}  // namespace

namespace {

formats::Format outputFormat(const Arguments& args, const std::string& option,
                             const std::string& path) {
    // An explicit format must be writable at all, and then writable to this path (standard output
    // for "-"). Only without the option is the file's name consulted, and a name that shows no
    // format is a UsageError.
    if (const formats::Format format = FormatGiven(args, option)) {
        if (!format->write)
            throw UsageError(*formats::WhyNotWritable(format, false) + "; " + option + " takes (" +
                             formats::FormatNameList(true) + ")");
        if (const auto why =
                formats::WhyNotWritable(format, formats::FontOutput::IsStandardOutput(path)))
            throw UsageError(*why);
        return format;
    }
    if (const formats::Format named = formats::FormatOfName(path)) return named;
    throw UsageError("cannot tell the format of " + path + " from its name; give " + option + " (" +
                     formats::FormatNameList(true) + ")");
}

}  // namespace

FontWriting WritingFrom(const Arguments& args, const std::string& option, const std::string& path) {
    const formats::Format format = outputFormat(args, option, path);
    // Only the format's own write options are filled here. The rest keep their defaults, and
    // WriteFontArgument adds the note callback.
    return {format, {valuesOf(args, formats::WriteOptionsOfFormats()), {}}};
}

std::string FormatsHelp() {
    std::string text = "Formats (--from and --to take the names; the extensions name them too):\n";
    std::vector<std::string> names;
    std::size_t width = 0;
    // The first pass finds the widest joined name, so the second can pad every name to that width
    // plus two. With a widest name of 8 characters, a 3-character name gets 7 spaces.
    for (const formats::Format row : formats::FormatTable()) {
        const std::string name = joined(row->names, "/");
        width = std::max(width, name.size());
        names.push_back(name);
    }
    std::size_t i = 0;
    for (const formats::Format row : formats::FormatTable()) {
        const std::string extensions = "." + joined(row->extensions, ", .");
        const std::string& name = names[i++];
        text += "  " + name + std::string(width + 2 - name.size(), ' ') +
                std::string(row->description) + " (" + extensions +
                (row->write ? "" : "; read only") + ")\n";
    }
    return text +
           "Any font read may be gzip-compressed, whatever its name, and may come from a pipe or\n"
           "from '-' (standard input); hex and bdf may be written to '-' (standard output).\n";
}

namespace {

// The titles of the formats whose codes come from where said.
std::string titlesOfCodes(formats::CodesFrom codes) {
    return formats::FormatTitlesWhere(
        [&](const formats::FormatRow& row) { return row.codes == codes; });
}

std::string titlesOfPlacement(formats::Placement placement) {
    return formats::FormatTitlesWhere(
        [&](const formats::FormatRow& row) { return row.placement == placement; });
}

// The width of the help's paragraphs.
constexpr std::size_t HelpWidth = 88;

}  // namespace

std::string CodesHelp() {
    using formats::CodesFrom;
    // Wrapped at HelpWidth, the width of the help's paragraphs, rather than the 72 used beside
    // option names.
    return WrappedHelp(
        "The codes of " + titlesOfCodes(CodesFrom::Unicode) + " are Unicode's. Those of " +
            titlesOfCodes(CodesFrom::TheFile) +
            " come from the font: its Unicode table or charmap, or the character set it names "
            "(KOI8-R, CP1251, JIS X 0208, GB 2312, Big5, ...), mapped to Unicode through iconv: "
            "codes without a Unicode one are left out and counted, and a set iconv cannot map "
            "is refused; a font that names no set is read at its own codes. Those of " +
            titlesOfCodes(CodesFrom::TheCharset) +
            " are in the set --charset names, else in their format's own. --charset applies to "
            "all but the Unicode ones, over the set the font names.",
        HelpWidth);
}

std::string PlacementHelp() {
    using formats::Placement;
    return WrappedHelp(
        titlesOfPlacement(Placement::ByBaseline) +
            " fonts are placed by one rule: the baseline lies at the font's ascent below the "
            "top of the cell, lowered to the top of its glyphs where they reach above it and "
            "still fit 16 rows (--baseline sets it). A glyph starts at column 0 with its left "
            "bearing; one that advances 8 pixels or less must fit columns 0 to 7, and moves "
            "inside where its ink fits 8 columns; in an outline font a letter takes the half "
            "cell as its code does in text (wcwidth), drawn again narrower where its ink is "
            "wider (--no-fit leaves every glyph as drawn); a zero-advance mark whose ink starts "
            "left of the pen moves right by the smallest multiple of 8 that brings it to column "
            "0. A glyph that still does not fit is left out (a fallback font can fill it), or "
            "cut with --clip, and counted on stderr with the --baseline that would keep them "
            "all, where one exists. The glyphs of " +
            titlesOfPlacement(Placement::FromTop) +
            " keep their rows from the top of the cell, and those of " +
            titlesOfPlacement(Placement::AsDrawn) +
            " are whole cells already: both stay where they are. --shift moves every glyph of "
            "any format. The transforms (--bold, --italic, --stretch, --mirror, --flip, "
            "--invert, --outline) then apply to the glyphs in their cells, in the order given, "
            "each keeping a glyph inside its own cell: 8 or 16 columns as wide as its source "
            "gives it, and in a record file, which gives none, 8 unless its ink lies right of "
            "column 7.",
        HelpWidth);
}

std::string BaselinesText() {
    using formats::FormatRow;
    // The sentence names the baseline-placed formats first, then each format with a fixed baseline
    // row, then the formats that have neither.
    std::string text = titlesOfPlacement(formats::Placement::ByBaseline) + " fonts have their own";
    for (const formats::Format row : formats::FormatTable())
        if (row->baseline)
            text += ", " + std::string(row->title) + " fonts stand on row " +
                    std::to_string(*row->baseline);
    return text + ", and " + formats::FormatTitlesWhere([](const FormatRow& row) {
               return row.placement != formats::Placement::ByBaseline && !row.baseline;
           }) +
           " have none";
}

void ShowStep(std::ostream& err, const std::string& text) {
    // Prints only when the process's standard error is a terminal, so redirected runs get no step
    // lines.
    if (::isatty(STDERR_FILENO)) PrintMessage(err, text);
}

}  // namespace velmo::cli
