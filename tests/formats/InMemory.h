#pragma once

// Fonts the format suites hold in memory, read as a file of that name would be.

#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "formats/io/FontInput.h"

namespace velmo::testing {

inline glyphs::GlyphTable ReadInMemory(std::string_view bytes, formats::Format format,
                                       const std::string& name) {
    formats::FontInput input(bytes, name);
    return formats::ReadFontFrom(input, format);
}

}  // namespace velmo::testing
