#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo::formats {

// The value of a hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c);

// The code point of the well-formed UTF-8 sequence at text[at], moving at past it; nothing (and
// at unmoved) for a malformed, overlong or surrogate sequence or at the end of the text.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at);

// Appends the UTF-8 form of a code point (not a surrogate).
void AppendUtf8(std::string& out, char32_t point);

}  // namespace velmo::formats
