// Which set tags read as Latin-1 look like, as uchardet judges them: a folder alone where it
// gives enough bytes, the small folders together (or with the whole library), nothing on too few.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "musiclibrary/AudioTags.h"
#include "musiclibrary/TagSetGuess.h"

using velmo::musiclibrary::IconvNameOf;
using velmo::musiclibrary::TagSetGuess;

namespace {

// The bytes of old tags: CP1251's Cyrillic (А to я, Ё and ё) and Latin-1.
std::string cp1251(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text)
        bytes += c == U'Ё'   ? '\xA8'
                 : c == U'ё' ? '\xB8'
                 : c >= U'А' ? char(0xC0 + (c - U'А'))
                             : char(c);
    return bytes;
}
std::string latin1(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text) bytes += char(c);
    return bytes;
}

const std::vector<std::u32string> Russian = {
    U"Группа крови",    U"Звезда по имени Солнце", U"Пачка сигарет",   U"Кукушка",
    U"Восьмиклассница", U"Хочу перемен",           U"Последний герой", U"Чёрный альбом",
};
const std::vector<std::u32string> French = {
    U"Mylène Farmer",      U"Désenchantée", U"Françoise Hardy", U"Tous les garçons et les filles",
    U"Hélène Ségara",      U"Étienne Daho", U"Week-end à Rome", U"Die Ärzte",
    U"Herbert Grönemeyer",
};

// uchardet, through the tags module beside the test.
void judge(TagSetGuess& guess) {
    static const velmo::musiclibrary::AudioTags module;
    guess.judge([](std::string_view bytes) { return module.charsetOf(bytes); });
}

void addAll(TagSetGuess& guess, const std::string& folder, const std::vector<std::u32string>& tags,
            std::size_t from, std::size_t to, std::string (*encoded)(std::u32string_view)) {
    for (std::size_t i = from; i < to; ++i) guess.add(folder, encoded(tags[i]));
}

}  // namespace

TEST(TagSetGuess, JudgesEachFolderThatGivesEnoughBytesAlone) {
    TagSetGuess guess;
    addAll(guess, "Кино", Russian, 0, Russian.size(), cp1251);
    addAll(guess, "Chanson", French, 0, French.size(), latin1);
    judge(guess);
    const TagSetGuess::Set* set = guess.setOf("Кино");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->named, "WINDOWS-1251");
    EXPECT_EQ(set->iconv, "CP1251");
    EXPECT_EQ(set->tags, Russian.size());
    EXPECT_EQ(guess.setOf("Chanson"), nullptr);
    EXPECT_EQ(guess.setOf("elsewhere"), nullptr);
    ASSERT_EQ(guess.found().size(), 1u);
}

TEST(TagSetGuess, JudgesTheSmallFoldersTogetherOrWithTheWholeLibrary) {
    {
        // Three folders of under 100 bytes each, over them together, beside a large Latin-1 one.
        TagSetGuess guess;
        addAll(guess, "a", Russian, 0, 3, cp1251);
        addAll(guess, "b", Russian, 3, 6, cp1251);
        addAll(guess, "c", Russian, 6, 8, cp1251);
        addAll(guess, "Chanson", French, 0, French.size(), latin1);
        judge(guess);
        for (const char* folder : {"a", "b", "c"}) {
            ASSERT_NE(guess.setOf(folder), nullptr) << folder;
            EXPECT_EQ(guess.setOf(folder)->named, "WINDOWS-1251") << folder;
        }
        EXPECT_EQ(guess.setOf("Chanson"), nullptr);
    }
    {
        // One tag of 4 bytes, alone in its folder: judged with the whole library.
        TagSetGuess guess;
        addAll(guess, "Кино", Russian, 0, Russian.size(), cp1251);
        guess.add("Ёлка", cp1251(U"Ёлка"));
        judge(guess);
        ASSERT_NE(guess.setOf("Ёлка"), nullptr);
        EXPECT_EQ(guess.setOf("Ёлка")->named, "WINDOWS-1251");
        EXPECT_EQ(guess.setOf("Ёлка")->tags, Russian.size() + 1);
    }
}

// ASCII reads alike in every set; a library of a few bytes beyond it gives no sure guess (uchardet
// takes these two for ISO-8859-6 and ISO-8859-2).
TEST(TagSetGuess, LeavesAsciiOutAndSaysNothingOnTooFewBytes) {
    TagSetGuess guess;
    EXPECT_FALSE(guess.add("a", "Hochu peremen"));
    EXPECT_TRUE(guess.add("a", cp1251(U"Кино")));
    EXPECT_TRUE(guess.add("b", latin1(U"Café del Mar")));
    judge(guess);
    EXPECT_TRUE(guess.found().empty());
    EXPECT_EQ(guess.setOf("a"), nullptr);
}

TEST(TagSetGuess, NamesTheSetsAsIconvDoes) {
    const std::pair<const char*, const char*> names[] = {
        {"WINDOWS-1251", "CP1251"}, {"SHIFT_JIS", "CP932"}, {"UHC", "CP949"},
        {"GB18030", "GB18030"},     {"BIG5", "BIG5"},       {"KOI8-R", "KOI8-R"},
    };
    for (const auto& [uchardet, iconv] : names) EXPECT_EQ(IconvNameOf(uchardet), iconv);
}
