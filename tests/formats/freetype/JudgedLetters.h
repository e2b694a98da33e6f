#pragma once

// What the fitting oracles judge: the half-width letters of the languages a player's user
// writes their tags in, told by glibc's wcwidth() (not ours), and the sizes a reading chose.

#include <locale.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "glyphs/GlyphTable.h"
#include "support/SourceDetails.h"

namespace velmo::testing {

// The columns a code takes in text, as glibc's wcwidth() gives it in the C.UTF-8 locale.
inline int TextWidthByGlibc(unsigned code) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    const locale_t before = uselocale(utf8);
    const int width = wcwidth(wchar_t(code));
    uselocale(before);
    return width;
}

// Printable ASCII, Latin-1, Latin Extended-A, Greek and basic Cyrillic, those half-width.
inline std::vector<unsigned> JudgedLetters() {
    std::vector<unsigned> codes;
    for (const auto& [first, last] : {std::pair{0x21u, 0x7Eu}, std::pair{0xA1u, 0x17Fu},
                                      std::pair{0x370u, 0x3FFu}, std::pair{0x400u, 0x45Fu}})
        for (unsigned code = first; code <= last; ++code)
            if (TextWidthByGlibc(code) == 1) codes.push_back(code);
    return codes;
}

// The pixels of a size detail of info ("13 px per em ..."); 0 where it is missing.
inline int PixelsOf(const glyphs::GlyphTable& table, const std::string& detail) {
    const std::string value = DetailOf(table, detail);
    return value.empty() ? 0 : std::stoi(value);
}

}  // namespace velmo::testing
