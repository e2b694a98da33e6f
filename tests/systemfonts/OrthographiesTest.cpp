// The languages fontconfig knows and the characters of each.

#include <gtest/gtest.h>

#include <algorithm>

#include "systemfonts/Orthographies.h"

using namespace velmo::systemfonts;

// Ties the two functions together: each tag KnownLanguages returns must give a non-empty, sorted
// orthography from OrthographyOf. The sorted order is what lets these tests search the tag list
// and each character list with binary_search.
TEST(Orthographies, KnownLanguagesAreSortedAndEachHasItsCharacters) {
    const std::vector<std::string> languages = KnownLanguages();
    ASSERT_GT(languages.size(), 100u);
    EXPECT_TRUE(std::is_sorted(languages.begin(), languages.end()));
    // A few tags spread over scripts, including a regional tag whose separator is a hyphen, as
    // fontconfig spells it.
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
    // Latin A (U+0041) differs from the Cyrillic А checked above, so the set is matched by code
    // point, not by look.
    EXPECT_FALSE(std::binary_search(russian->begin(), russian->end(), U'A'));
    // Unknown and empty tags give nullopt, not an empty vector, so a caller can tell a missing
    // language apart from its characters.
    EXPECT_EQ(OrthographyOf("xx-nowhere"), std::nullopt);
    EXPECT_EQ(OrthographyOf(""), std::nullopt);
}

TEST(Orthographies, TheNearestLanguagesToAnUnknownTag) {
    const struct {
        const char* tag;
        std::vector<std::string> first;  // the nearest, in order
        const char* also;                // among the rest, or nullptr
    } cases[] = {
        {"ru_UA", {"ru"}, nullptr},
        {"zh_TW.Big5", {"zh-tw"}, "zh-cn"},
        {"ZH_TW", {"zh-tw"}, "zh-hk"},
        {"zh_tw", {"zh-tw"}, "zh-cn"},
        {"jp", {}, "ja"},
        {"russian", {"ru"}, nullptr},
        {"Japanese", {"ja"}, nullptr},
    };
    // Locale-style spellings (underscore, upper case, an encoding suffix) and full language names
    // must put the fontconfig tag first; for "jp" nothing is required first, but ja must be among
    // the suggestions.
    for (const auto& c : cases) {
        const std::vector<std::string> nearest = NearestLanguages(c.tag);
        ASSERT_LE(nearest.size(), 5u) << c.tag;
        ASSERT_GE(nearest.size(), c.first.size()) << c.tag;
        // Only the required prefix is compared, in order; any further entries are free, up to five
        // in all.
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), nearest.begin())) << c.tag;
        if (c.also) {
            EXPECT_NE(std::find(nearest.begin(), nearest.end(), c.also), nearest.end()) << c.tag;
        }
    }
    // Nothing near: no known tag is a letter from a long stranger, and a short one allows one.
    EXPECT_TRUE(NearestLanguages("xx-nowhere").empty());
    EXPECT_TRUE(NearestLanguages("").empty());
    // A two-letter stranger may get suggestions, but only of other two-letter tags.
    for (const std::string& tag : NearestLanguages("qq")) EXPECT_EQ(tag.size(), 2u) << tag;
    // The second argument caps the count; zh_TW has at least two near tags, so the cap is what
    // limits it here.
    EXPECT_EQ(NearestLanguages("zh_TW", 2).size(), 2u);
}
