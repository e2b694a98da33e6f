#pragma once

#include <ostream>
#include <string>

#include "glyphs/ReadReport.h"

namespace velmo::cli {

// Says on err what happened to the glyphs of the font at path: what the reader chose, then a
// message a kind in the order of glyphs::ReportKinds. Says nothing of what did not happen.
void PrintReport(std::ostream& err, const std::string& path, const glyphs::ReadReport& report);

}  // namespace velmo::cli
