#pragma once

// How complete fills what a font lacks from other fonts: in groups (the fonts given, then the
// installed fonts drawn for 16-row cells, then the rest fontconfig sorts), each script from one
// font of a group where one has all of what it lacks, and each ideograph from a font for the
// language of the names it stands in.

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CoverageNeeds.h"
#include "formats/FontFormats.h"
#include "glyphs/GlyphTable.h"

namespace velmo::cli {

struct FillingAsked {
    std::vector<std::string> files;     // --fallback, in order
    std::vector<std::string> patterns;  // --fallback-font, in order
    formats::ReadOptions reading;       // as the fallbacks are read
    glyphs::CodeList list = glyphs::CodeList::First;
    int baseline = 0;  // BASE's, to which each glyph given moves
};

// Fills the missing characters of base (in code order) that fonts have, leaving in missing
// those none has. Says on err, for each script, which font gave how many of it, and each font
// used by its reading's summary line (with --verbose, after its report); the installed fonts
// that could not be read are named at the end. Throws what reading a font given throws.
void FillFromFonts(glyphs::GlyphTable& base, std::vector<char32_t>& missing,
                   const CoverageNeeds& needs, const FillingAsked& asked, std::ostream& err);

}  // namespace velmo::cli
