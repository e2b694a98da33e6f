#pragma once

// The codes of a face's glyphs: its Unicode charmap, or its own one mapped to Unicode through
// the character set it names.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>
#include <string>
#include <vector>

#include "charsets/Charsets.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats::freetype {

// A code and the glyph index that draws it.
struct Entry {
    unsigned code;
    FT_UInt glyph;
};

// Which codes the glyphs are read at.
struct CodesRead {
    std::optional<charsets::Charset> mapping;  // a legacy set whose codes become Unicode ones
    std::string what;                          // for info, when there is no mapping
};

// Takes the Unicode charmap, else the face's own one with the character set it names, which
// must map to Unicode; says which codes are read when the face names none. A Windows font's
// header goes first: a "Unicode" charmap of one is only its bytes taken as Latin-1.
// A set given (--charset) maps the codes of the face's own first charmap instead.
CodesRead ChooseCharmap(FT_Face face, glyphs::ReadReport& report,
                        const std::optional<std::string>& given = std::nullopt);

// The codes and glyphs of the face's charmap, or its glyph indices as codes when it has no
// charmap, in the order of the codes. A charmap of a legacy character set has its codes mapped
// to Unicode by the mapper. Codes past U+FFFF are counted in beyond; codes past U+10FFFF, which
// no character has, are not read, and pastUnicode is set when the charmap has some.
std::vector<Entry> EntriesOf(FT_Face face, std::optional<charsets::CodeMapper>& mapper,
                             std::size_t& beyond, bool& pastUnicode);

}  // namespace velmo::formats::freetype
