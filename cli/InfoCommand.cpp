/*
 * Prints, for the info command, what font::InspectFontFile finds in one font file: how many
 * records it holds, how many bytes follow its last whole record, and the first and last code those
 * records cover. A read error becomes a failure that names the file.
 */
#include <algorithm>

#include "CodeArgument.h"
#include "Commands.h"
#include "FontArguments.h"
#include "Messages.h"
#include "font/FontFile.h"
#include "font/InOutError.h"

namespace velmo::cli {

namespace {

int runInfo(const Arguments& args, std::ostream& out, std::ostream&) {
    font::FontFileInfo info;
    try {
        info = font::InspectFontFile(args[0]);
    } catch (const font::EInOutError& error) {
        throw FailureOn(args[0], error);
    }
    out << "file: " << TerminalSafe(args[0]) << "\n";
    out << "records: " << info.recordCount << "\n";
    out << "trailing bytes: " << info.trailingBytes << (info.trailingBytes ? " (ignored)" : "")
        << "\n";
    if (info.recordCount == 0) {
        out << "first code: none\nlast code: none\n";
    } else {
        // Codes start at 0, so the last code is one less than the record count, capped at
        // font::MaxSymbolCount; 300 records give a last code of 299.
        const auto last = std::min<std::int64_t>(info.recordCount, font::MaxSymbolCount) - 1;
        out << "first code: " << FormatCode(0) << "\n";
        out << "last code: " << FormatCode(unsigned(last)) << "\n";
    }
    if (info.recordCount > font::MaxSymbolCount)
        out << "note: more than " << font::MaxSymbolCount
            << " records; the editor refuses this file\n";
    return ExitOk;
}

}  // namespace

extern const Command InfoCommand = {
    "info",
    "FILE",
    "the record count, trailing bytes and first and last code",
    "Print the record count of a font file, how many trailing bytes follow the last whole\n"
    "record (loading ignores them), and the first and last code the font covers.\n",
    {},
    runInfo,
};

}  // namespace velmo::cli
