// The languages fontconfig knows and the characters of each.

#include <gtest/gtest.h>

#include <algorithm>

#include "systemfonts/Orthographies.h"

using namespace velmo::systemfonts;

TEST(Orthographies, KnownLanguagesAreSortedAndEachHasItsCharacters) {
    const std::vector<std::string> languages = KnownLanguages();
    ASSERT_GT(languages.size(), 100u);
    EXPECT_TRUE(std::is_sorted(languages.begin(), languages.end()));
    for (const char* tag : {"ru", "el", "ja", "zh-cn"})
        EXPECT_TRUE(std::binary_search(languages.begin(), languages.end(), tag)) << tag;
    for (const std::string& tag : languages) {
        const auto characters = OrthographyOf(tag);
        ASSERT_TRUE(characters) << tag;
        EXPECT_FALSE(characters->empty()) << tag;
        EXPECT_TRUE(std::is_sorted(characters->begin(), characters->end())) << tag;
    }
}

TEST(Orthographies, ALanguageHasItsLettersAndAnUnknownTagNone) {
    const auto russian = OrthographyOf("ru");
    ASSERT_TRUE(russian);
    for (const char32_t letter : {U'А', U'Ж', U'я', U'ё'})
        EXPECT_TRUE(std::binary_search(russian->begin(), russian->end(), letter));
    EXPECT_FALSE(std::binary_search(russian->begin(), russian->end(), U'A'));
    EXPECT_EQ(OrthographyOf("xx-nowhere"), std::nullopt);
    EXPECT_EQ(OrthographyOf(""), std::nullopt);
}
