#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "glyphs/GlyphTable.h"
#include "glyphs/ReadReport.h"
#include "glyphs/ScriptLosses.h"

namespace velmo::cli {

// Says on err what happened to the glyphs of the font at path: what the reader chose, then a
// message a kind in the order of glyphs::ReportKinds, each naming the codes the list asks for.
// Says nothing of what did not happen.
void PrintReport(std::ostream& err, const std::string& path, const glyphs::ReadReport& report,
                 glyphs::CodeList list = glyphs::CodeList::First);

// The option --verbose of the commands that write a font: the reports name every code.
Option VerboseOption();
glyphs::CodeList CodeListFrom(const Arguments& args);

// Says on err, as the last line of a command that wrote the font at path, how many codes it
// wrote with ink and, of each script, how many codes the readings left out of it: "OUT: 27412
// codes written with ink; left out: Greek 48 of 74, Latin 0 of 650 and 3 other scripts 0 of
// 412" (glyphs::ScriptLossesText).
void PrintSummary(std::ostream& err, const std::string& path, const glyphs::GlyphTable& written,
                  const std::vector<glyphs::Reading>& readings);

}  // namespace velmo::cli
