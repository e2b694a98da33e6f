#include "musiclibrary/NeededCharacters.h"

#include "charsets/UnicodeClasses.h"
#include "glyphs/FirstItems.h"

namespace velmo::musiclibrary {

void NeededCharacters::add(std::u32string_view text, const std::string& where,
                           const std::string& what) {
    ++texts_;
    for (const char32_t point : text) {
        if (charsets::IsControl(point)) continue;
        Uses& uses = characters_[point];
        // A place is counted once for each character, however often its text repeats it.
        if (uses.lastText == texts_) continue;
        uses.lastText = texts_;
        ++uses.count;
        if (uses.first.size() < FirstPlaces) uses.first.push_back({where, what});
        if (charsets::NotAsWrittenOf(point) != 0) uses.texts.push_back(texts_);
    }
}

void NeededCharacters::unreadable(std::string message) {
    if (unreadable_++ < glyphs::ListedItems) firstUnreadable_.push_back(std::move(message));
}

}  // namespace velmo::musiclibrary
