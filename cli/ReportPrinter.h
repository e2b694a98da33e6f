#pragma once

#include <ostream>
#include <string>

#include "glyphs/ReadReport.h"

namespace velmo::cli {

// Says on err what happened to the glyphs of the font at path, one message a kind, in one
// order: what the reader chose, glyphs past U+FFFF, without a Unicode code, moved into the half
// cell, reaching outside the cell, kept where they were by merge's move. Says nothing of what did
// not happen.
void PrintReport(std::ostream& err, const std::string& path, const glyphs::ReadReport& report);

}  // namespace velmo::cli
