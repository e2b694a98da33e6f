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

}  // namespace velmo::font
