#include "cli/ReportPrinter.h"

#include "cli/Messages.h"

namespace velmo::cli {

void PrintReport(std::ostream& err, const std::string& path, const glyphs::ReadReport& report,
                 glyphs::CodeList list) {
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
    PrintMessage(err, (path == "-" ? std::string("standard output") : path) + ": " +
                          std::to_string(inked) + (inked == 1 ? " code" : " codes") +
                          " written with ink" + (losses.empty() ? "" : "; left out: " + losses));
}

}  // namespace velmo::cli
