#include "systemfonts/Orthographies.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <numeric>
#include <tuple>

#include "systemfonts/FontconfigHandles.h"

namespace velmo::systemfonts {

namespace {

// As fontconfig compares tags: letters in either case, "ru_RU" as "ru-ru".
std::string folded(const std::string& tag) {
    std::string text = tag;
    for (char& c : text) c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The language of a tag, before its territory: "zh" of "zh-cn".
std::string primaryOf(const std::string& tag) {
    return tag.substr(0, tag.find('-'));
}

// Levenshtein's distance: the letters to put in, take out or change.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t(0));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> KnownLanguages() {
    std::vector<std::string> languages;
    const StrSet set(FcGetLangs());
    if (!set) return languages;
    const StrList list(FcStrListCreate(set.get()));
    while (const FcChar8* language = FcStrListNext(list.get()))
        languages.emplace_back(reinterpret_cast<const char*>(language));
    std::sort(languages.begin(), languages.end());
    return languages;
}

std::optional<std::vector<char32_t>> OrthographyOf(const std::string& language) {
    // fontconfig's own orthographies, compiled into it: no configuration is loaded.
    const FcCharSet* set = FcLangGetCharSet(reinterpret_cast<const FcChar8*>(language.c_str()));
    if (!set) return std::nullopt;
    std::vector<char32_t> points;
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(set, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(set, map, &next))
        for (unsigned word = 0; word < FC_CHARSET_MAP_SIZE; ++word)
            for (unsigned bit = 0; bit < 32; ++bit)
                if (map[word] >> bit & 1) points.push_back(base + word * 32 + bit);
    return points;
}

std::vector<std::string> NearestLanguages(const std::string& tag, std::size_t most) {
    const std::string wanted = folded(tag);
    if (wanted.empty()) return {};
    // Two letters changed would make a short tag near to nearly every other.
    const std::size_t farthest = wanted.size() <= 3 ? 1 : 2;
    // Those of the same language first, the one of the same territory before the others.
    std::vector<std::tuple<bool, std::size_t, std::string>> near;
    for (std::string& known : KnownLanguages()) {
        const bool otherLanguage = primaryOf(known) != primaryOf(wanted);
        // "russian" and "japanese" begin as "ru" and "ja" do.
        std::size_t distance = editDistance(wanted, known);
        if (otherLanguage && wanted.rfind(primaryOf(known), 0) == 0)
            distance = std::min(distance, std::size_t(1));
        if (!otherLanguage || distance <= farthest)
            near.emplace_back(otherLanguage, distance, std::move(known));
    }
    std::sort(near.begin(), near.end());
    std::vector<std::string> nearest;
    for (std::size_t i = 0; i < near.size() && i < most; ++i)
        nearest.push_back(std::get<2>(near[i]));
    return nearest;
}

}  // namespace velmo::systemfonts
