#pragma once

// The languages fontconfig knows, and the characters each is written with.

#include <optional>
#include <string>
#include <vector>

namespace velmo::systemfonts {

// Every language tag fontconfig has an orthography of ("aa", ..., "ru", ..., "zh-tw").
std::vector<std::string> KnownLanguages();

// The characters of the language's orthography in code order; nothing for a tag fontconfig does
// not know.
std::optional<std::vector<char32_t>> OrthographyOf(const std::string& language);

}  // namespace velmo::systemfonts
