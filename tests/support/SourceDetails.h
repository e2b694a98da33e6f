#pragma once

// What a reader says of its font for info ("size", "character set", ...), by name.

#include <string>

#include "glyphs/GlyphTable.h"

namespace velmo::testing {

// The detail of that name; empty where the reader gave none.
inline std::string DetailOf(const glyphs::GlyphTable& table, const std::string& name) {
    for (const auto& [what, value] : table.source.details)
        if (what == name) return value;
    return "";
}

}  // namespace velmo::testing
