/*
 * Gathers every non-control character of the texts passed to add into a map keyed by code point. A
 * running text number makes each text count at most once per character. Each entry keeps its first
 * few places, the texts of characters NotAsWrittenOf marks and, for Han characters, a tally of
 * places by name language, which Uses::nameLanguage reads later. unreadable keeps a capped list of
 * messages and counts them all.
 */
#include "musiclibrary/NeededCharacters.h"

#include "charsets/UnicodeClasses.h"
#include "glyphs/FirstItems.h"

namespace velmo::musiclibrary {

namespace {

bool isIdeograph(char32_t point) {
    return charsets::ScriptOf(point).name == "Han";
}

}  // namespace

// The first kana settles Japanese at once; otherwise any Hangul gives Korean, and everything else,
// an empty name included, gives Chinese.
NameLanguage LanguageOfName(std::u32string_view name) {
    bool hangul = false;
    for (const char32_t point : name) {
        // Outside the blocks of kana and Hangul no code is either: most names are spared ICU.
        if (point < 0x1100) continue;
        const std::string_view script = charsets::ScriptOf(point).name;
        if (script == "Hiragana" || script == "Katakana") return NameLanguage::Japanese;
        hangul = hangul || script == "Hangul";
    }
    return hangul ? NameLanguage::Korean : NameLanguage::Chinese;
}

NameLanguage NeededCharacters::Uses::nameLanguage() const {
    std::size_t best = 0;
    // Chinese wins by default, and a later language replaces it only with more places, or with as
    // many nonzero places and an earlier first one. With inNames {2,2,0} and firstInNames {3,1,0},
    // the answer is Japanese.
    for (std::size_t i = 1; i < NameLanguageCount; ++i)
        if (inNames[i] > inNames[best] ||
            (inNames[i] == inNames[best] && inNames[i] && firstInNames[i] < firstInNames[best]))
            best = i;
    return NameLanguage(best);
}

void NeededCharacters::add(std::u32string_view text, const std::string& where,
                           const std::string& what, NameLanguage language) {
    // Raised before the loop, so the first text is 1 and a fresh Uses, whose lastText is 0, never
    // looks already counted.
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
        // The cheap bound spares the script lookup for every point below it.
        if (point >= 0x2E80 && isIdeograph(point)) {
            const std::size_t at = std::size_t(language);
            // Only a language's first place sets firstInNames, recording this place's number among
            // all the character's places.
            if (uses.inNames[at]++ == 0) uses.firstInNames[at] = uses.count;
        }
    }
}

void NeededCharacters::unreadable(std::string message) {
    // The count always grows, and a message is kept only while fewer than glyphs::ListedItems came
    // before it.
    if (unreadable_++ < glyphs::ListedItems) firstUnreadable_.push_back(std::move(message));
}

}  // namespace velmo::musiclibrary
