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

// Runs a reader as ReadFont runs it, so that its refusal names the file the way the program's
// messages do.
template <class Read>
auto named(const std::string& name, Read read) {
    try {
        return read();
    } catch (velmo::glyphs::FormatError& error) {
        throw error.inFile(name);
    }
}

}  // namespace velmo::testing
