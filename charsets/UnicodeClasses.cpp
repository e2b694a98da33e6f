#include "charsets/UnicodeClasses.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace velmo::charsets {

namespace {

constexpr unsigned Control = 1;
constexpr unsigned ExpectedBlank = 2;
constexpr unsigned Letter = 4;
constexpr unsigned RightToLeft = 8;
constexpr unsigned Joining = 16;
constexpr unsigned CombiningMark = 32;

struct ClassRange {
    char32_t first, last;
    unsigned bits;
};

// The ranges of code points of each class, in code order, as ICU gives them.
constexpr ClassRange Ranges[] = {
#include "UnicodeClassesTable.inc"
};

// ScriptNames, by number, and ScriptRanges, whose bits are a script's number.
#include "UnicodeScriptsTable.inc"

// The bits of the range holding the point, 0 where none does.
template <std::size_t Size>
unsigned bitsOf(const ClassRange (&ranges)[Size], char32_t point) {
    const auto after =
        std::upper_bound(std::begin(ranges), std::end(ranges), point,
                         [](char32_t p, const ClassRange& range) { return p < range.first; });
    if (after == std::begin(ranges)) return 0;
    const ClassRange& range = *std::prev(after);
    return point <= range.last ? range.bits : 0;
}

unsigned classOf(char32_t point) {
    return bitsOf(Ranges, point);
}

}  // namespace

bool IsControl(char32_t point) {
    return classOf(point) & Control;
}

bool IsExpectedBlank(char32_t point) {
    return classOf(point) & ExpectedBlank;
}

bool IsLetter(char32_t point) {
    return classOf(point) & Letter;
}

unsigned NotAsWrittenOf(char32_t point) {
    const unsigned bits = classOf(point);
    return (bits & RightToLeft ? NotAsWritten::RightToLeft : 0) |
           (bits & Joining ? NotAsWritten::Joining : 0) |
           (bits & CombiningMark ? NotAsWritten::CombiningMark : 0);
}

Script ScriptOf(char32_t point) {
    const std::size_t number = bitsOf(ScriptRanges, point);
    return {number, ScriptNames[number]};
}

std::size_t ScriptCount() {
    return std::size(ScriptNames);
}

}  // namespace velmo::charsets
