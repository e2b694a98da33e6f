#include "FontArguments.h"

#include <unistd.h>

#include "Messages.h"
#include "font/InOutError.h"

namespace velmo::cli {

Failure FailureOn(const std::string& path, const std::exception& error) {
    return Failure(path + ": " + error.what());
}

formats::GlyphTable ReadFontArgument(const std::string& path, std::optional<formats::Format> format,
                                     std::ostream& err, const formats::ReadOptions& options) {
    try {
        formats::GlyphTable table = formats::ReadFont(path, format, options);
        if (table.leftOut > 0)
            PrintMessage(err, path + ": " + std::to_string(table.leftOut) +
                                  (table.leftOut == 1 ? " glyph" : " glyphs") +
                                  " beyond U+FFFF left out; a font holds U+0000 to U+FFFF");
        return table;
    } catch (const font::EInOutError& error) {
        throw FailureOn(path, error);
    } catch (const formats::FormatError& error) {
        throw Failure(error.what());  // it names the file, and the line where it helps
    }
}

void WriteFontArgument(const std::string& path, const formats::GlyphTable& table,
                       formats::Format format, const formats::WriteOptions& options) {
    try {
        formats::WriteFont(path, table, format, options);
    } catch (const font::EInOutError& error) {
        throw FailureOn(path, error);
    } catch (const formats::FormatError& error) {
        throw Failure(error.what());
    }
}

formats::Format OutputFormat(const Arguments& args, const std::string& option,
                             const std::string& path) {
    if (const auto given = FormatOption(args, option)) return *given;
    if (const auto named = formats::FormatOfName(path)) return *named;
    throw UsageError("cannot tell the format of " + path + " from its name; give " + option + " (" +
                     FormatNameList() + ")");
}

void ShowStep(std::ostream& err, const std::string& text) {
    if (::isatty(STDERR_FILENO)) PrintMessage(err, text);
}

}  // namespace velmo::cli
