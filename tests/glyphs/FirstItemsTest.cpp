/*
 * Tests FirstItemsText, which names at most `most` of the given items and states the rest of
 * `total` as a count, so a total larger than the items kept still counts every one of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphs/FirstItems.h"

using namespace velmo::glyphs;

TEST(FirstItems, NamesTheFirstAndCountsTheRest) {
    const std::vector<int> five = {1, 2, 3, 4, 5};
    const auto text = [](int n) { return std::to_string(n); };
    const struct {
        std::vector<int> items;
        std::size_t total, most;
        std::string expected;
    } cases[] = {
        {{}, 0, 3, ""},
        {five, 5, 5, "1, 2, 3, 4, 5"},
        {five, 5, 3, "1, 2, 3 and 2 more"},
        // The caller kept only the first items of many.
        {five, 65535, 3, "1, 2, 3 and 65532 more"},
        {{}, 7, 3, "7 more"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstItemsText(c.items, c.total, text, c.most), c.expected) << c.expected;
    // A fifth argument replaces the separator between named items.
    EXPECT_EQ(FirstItemsText(five, 5, text, 2, " "), "1 2 and 3 more");
}
