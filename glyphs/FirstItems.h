#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo::glyphs {

// How many items a list in a message or in info names before it says how many more there are.
constexpr std::size_t ListedItems = 20;

// "a, b, c and 5 more": the first `most` of items, each as text(item) gives it, joined by
// separator, then how many more there are of total (at least the items given), so that no line
// grows with what a file holds.
template <class Items, class Text>
std::string FirstItemsText(const Items& items, std::size_t total, Text text,
                           std::size_t most = ListedItems, std::string_view separator = ", ") {
    std::string joined;
    std::size_t named = 0;
    for (const auto& item : items) {
        if (named == most) break;
        if (named) joined += separator;
        joined += text(item);
        ++named;
    }
    if (total > named) joined += (named ? " and " : "") + std::to_string(total - named) + " more";
    return joined;
}

}  // namespace velmo::glyphs
