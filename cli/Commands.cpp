#include "Commands.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>

#include "CodeArgument.h"
#include "font/FontFile.h"
#include "font/InOutError.h"
#include "font/SafeSaveFile.h"
#include "formats/Compare.h"
#include "formats/FontFormats.h"
#include "formats/PngSheet.h"
#include "formats/TestString.h"

namespace velmo::cli {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const ProgramHelp =
    "Usage: velmo-font COMMAND [ARGUMENTS]\n"
    "Inspect, convert and compare the 16 x 16 bitmap fonts of the VELMO K7 (FONT.FOT) and K9 "
    "(FONT.TCC).\n"
    "\n"
    "Commands:\n"
    "  info FILE        the record count, trailing bytes and first and last code\n"
    "  copy IN OUT      load IN and save it as OUT, exactly as the editor does\n"
    "  show FILE CODE   the glyph of CODE as 16 lines of '#' (set) and '.' (clear)\n"
    "  convert IN OUT   between record files, Unifont .hex, PSF2, BDF, PNG\n"
    "  merge BASE OTHER OUT --range U+0400-U+04FF   take a range of glyphs from OTHER\n"
    "  diff A B         the codes whose glyphs differ\n"
    "  render FONT TEXT OUT.png   the test string as the editor previews it\n"
    "\n"
    "Run 'velmo-font COMMAND --help' for the help of one command.\n";

// A command's words: its positional arguments and its options ("--name value" or "--flag").
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    const std::string& operator[](std::size_t i) const { return positional[i]; }
    std::optional<std::string> value(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
};

struct Command {
    const char* name;
    const char* arguments;
    const char* help;
    int (*run)(const Arguments&, std::ostream&, std::ostream&);
    std::vector<std::string> valueOptions = {};
    std::vector<std::string> flagOptions = {};
};

// Says what large work is doing, on stderr, only when stderr is a terminal that a person reads.
void showStep(std::ostream& err, const std::string& text) {
    if (::isatty(STDERR_FILENO)) err << "velmo-font: " << text << "\n" << std::flush;
}

std::string failure(const std::string& file, const std::exception& error) {
    return "velmo-font: " + file + ": " + error.what() + "\n";
}

int runInfo(const Arguments& args, std::ostream& out, std::ostream& err) {
    try {
        const font::FontFileInfo info = font::InspectFontFile(args[0]);
        out << "file: " << args[0] << "\n";
        out << "records: " << info.recordCount << "\n";
        out << "trailing bytes: " << info.trailingBytes << (info.trailingBytes ? " (ignored)" : "")
            << "\n";
        if (info.recordCount == 0) {
            out << "first code: none\nlast code: none\n";
        } else {
            const auto last = std::min<std::int64_t>(info.recordCount, font::MaxSymbolCount) - 1;
            out << "first code: " << FormatCode(0) << "\n";
            out << "last code: " << FormatCode(unsigned(last)) << "\n";
        }
        if (info.recordCount > font::MaxSymbolCount)
            out << "note: more than " << font::MaxSymbolCount
                << " records; the editor refuses this file\n";
        return ExitOk;
    } catch (const font::EInOutError& error) {
        err << failure(args[0], error);
        return ExitFailed;
    }
}

int runCopy(const Arguments& args, std::ostream&, std::ostream& err) {
    std::string current = args[0];
    try {
        auto atlas = std::make_unique<font::SymbolAtlas>();
        font::LoadFontFile(args[0], *atlas);
        current = args[1];
        font::SaveFontFile(args[1], *atlas);
        return ExitOk;
    } catch (const font::EInOutError& error) {
        err << failure(current, error);
    } catch (const std::bad_alloc&) {
        err << "velmo-font: not enough memory for the 64 MiB atlas\n";
    }
    return ExitFailed;
}

int runShow(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const auto code = ParseSymbolCode(args[1], problem);
    if (!code) {
        err << "velmo-font: show: " << problem << "\n";
        return ExitUsage;
    }
    try {
        auto atlas = std::make_unique<font::SymbolAtlas>();
        font::LoadFontFile(args[0], *atlas);
        if (!atlas->isLoaded(*code)) {
            err << "velmo-font: " << args[0] << ": " << FormatCode(*code)
                << " is beyond the font, which has " << atlas->SymbolCount << " records\n";
            return ExitFailed;
        }
        const font::PixelPosition origin = font::cellOrigin(*code);
        for (int row = 0; row < font::CellSize; ++row) {
            std::string line;
            for (int column = 0; column < font::CellSize; ++column)
                line += atlas->bitmap().getPixelS(origin.x + column, origin.y + row) == font::White
                            ? '#'
                            : '.';
            out << line << "\n";
        }
        return ExitOk;
    } catch (const font::EInOutError& error) {
        err << failure(args[0], error);
    } catch (const std::bad_alloc&) {
        err << "velmo-font: not enough memory for the 64 MiB atlas\n";
    }
    return ExitFailed;
}

std::optional<formats::Format> formatOption(const Arguments& args, const char* name,
                                            std::ostream& err, bool& bad) {
    const auto given = args.value(name);
    if (!given) return std::nullopt;
    const auto format = formats::FormatNamed(*given);
    if (!format) {
        err << "velmo-font: convert: unknown format '" << *given << "' for " << name
            << " (fot, tcc, hex, psf2, bdf, png)\n";
        bad = true;
    }
    return format;
}

// A whole number option within [low, high]; false (with a message) when it is not one.
template <typename Target>
bool integerOption(const Arguments& args, const char* name, int low, int high, Target& target,
                   std::ostream& err) {
    const auto given = args.value(name);
    if (!given) return true;
    std::string error;
    const auto value = ParseSymbolCode(*given, error);
    const bool digits =
        !given->empty() && given->find_first_not_of("0123456789") == std::string::npos;
    if (!digits || !value || *value < low || *value > high) {
        err << "velmo-font: convert: " << name << " takes a number from " << low << " to " << high
            << ", not '" << *given << "'\n";
        return false;
    }
    target = int(*value);
    return true;
}

// Reads or writes a font for the format commands; a failure is reported and gives nothing.
std::optional<formats::GlyphTable> readFontArgument(const std::string& path,
                                                    std::optional<formats::Format> format,
                                                    std::ostream& err,
                                                    const formats::ReadOptions& options = {}) {
    try {
        formats::GlyphTable table = formats::ReadFont(path, format, options);
        if (table.leftOut > 0)
            err << "velmo-font: " << path << ": " << table.leftOut
                << (table.leftOut == 1 ? " glyph" : " glyphs")
                << " beyond U+FFFF left out; a font holds U+0000 to U+FFFF\n";
        return table;
    } catch (const font::EInOutError& error) {
        err << failure(path, error);
    } catch (const formats::FormatError& error) {
        err << "velmo-font: " << error.what() << "\n";
    }
    return std::nullopt;
}

bool writeFontArgument(const std::string& path, const formats::GlyphTable& table,
                       formats::Format format, std::ostream& err,
                       const formats::WriteOptions& options = {}) {
    try {
        formats::WriteFont(path, table, format, options);
        return true;
    } catch (const font::EInOutError& error) {
        err << failure(path, error);
    } catch (const formats::FormatError& error) {
        err << "velmo-font: " << error.what() << "\n";
    }
    return false;
}

int runConvert(const Arguments& args, std::ostream&, std::ostream& err) {
    bool bad = false;
    const auto from = formatOption(args, "--from", err, bad);
    auto to = formatOption(args, "--to", err, bad);
    if (bad) return ExitUsage;
    if (!to) to = formats::FormatOfName(args[1]);
    if (!to) {
        err << "velmo-font: convert: cannot tell the format of " << args[1]
            << " from its name; give --to (fot, tcc, hex, psf2, bdf, png)\n";
        return ExitUsage;
    }
    formats::ReadOptions reading;
    reading.clip = args.flags.count("--clip") > 0;
    formats::WriteOptions writing;
    writing.narrow = args.flags.count("--narrow") > 0;
    if (!integerOption(args, "--baseline", 0, 32, reading.baseline, err) ||
        !integerOption(args, "--ascent", 0, 16, writing.ascent, err))
        return ExitUsage;
    showStep(err, "reading " + args[0]);
    const auto table = readFontArgument(args[0], from, err, reading);
    if (!table) return ExitFailed;
    showStep(err, "writing " + std::to_string(table->size()) + " glyphs to " + args[1]);
    return writeFontArgument(args[1], *table, *to, err, writing) ? ExitOk : ExitFailed;
}

int runMerge(const Arguments& args, std::ostream&, std::ostream& err) {
    bool bad = false;
    const auto from = formatOption(args, "--from", err, bad);
    auto to = formatOption(args, "--to", err, bad);
    if (bad) return ExitUsage;
    const auto range = args.value("--range");
    const auto dash = range ? range->find('-', 1) : std::string::npos;
    std::string problem;
    const auto first =
        dash == std::string::npos ? std::nullopt : ParseSymbolCode(range->substr(0, dash), problem);
    const auto last = dash == std::string::npos ? std::nullopt
                                                : ParseSymbolCode(range->substr(dash + 1), problem);
    if (!first || !last || *first > *last) {
        err << "velmo-font: merge: give --range FIRST-LAST, such as U+0400-U+04FF\n";
        return ExitUsage;
    }
    if (!to) to = formats::FormatOfName(args[2]);
    if (!to) {
        err << "velmo-font: merge: cannot tell the format of " << args[2] << "; give --to\n";
        return ExitUsage;
    }
    showStep(err, "reading " + args[0] + " and " + args[1]);
    auto base = readFontArgument(args[0], from, err);
    if (!base) return ExitFailed;
    const auto other = readFontArgument(args[1], std::nullopt, err);
    if (!other) return ExitFailed;
    formats::MergeRange(*base, *other, *first, *last);
    return writeFontArgument(args[2], *base, *to, err) ? ExitOk : ExitFailed;
}

// Like diff(1): 0 when the glyphs are the same, 1 when some differ, 2 on trouble.
int runDiff(const Arguments& args, std::ostream& out, std::ostream& err) {
    bool bad = false;
    const auto from = formatOption(args, "--from", err, bad);
    if (bad) return ExitUsage;
    const auto a = readFontArgument(args[0], from, err);
    if (!a) return ExitUsage;
    const auto b = readFontArgument(args[1], from, err);
    if (!b) return ExitUsage;
    const auto codes = formats::DifferingCodes(*a, *b);
    for (unsigned code : codes) {
        out << FormatCode(code) << "\n";
        if (args.flags.count("--show")) out << formats::SideBySide(*a, *b, code) << "\n";
    }
    return codes.empty() ? 0 : 1;
}

int runRender(const Arguments& args, std::ostream&, std::ostream& err) {
    int advance = 8, scale = 1;
    if (!integerOption(args, "--advance", 8, 16, advance, err) || (advance != 8 && advance != 16)) {
        err << "velmo-font: render: --advance is 8 or 16\n";
        return ExitUsage;
    }
    if (!integerOption(args, "--scale", 1, 16, scale, err)) return ExitUsage;
    bool bad = false;
    const auto from = formatOption(args, "--from", err, bad);
    if (bad) return ExitUsage;
    const auto table = readFontArgument(args[0], from, err);
    if (!table) return ExitFailed;
    try {
        const auto image =
            formats::RenderTestString(*table, formats::Utf16Of(args[1]), advance, scale);
        const std::string png = formats::WriteGrayPng(image.pixels, image.width, image.height);
        font::SafeSaveFile file(args[2]);
        file.write(png.data(), png.size());
        file.commit();
        return ExitOk;
    } catch (const font::EInOutError& error) {
        err << failure(args[2], error);
    } catch (const formats::FormatError& error) {
        err << "velmo-font: render: " << error.what() << "\n";
    }
    return ExitFailed;
}

const Command Commands[] = {
    {"info", "FILE",
     "Print the record count of a font file, how many trailing bytes follow the last whole\n"
     "record (loading ignores them), and the first and last code the font covers.\n",
     runInfo},
    {"copy", "IN OUT",
     "Load the font IN into an atlas and save it as OUT, through exactly the editor's loading\n"
     "and saving. OUT is replaced only when the whole font was written; trailing bytes of IN\n"
     "are dropped.\n",
     runCopy},
    {"show", "FILE CODE",
     "Print the glyph of CODE as 16 lines of 16 characters, '#' for a set (white) pixel and\n"
     "'.' for a clear one. CODE is U+0041, 0x41, 65 (digits are always read as a number) or a\n"
     "single character such as A.\n",
     runShow},
    {"convert",
     "IN OUT",
     "Convert a font between formats: our record files (.FOT, .TCC), GNU Unifont .hex, PSF2\n"
     "console fonts (.psf, .psfu), X11 BDF (.bdf) and PNG glyph sheets (.png: 16 cells across,\n"
     "white on black). Formats come from --from / --to, else from the file names, else (for\n"
     "IN) from the content; record files have no signature, so name them.\n"
     "Nothing is written when IN cannot be read; OUT is replaced only when complete.\n"
     "Glyphs for codes beyond U+FFFF are left out, and their number is reported.\n"
     "\n"
     "Options:\n"
     "  --from FORMAT   fot, tcc, hex, psf2, bdf or png\n"
     "  --to FORMAT     fot, tcc, hex, psf2, bdf or png\n"
     "  --narrow        hex: write a glyph whose right half is empty 8 pixels wide\n"
     "  --baseline ROW  BDF in: the cell row of the baseline (default: the font's ascent)\n"
     "  --clip          BDF in: drop pixels outside the 16 x 16 cell instead of refusing\n"
     "  --ascent ROWS   BDF out: rows above the baseline (default 14, descent 16 - ROWS)\n",
     runConvert,
     {"--from", "--to", "--baseline", "--ascent"},
     {"--narrow", "--clip"}},
    {"merge",
     "BASE OTHER OUT",
     "Copy the glyphs OTHER defines in a range of codes into BASE and write the result as OUT.\n"
     "A range past BASE's end extends it with blank records. Any supported format on each side.\n"
     "\n"
     "Options:\n"
     "  --range FIRST-LAST  the codes to take, such as U+0400-U+04FF (required)\n"
     "  --from FORMAT       the format of BASE, when its name does not tell\n"
     "  --to FORMAT         the format of OUT, when its name does not tell\n",
     runMerge,
     {"--range", "--from", "--to"}},
    {"diff",
     "A B",
     "List the codes whose glyphs differ between two fonts (a code one font does not reach is\n"
     "blank there). Exit status 0 when none differ, 1 when some do, 2 on trouble.\n"
     "\n"
     "Options:\n"
     "  --show          draw each difference: A | B | '^' under the differing pixels\n"
     "  --from FORMAT   the format of both files, when their names do not tell\n",
     runDiff,
     {"--from"},
     {"--show"}},
    {"render",
     "FONT TEXT OUT.png",
     "Draw TEXT in FONT as the editor's test-string preview does: one 16 x 16 cell per UTF-16\n"
     "code unit on black, codes beyond the font as grey squares, into a greyscale PNG.\n"
     "\n"
     "Options:\n"
     "  --advance 8|16  pixels from one character to the next (default 8)\n"
     "  --scale N       enlarge N times, 1 to 16 (default 1)\n"
     "  --from FORMAT   the format of FONT, when its name does not tell\n",
     runRender,
     {"--advance", "--scale", "--from"}},
};

bool isHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
    if (arguments.empty()) {
        err << ProgramHelp;
        return ExitUsage;
    }
    if (isHelp(arguments[0])) {
        out << ProgramHelp;
        return ExitOk;
    }
    const auto command = std::find_if(std::begin(Commands), std::end(Commands),
                                      [&](const Command& c) { return arguments[0] == c.name; });
    if (command == std::end(Commands)) {
        err << "velmo-font: unknown command '" << arguments[0] << "'\n\n" << ProgramHelp;
        return ExitUsage;
    }
    const std::string usage =
        std::string("Usage: velmo-font ") + command->name + " " + command->arguments + "\n";
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (std::any_of(rest.begin(), rest.end(), isHelp)) {
        out << usage << command->help;
        return ExitOk;
    }
    Arguments parsed;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& word = rest[i];
        const auto has = [&](const std::vector<std::string>& names) {
            return std::find(names.begin(), names.end(), word) != names.end();
        };
        if (has(command->valueOptions)) {
            if (i + 1 == rest.size()) {
                err << "velmo-font: " << command->name << ": " << word << " needs a value\n";
                return ExitUsage;
            }
            parsed.values[word] = rest[++i];
        } else if (has(command->flagOptions)) {
            parsed.flags.insert(word);
        } else if (word.size() > 2 && word.rfind("--", 0) == 0) {
            err << "velmo-font: " << command->name << ": unknown option " << word << "\n" << usage;
            return ExitUsage;
        } else {
            parsed.positional.push_back(word);
        }
    }
    const auto wanted =
        std::count(command->arguments,
                   command->arguments + std::char_traits<char>::length(command->arguments), ' ') +
        1;
    if (std::ssize(parsed.positional) != wanted) {
        err << "velmo-font: " << command->name << " takes " << wanted << " argument"
            << (wanted == 1 ? "" : "s") << "\n"
            << usage;
        return ExitUsage;
    }
    return command->run(parsed, out, err);
}

}  // namespace velmo::cli
