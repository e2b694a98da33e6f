#pragma once

#include <string>

#include "glyphs/GlyphTable.h"

namespace velmo::cli {

// An installed font that fontconfig found for a pattern.
struct InstalledFont {
    std::string file;
    int face = 0;        // the face in the file, for --face
    std::string family;  // the family of the match, as the font names it
};

// A pattern fontconfig cannot read, such as "Sans:weight=heavyish".
class FontPatternError : public glyphs::FormatError {
  public:
    using glyphs::FormatError::FormatError;
};

// The installed font fontconfig matches to pattern ("DejaVu Sans Mono:bold", as fc-match takes
// it). fontconfig always finds some font: one of another family than the pattern names is
// refused, unless the pattern names a generic family (monospace, sans-serif, ...) or one the
// configuration makes an equal of. Loads fontconfig's configuration on each call, so nothing
// of it is read by a program that never asks. Throws FontPatternError for a pattern that cannot
// be read, FormatError when no font matches.
InstalledFont FindInstalledFont(const std::string& pattern);

}  // namespace velmo::cli
