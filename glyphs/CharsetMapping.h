#pragma once

// A font's glyph table taken from a legacy character set to Unicode, and the refusals of a set
// a reader cannot use: the step between charsets/ (codes only) and the font the readers make.

#include <string>

#include "charsets/Charsets.h"
#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// The set the user names, for a reader: FormatError naming it for a set iconv does not know.
charsets::Charset RequireCharsetNamed(const std::string& name);

// Throws FormatError "character set NAME cannot be mapped to Unicode" for an unknown set.
void RequireMappable(const charsets::Charset& charset);

// Gives the table what the mapper counted, for the message and for info's character-set line.
void ReportMapping(const charsets::CodeMapper& mapper, GlyphTable& table);

// The table with each code taken from the set to Unicode, as CodeMapper takes it; the counts
// said in its report and details.
GlyphTable RemapCodes(const GlyphTable& table, const charsets::Charset& set);

}  // namespace velmo::glyphs
