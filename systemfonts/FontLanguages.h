#pragma once

// Within the layer: which CJK languages a font fontconfig describes is for.

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace velmo::systemfonts {

// Of Japanese, Korean and Chinese (CellFonts.h), those of the pattern's lang, narrowed to the
// one the family's last word marks where it marks one of them ("Unifont-JP", "... KR").
std::vector<std::string> LanguagesOf(const FcPattern* pattern, const std::string& family);

}  // namespace velmo::systemfonts
