#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace velmo::cli {

// The text with every byte a terminal could act on shown as \xHH: control characters (C0, DEL
// and C1) and bytes that are not well-formed UTF-8. File names and text quoted from files pass
// through it before they reach a terminal, so that no file can retitle or clear it.
std::string TerminalSafe(std::string_view text);

// Prints "velmo-font: TEXT" and a line end on err, the text made terminal-safe.
void PrintMessage(std::ostream& err, std::string_view text);

}  // namespace velmo::cli
