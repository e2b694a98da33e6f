#pragma once

#include <functional>
#include <string>

#include "glyphs/GlyphTable.h"

namespace velmo::testing {

// The message a reader refused its input with, or "(accepted)".
inline std::string refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const velmo::glyphs::FormatError& error) {
        return error.what();
    }
    return "(accepted)";
}

}  // namespace velmo::testing
