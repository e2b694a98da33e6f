#pragma once

#include <optional>
#include <string>

#include "font/CodeText.h"
#include "font/SymbolRecord.h"

namespace velmo::cli {

// A symbol code given as U+0041, 0x41, 65 (digits are always a number) or as a single
// character other than a digit. Returns nothing and sets error when the text is none of them.
std::optional<font::SymbolCode> ParseSymbolCode(const std::string& text, std::string& error);

using font::FormatCode;

}  // namespace velmo::cli
