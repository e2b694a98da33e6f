#include "cli/ReportPrinter.h"

#include "cli/Messages.h"

namespace velmo::cli {

void PrintReport(std::ostream& err, const std::string& path, const glyphs::ReadReport& report) {
    for (const std::string& note : report.notes) PrintMessage(err, note);
    for (const std::string& sentence : report.sentences())
        PrintMessage(err, path + ": " + sentence);
}

}  // namespace velmo::cli
