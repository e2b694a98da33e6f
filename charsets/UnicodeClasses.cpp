#include "charsets/UnicodeClasses.h"

#include <algorithm>
#include <iterator>

namespace velmo::charsets {

namespace {

constexpr unsigned Control = 1;
constexpr unsigned ExpectedBlank = 2;
constexpr unsigned Letter = 4;

struct ClassRange {
    char32_t first, last;
    unsigned bits;
};

// The ranges of code points of each class, in code order, as ICU gives them.
constexpr ClassRange Ranges[] = {
#include "UnicodeClassesTable.inc"
};

unsigned classOf(char32_t point) {
    const auto after =
        std::upper_bound(std::begin(Ranges), std::end(Ranges), point,
                         [](char32_t p, const ClassRange& range) { return p < range.first; });
    if (after == std::begin(Ranges)) return 0;
    const ClassRange& range = *std::prev(after);
    return point <= range.last ? range.bits : 0;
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

}  // namespace velmo::charsets
