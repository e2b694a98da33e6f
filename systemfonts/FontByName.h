#pragma once

#include <string>
#include <vector>

#include "systemfonts/SystemFontError.h"

namespace velmo::systemfonts {

// An installed font that fontconfig found for a pattern.
struct InstalledFont {
    std::string file;
    int face = 0;        // the face in the file, for --face
    std::string family;  // the family of the match, as the font names it
};

// The installed font fontconfig matches to pattern ("DejaVu Sans Mono:bold", as fc-match takes
// it). fontconfig always finds some font: one of another family than the pattern names is
// refused, unless the pattern names a generic family (monospace, sans-serif, ...) or one the
// configuration makes an equal of. Loads fontconfig's configuration on each call, so nothing
// of it is read by a program that never asks. Throws FontPatternError for a pattern that cannot
// be read, NoSuchFontError when no font matches, SystemFontError when fontconfig fails.
InstalledFont FindInstalledFont(const std::string& pattern);

// An installed font and which of some characters its charmap has, as fontconfig says.
struct InstalledFontFor {
    InstalledFont font;
    std::vector<char32_t> has;
    // Of Japanese, Korean and Chinese, those its ideographs are for (as CellFont's).
    std::vector<std::string> languages;
};
// The installed fonts that fontconfig sorts for pattern and the characters given, best first,
// each only where its charmap has some of them: every such font, also those whose characters
// a better one has, so that one that cannot be read leaves the next to give them.
std::vector<InstalledFontFor> InstalledFontsFor(const std::string& pattern,
                                                const std::vector<char32_t>& characters);

}  // namespace velmo::systemfonts
