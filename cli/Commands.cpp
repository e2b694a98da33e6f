#include "Commands.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "CodeArgument.h"
#include "font/FontFile.h"
#include "font/InOutError.h"

namespace velmo::cli {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const ProgramHelp =
    "Usage: velmo-font COMMAND [ARGUMENTS]\n"
    "Inspect and copy the 16 x 16 bitmap fonts of the VELMO K7 (FONT.FOT) and K9 (FONT.TCC).\n"
    "\n"
    "Commands:\n"
    "  info FILE        the record count, trailing bytes and first and last code\n"
    "  copy IN OUT      load IN and save it as OUT, exactly as the editor does\n"
    "  show FILE CODE   the glyph of CODE as 16 lines of '#' (set) and '.' (clear)\n"
    "\n"
    "Run 'velmo-font COMMAND --help' for the help of one command.\n";

struct Command {
    const char* name;
    const char* arguments;
    const char* help;
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

std::string failure(const std::string& file, const std::exception& error) {
    return "velmo-font: " + file + ": " + error.what() + "\n";
}

int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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

int runCopy(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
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

int runShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
    const auto wanted =
        std::count(command->arguments,
                   command->arguments + std::char_traits<char>::length(command->arguments), ' ') +
        1;
    if (std::ssize(rest) != wanted) {
        err << "velmo-font: " << command->name << " takes " << wanted << " argument"
            << (wanted == 1 ? "" : "s") << "\n"
            << usage;
        return ExitUsage;
    }
    return command->run(rest, out, err);
}

}  // namespace velmo::cli
