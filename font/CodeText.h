#pragma once

#include <cstdio>
#include <string>

namespace velmo::font {

// A code as messages and listings write it: "U+0041", five or six digits past U+FFFF.
inline std::string FormatCode(unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", code);
    return text;
}

// A code of a legacy set as its font's tables write it: "0x889F".
inline std::string FormatHexCode(unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", code);
    return text;
}

}  // namespace velmo::font
