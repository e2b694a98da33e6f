#pragma once

// What Unicode says of a character, from ICU's character database.

namespace velmo::charsets {

// A control character (Unicode's Cc: tabs, line ends): no text shows it.
bool IsControl(char32_t point);
// A space (Zs) or a format character (Cf): what it looks like is nothing, so a font that
// defines it blank draws it right.
bool IsBlankByNature(char32_t point);

}  // namespace velmo::charsets
