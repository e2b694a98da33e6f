#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::charsets {

namespace detail {
constexpr std::array<std::int8_t, 256> makeHexValues() {
    std::array<std::int8_t, 256> values{};
    for (auto& value : values) value = -1;
    for (int c = '0'; c <= '9'; ++c) values[std::size_t(c)] = std::int8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) values[std::size_t(c)] = std::int8_t(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) values[std::size_t(c)] = std::int8_t(c - 'a' + 10);
    return values;
}
inline constexpr std::array<std::int8_t, 256> HexValues = makeHexValues();
}  // namespace detail

// The value of a hexadecimal digit, or -1 for any other character. Inline: the hex reader calls
// it for every digit of a 3.7 MB file.
inline int HexDigitValue(char c) {
    return detail::HexValues[static_cast<unsigned char>(c)];
}

// The code point of the well-formed UTF-8 sequence at text[at], moving at past it; nothing (and
// at unmoved) for a malformed, overlong or surrogate sequence or at the end of the text.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at);

// Appends the UTF-8 form of a code point (not a surrogate).
void AppendUtf8(std::string& out, char32_t point);

}  // namespace velmo::charsets
