#pragma once

// DOS code-page fonts: CPI files (a header, then entries of code pages, each with its fonts of
// 8 x 16, 8 x 14 and 8 x 8) and kbd's .cp files (one such entry without the file's header, as
// console-data installs them).

#include <optional>
#include <string>
#include <string_view>

#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

struct CodePageChoice {
    std::optional<int> entry;  // the code page of a CPI file, from 0 (the first by default)
    std::optional<int> rows;   // the font of that many rows (16 by default)
    std::optional<std::string> charset;  // over the code page's own set
    bool clip = false;
};

// The glyphs of the font chosen, at the Unicode codes of its code page's set: 437, 737, 850 and
// the other IBM pages through iconv's CPnnn, 880 as ISO 8859-5. A page with no set here is
// refused unless a charset is given. The code pages and their fonts are said in the details.
glyphs::GlyphTable ReadCodePages(std::string_view bytes, const CodePageChoice& choice = {});

bool LooksLikeCodePages(std::string_view start);

// The format's row of the table.
extern const FormatRow CodePagesFormat;

}  // namespace velmo::formats
