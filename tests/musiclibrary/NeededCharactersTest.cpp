// The characters a library needs, each with how many places use it and the first of them.

#include <gtest/gtest.h>

#include <string>

#include "glyphs/FirstItems.h"
#include "musiclibrary/NeededCharacters.h"

using velmo::musiclibrary::NeededCharacters;

// The four adds give 'К' four places, and the repeat inside the name text counts only once, so
// count is 4; first keeps places in the order added, and here the list reaches its FirstPlaces
// cap.
TEST(NeededCharacters, CountsEachPlaceOnceAndKeepsTheFirstPlaces) {
    NeededCharacters needed;
    needed.add(U"Кино\tКино\n", "Кино", "name");  // repeated in one text: one place
    needed.add(U"Кино", "Кино/a.mp3", "artist");
    needed.add(U"К", "b", "title");
    needed.add(U"К", "c", "title");
    const auto& characters = needed.characters();
    EXPECT_EQ(characters.count(U'\t'), 0u) << "controls are no characters shown";
    EXPECT_EQ(characters.count(U'\n'), 0u);
    ASSERT_EQ(characters.size(), 4u);  // К и н о
    const NeededCharacters::Uses& k = characters.at(U'К');
    // 'К' occurs in all four texts, twice in the first, which still counts as one place: 1 + 1 + 1
    // + 1 = 4.
    EXPECT_EQ(k.count, 4u);
    ASSERT_EQ(k.first.size(), NeededCharacters::FirstPlaces);
    EXPECT_EQ(k.first[0].where, "Кино");
    EXPECT_EQ(k.first[0].what, "name");
    EXPECT_EQ(k.first[1].where, "Кино/a.mp3");
    EXPECT_EQ(k.first[1].what, "artist");
    EXPECT_EQ(k.first[2].where, "b");
    // 'о' occurs only in the two "Кино" texts, since "К" alone adds none, so 2.
    EXPECT_EQ(characters.at(U'о').count, 2u);
}

TEST(NeededCharacters, KeepsTheFirstUnreadablePlacesAndCountsTheRest) {
    NeededCharacters needed;
    // Five past ListedItems: the count takes every call, but only the first ListedItems messages
    // are kept, in the order given, so back() is "f" followed by ListedItems - 1.
    const std::size_t count = velmo::glyphs::ListedItems + 5;
    for (std::size_t i = 0; i < count; ++i) needed.unreadable("f" + std::to_string(i) + ": no");
    EXPECT_EQ(needed.unreadableCount(), count);
    ASSERT_EQ(needed.firstUnreadable().size(), velmo::glyphs::ListedItems);
    EXPECT_EQ(needed.firstUnreadable().front(), "f0: no");
    EXPECT_EQ(needed.firstUnreadable().back(),
              "f" + std::to_string(velmo::glyphs::ListedItems - 1) + ": no");
}
