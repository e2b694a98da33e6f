#pragma once

// What Unicode says of a character, from ICU's character database.

#include <cstddef>
#include <string_view>

namespace velmo::charsets {

// A control character (Unicode's Cc: tabs, line ends): no text shows it.
bool IsControl(char32_t point);
// A character Unicode expects to show nothing: white space, the controls, the default-ignorable
// code points (format characters, variation selectors, the Hangul fillers) and U+2800 BRAILLE
// PATTERN BLANK. A font that defines it blank draws it right; a blank glyph of any other code
// is a letter the font lacks.
bool IsExpectedBlank(char32_t point);
// A letter (Unicode's L: Lu, Ll, Lt, Lm, Lo), as a word is written with; not a digit, a sign
// or a line drawn to join its neighbours.
bool IsLetter(char32_t point);

// The ways a player, drawing one glyph a code from left to right, shows a character other than
// its script is written, as bits.
namespace NotAsWritten {
constexpr unsigned RightToLeft = 1;    // Bidi_Class R or AL: comes out in reverse order
constexpr unsigned Joining = 2;        // Joining_Type D, R, L or C: comes out unjoined
constexpr unsigned CombiningMark = 4;  // Mn or Mc: drawn in a cell of its own, not on its base
}  // namespace NotAsWritten
// The NotAsWritten bits of the point; 0 for one Unicode expects blank, which shows nothing.
unsigned NotAsWrittenOf(char32_t point);

// A script as Unicode's Script property names it, with spaces for underscores: "Latin",
// "Greek", "Han", "Canadian Aboriginal"; "Common" for what scripts share (digits, signs,
// punctuation), "Inherited" for marks that take their base letter's, "Unknown" for private use
// and unassigned points. Its number is below ScriptCount(), Unknown's 0.
struct Script {
    std::size_t number;
    std::string_view name;
};
Script ScriptOf(char32_t point);
std::size_t ScriptCount();

}  // namespace velmo::charsets
