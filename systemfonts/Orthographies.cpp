#include "systemfonts/Orthographies.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace velmo::systemfonts {

namespace {

struct StrSetDone {
    void operator()(FcStrSet* set) const { FcStrSetDestroy(set); }
};
struct StrListDone {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};

}  // namespace

std::vector<std::string> KnownLanguages() {
    std::vector<std::string> languages;
    const std::unique_ptr<FcStrSet, StrSetDone> set(FcGetLangs());
    if (!set) return languages;
    const std::unique_ptr<FcStrList, StrListDone> list(FcStrListCreate(set.get()));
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

}  // namespace velmo::systemfonts
