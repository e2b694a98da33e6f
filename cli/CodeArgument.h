#pragma once

#include <optional>
#include <string>

#include "font/CodeText.h"
#include "font/SymbolRecord.h"
#include "glyphs/Compose.h"

namespace velmo::cli {

// A symbol code given as U+0041, 0x41, 65 (digits are always a number) or as a single
// character other than a digit. Returns nothing and sets error when the text is none of them.
std::optional<font::SymbolCode> ParseSymbolCode(const std::string& text, std::string& error);

// A range of codes given as FIRST-LAST (U+0400-U+04FF); UsageError naming the option otherwise.
glyphs::CodeRange ParseCodeRange(const std::string& option, const std::string& range);

using font::FormatCode;

}  // namespace velmo::cli
