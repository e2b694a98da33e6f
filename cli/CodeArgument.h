#pragma once

#include <optional>
#include <string>

#include "font/SymbolRecord.h"

namespace velmo::cli {

// A symbol code given as U+0041, 0x41, 65 (digits are always a number) or as a single
// character other than a digit. Returns nothing and sets error when the text is none of them.
std::optional<font::SymbolCode> ParseSymbolCode(const std::string& text, std::string& error);

// "U+0041": the code in four uppercase hexadecimal digits.
std::string FormatCode(unsigned code);

}  // namespace velmo::cli
