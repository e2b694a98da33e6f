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

// The known tags nearest to one fontconfig does not know, nearest first, at most `most`: those
// of the same language ("ru" for "ru_UA", "zh-tw" then "zh-cn", ... for "zh_TW.Big5"), then
// those it begins with ("ja" for "japanese") or a letter or two away ("ja" for "jp"; one for a
// tag of three letters or fewer). Case
// counts for nothing, and '_' is read as '-'.
std::vector<std::string> NearestLanguages(const std::string& tag, std::size_t most = 5);

}  // namespace velmo::systemfonts
