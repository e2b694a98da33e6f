/*
 * Prints the reading reports and the closing summary of commands that write fonts, every line
 * through PrintMessage so file names and quoted text are escaped, and maps --verbose to the code
 * list that reports use.
 */
#include "cli/ReportPrinter.h"

#include "cli/Messages.h"
#include "glyphs/Transforms.h"

namespace velmo::cli {

void PrintReport(std::ostream& err, const std::string& path, const glyphs::ReadReport& report,
                 glyphs::CodeList list) {
    // Notes are printed first and as they stand; only the per-kind sentences get the path in
    // front.
    for (const std::string& note : report.notes) PrintMessage(err, note);
    for (const std::string& sentence : report.sentences(list))
        PrintMessage(err, path + ": " + sentence);
}

Option VerboseOption() {
    return {"--verbose", nullptr,
            "name every code the messages on what happened to glyphs count (as ranges),\n"
            "not only the first " +
                std::to_string(glyphs::ReportedCodes)};
}

glyphs::CodeList CodeListFrom(const Arguments& args) {
    return args.flag("--verbose") ? glyphs::CodeList::Every : glyphs::CodeList::First;
}

void PrintSummary(std::ostream& err, const std::string& path, const glyphs::GlyphTable& written,
                  const std::vector<glyphs::Reading>& readings) {
    const std::size_t inked = glyphs::CodesWithInk(written);
    const std::string losses = glyphs::ScriptLossesText(glyphs::LossesOf(written, readings));
    // The readings that take the reading options take the same transforms: the first says them.
    std::string transformed;
    // The loop keeps the first non-empty text, so readings that took no transforms do not hide one
    // that did.
    for (const glyphs::Reading& reading : readings)
        if (transformed.empty()) transformed = glyphs::TransformsText(*reading.report);
    // "-" is named as standard output. Exactly one inked code reads "1 code", and the transformed
    // and left-out parts appear only when they are non-empty: "OUT: 2 codes written with ink".
    PrintMessage(err, (path == "-" ? std::string("standard output") : path) + ": " +
                          std::to_string(inked) + (inked == 1 ? " code" : " codes") +
                          " written with ink" +
                          (transformed.empty() ? "" : "; transformed by " + transformed) +
                          (losses.empty() ? "" : "; left out: " + losses));
}

}  // namespace velmo::cli
