// The README's table of formats and the manual page's list say what the program's own table of
// formats says: each format's names, extensions and whether it is written, in the table's order.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/FontFormats.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

namespace {

// The lines of a file that start with the prefix, in order.
std::vector<std::string> linesStarting(const std::string& path, const std::string& prefix) {
    // Reads the whole file and keeps each line whose first characters are the prefix; rfind from
    // position 0 only matches at the start, so a prefix later in the line does not count.
    std::istringstream text(slurp(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// Wraps each word in before and after and puts between only after the first. For example, names
// {"a", "b"} with "`", "`" and ", " give "`a`, `b`". No words give an empty string.
std::string joined(std::span<const std::string_view> words, const std::string& before,
                   const std::string& after, const std::string& between) {
    std::string text;
    for (const std::string_view word : words)
        text += (text.empty() ? "" : between) + before + std::string(word) + after;
    return text;
}

// The README's columns of how a format places its glyphs, where its codes come from and its
// own options, as the row says them.
std::string placementColumn(const velmo::formats::FormatRow& row) {
    using velmo::formats::Placement;
    // Any placement other than AsDrawn or FromTop is written as "by a baseline".
    const std::string placed = row.placement == Placement::AsDrawn   ? "as drawn"
                               : row.placement == Placement::FromTop ? "from the top"
                                                                     : "by a baseline";
    // A baseline of 12 adds ", on row 12" to whichever placement text was chosen.
    return row.baseline ? placed + ", on row " + std::to_string(*row.baseline) : placed;
}

std::string codesColumn(const velmo::formats::FormatRow& row) {
    using velmo::formats::CodesFrom;
    // Any source of codes other than Unicode or TheFile takes the last text.
    return row.codes == CodesFrom::Unicode   ? "Unicode"
           : row.codes == CodesFrom::TheFile ? "the file's, or `--charset`"
                                             : "`--charset`, else its own";
}

// Read options come first and write options after them, each marked "(out)". For example, read "x"
// and write "y" give " `x`, `y` (out) ".
std::string optionsColumn(const velmo::formats::FormatRow& row) {
    std::string text;
    for (const auto& option : row.readOptions)
        text += (text.empty() ? "`" : ", `") + std::string(option.name) + "`";
    for (const auto& option : row.writeOptions)
        text += (text.empty() ? "`" : ", `") + std::string(option.name) + "` (out)";
    return text.empty() ? " " : " " + text + " ";
}

}  // namespace

TEST(FormatDocs, TheReadmeTableAndTheManualPageListTheTableOfFormats) {
    const std::string readme = VELMO_SOURCE_DIR "/README.md";
    const std::string manual = VELMO_SOURCE_DIR "/resources/velmo-font.1";
    std::vector<std::string> readmeRows, manualRows;
    // Only table rows with a backticked extension cell, "| `.", are format rows. This leaves out
    // other tables whose cells start with a backtick.
    for (const std::string& line : linesStarting(readme, "| `"))
        if (line.find("| `.") != std::string::npos) readmeRows.push_back(line);
    // Manual lines are entries only if they hold an extension in parentheses.
    for (const std::string& line : linesStarting(manual, ".BR "))
        if (line.find(" (.") != std::string::npos) manualRows.push_back(line);
    const auto formats = velmo::formats::FormatTable();
    // Both sizes are asserted so that indexing by i below stays in range and rows pair with
    // formats in order.
    ASSERT_EQ(readmeRows.size(), formats.size());
    ASSERT_EQ(manualRows.size(), formats.size());
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const velmo::formats::Format format = formats[i];
        const std::string names = joined(format->names, "`", "`", ", ");
        const std::string extensions = joined(format->extensions, "`.", "`", ", ");
        const std::string& row = readmeRows[i];
        // The names cell must open the row. The remaining cells only need to appear somewhere in
        // it.
        EXPECT_EQ(row.rfind("| " + names + " | ", 0), 0u) << row;
        EXPECT_NE(row.find(" | " + extensions + " | " + (format->write ? "read, write" : "read") +
                           " | " + placementColumn(*format) + " | " + codesColumn(*format) + " |" +
                           optionsColumn(*format) + "|"),
                  std::string::npos)
            << row;
        // For example, names {"a", "b"} with extension {"x"}, read only, give: .BR a ", " b "
        // (.x), read only"
        const std::string entry = ".BR " + joined(format->names, "", "", " \", \" ") + " \" (" +
                                  joined(format->extensions, ".", "", ", ") + ")" +
                                  (format->write ? "" : ", read only") + "\"";
        EXPECT_EQ(manualRows[i], entry);
    }
}
